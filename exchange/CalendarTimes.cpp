#include "exchange/CalendarTimes.h"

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

} // namespace

CalendarTimes::CalendarTimes(icalcomponent* calendar, const ImportOptions& options,
                             QList<ImportRemark>& remarks)
    : m_calendar(calendar), m_localZone(options.localZone), m_remarks(remarks)
{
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

} // namespace qm::exchange
