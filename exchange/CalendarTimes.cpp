// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/CalendarTimes.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace qm::exchange
{

namespace
{

// Far outside the diary's years a time is not converted: it is left out anyway, and the
// conversions of time_t and of the zone rules are not worth trusting there.
constexpr int kFirstConvertedYear = 1800;
constexpr int kLastConvertedYear = 2300;

icaltimetype valueTime(icalproperty* property)
{
    switch (icalproperty_isa(property)) {
    case ICAL_DTSTART_PROPERTY:
        return icalproperty_get_dtstart(property);
    case ICAL_DTEND_PROPERTY:
        return icalproperty_get_dtend(property);
    case ICAL_RECURRENCEID_PROPERTY:
        return icalproperty_get_recurrenceid(property);
    case ICAL_EXDATE_PROPERTY:
        return icalproperty_get_exdate(property);
    default:
        return icaltime_null_time();
    }
}

// libical expands a zone's observances from their start to the year of a time it converts, one
// occurrence of their rules after the other, and holds them all: a rule that repeats by the
// second (or a zone of countless parts) would keep it busy for ever. Real zones change at most a
// few times a year, by yearly rules or single dates.
constexpr int kMaxObservances = 1000;
constexpr int kMaxObservanceDates = 2000;

bool isUsableZone(icalcomponent* zone)
{
    int observances = 0, dates = 0;
    for (icalcomponent* part = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); part;
         part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
        if (++observances > kMaxObservances)
            return false;
        for (icalproperty* rrule = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY);
             rrule; rrule = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY)) {
            if (icalproperty_get_rrule(rrule).freq != ICAL_YEARLY_RECURRENCE)
                return false;
        }
        for (icalproperty* rdate = icalcomponent_get_first_property(part, ICAL_RDATE_PROPERTY);
             rdate; rdate = icalcomponent_get_next_property(part, ICAL_RDATE_PROPERTY)) {
            if (++dates > kMaxObservanceDates)
                return false;
        }
    }
    return true;
}

} // namespace

CalendarTimes::CalendarTimes(icalcomponent* calendar, const ImportOptions& options,
                             QList<ImportRemark>& remarks)
    : m_calendar(calendar), m_localZone(options.localZone), m_remarks(remarks)
{
    // A zone the file describes in a way libical cannot expand safely is dropped before any time
    // is read: its TZID then names the system's zone of that name, or is unknown.
    std::vector<icalcomponent*> unusable;
    for (icalcomponent* zone =
             icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
         zone; zone = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
        if (!isUsableZone(zone))
            unusable.push_back(zone);
    }
    for (icalcomponent* zone : unusable) {
        icalcomponent_remove_component(calendar, zone);
        icalcomponent_free(zone);
    }
}

std::optional<IcalMoment> CalendarTimes::moment(icalproperty* property)
{
    if (!property || !icalproperty_get_value(property))
        return std::nullopt;
    IcalMoment moment;
    moment.time = valueTime(property);
    if (icaltime_is_null_time(moment.time))
        return std::nullopt;
    if (moment.isDate())
        return moment;
    if (icaltime_is_utc(moment.time)) {
        moment.zone = icaltimezone_get_utc_timezone();
        return moment;
    }
    if (icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
        const char* name = icalparameter_get_tzid(tzid);
        if (name && *name)
            moment.zone = zoneNamed(QString::fromUtf8(name));
    }
    return moment;
}

IcalMoment CalendarTimes::inZoneOf(const IcalMoment& series, icaltimetype time) const
{
    IcalMoment moment;
    moment.time = time;
    moment.zone = time.is_date ? nullptr : series.zone;
    return moment;
}

icaltimezone* CalendarTimes::zoneNamed(const QString& tzid)
{
    const QByteArray name = tzid.toUtf8();
    if (icaltimezone* own = icalcomponent_get_timezone(m_calendar, name.constData()))
        return own;
    if (icaltimezone* known = icaltimezone_get_builtin_timezone_from_tzid(name.constData()))
        return known;
    if (icaltimezone* known = icaltimezone_get_builtin_timezone(name.constData()))
        return known;
    // A file of a Windows program may name its zones the Windows way without describing them.
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(name);
    if (!iana.isEmpty()) {
        if (icaltimezone* known = icaltimezone_get_builtin_timezone(iana.constData()))
            return known;
    }
    if (!m_unknownZones.contains(tzid)) {
        m_unknownZones.insert(tzid);
        m_remarks.append({ImportRemark::Kind::UnknownTimeZone, tzid});
    }
    return nullptr;
}

std::optional<QDateTime> CalendarTimes::local(const IcalMoment& moment) const
{
    const icaltimetype& t = moment.time;
    const QDate date(t.year, t.month, t.day);
    if (!date.isValid())
        return std::nullopt;
    if (moment.isDate())
        return QDateTime(date, QTime(0, 0), Qt::UTC);
    const QTime time(t.hour, t.minute, t.second);
    if (!time.isValid())
        return std::nullopt;
    if (!moment.zone || t.year < kFirstConvertedYear || t.year > kLastConvertedYear)
        return QDateTime(date, time, Qt::UTC);
    const qint64 seconds = icaltime_as_timet_with_zone(t, moment.zone);
    const QDateTime local = m_localZone ? QDateTime::fromSecsSinceEpoch(seconds, *m_localZone)
                                        : QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

icaltimetype CalendarTimes::fromLocal(const QDateTime& wallClock, const IcalMoment& like) const
{
    const QDate date = wallClock.date();
    const QTime time = wallClock.time();
    const icaltimetype wall = floatingTime(date, time);
    if (!like.zone || date.year() < kFirstConvertedYear || date.year() > kLastConvertedYear)
        return wall;
    const QDateTime onClock =
        m_localZone ? QDateTime(date, time, *m_localZone) : QDateTime(date, time, Qt::LocalTime);
    icaltimetype inZone = icaltime_from_timet_with_zone(onClock.toSecsSinceEpoch(), 0, like.zone);
    // libical gives the zone's wall time but leaves it marked as UTC.
    inZone.zone = like.zone;
    inZone.is_date = 0;
    return inZone;
}

QString CalendarTimes::mark(const IcalMoment& moment) const
{
    const icaltimetype& t = moment.time;
    const QDate date(t.year, t.month, t.day);
    if (moment.isDate())
        return date.toString(u"yyyyMMdd");
    const QDateTime wall(date, QTime(t.hour, t.minute, t.second), Qt::UTC);
    if (!moment.zone || t.year < kFirstConvertedYear || t.year > kLastConvertedYear)
        return wall.toString(u"yyyyMMdd'T'HHmmss");
    const qint64 seconds = icaltime_as_timet_with_zone(t, moment.zone);
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(u"yyyyMMdd'T'HHmmss'Z'");
}

QString CalendarTimes::writtenText(const IcalMoment& moment)
{
    const icaltimetype& t = moment.time;
    QString text = QStringLiteral("%1-%2-%3")
                       .arg(t.year, 4, 10, QLatin1Char('0'))
                       .arg(t.month, 2, 10, QLatin1Char('0'))
                       .arg(t.day, 2, 10, QLatin1Char('0'));
    if (!moment.isDate())
        text += QStringLiteral(" %1:%2")
                    .arg(t.hour, 2, 10, QLatin1Char('0'))
                    .arg(t.minute, 2, 10, QLatin1Char('0'));
    return text;
}

icaltimetype floatingTime(QDate day, QTime time)
{
    icaltimetype t = icaltime_null_time();
    t.year = day.year();
    t.month = day.month();
    t.day = day.day();
    t.hour = time.hour();
    t.minute = time.minute();
    t.second = time.second();
    t.is_date = 0;
    t.zone = nullptr;
    return t;
}

} // namespace qm::exchange
