// SPDX-License-Identifier: GPL-3.0-or-later
#include "reminders/ReminderSchedule.h"

#include "common/DateText.h"
#include "exchange/DiaryFile.h"
#include "exchange/IcalPtr.h"
#include "store/Connection.h"
#include "store/StatementUse.h"

#include <libical/ical.h>

#include <QHash>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace qm::reminders
{

namespace
{

// An appointment as the diary has it now.
struct Appointment {
    QString key;
    QDate day;
    QTime begin, end;
    QString text;
};

// The event a component holds (a VEVENT, or the first one inside a VCALENDAR).
exchange::IcalComponentPtr parsedEvent(const QString& text)
{
    exchange::IcalComponentPtr parsed(icalcomponent_new_from_string(text.toUtf8().constData()));
    if (!parsed)
        return nullptr;
    if (icalcomponent_isa(parsed.get()) == ICAL_VEVENT_COMPONENT)
        return parsed;
    icalcomponent* inner = icalcomponent_get_first_component(parsed.get(), ICAL_VEVENT_COMPONENT);
    if (!inner)
        return nullptr;
    icalcomponent_remove_component(parsed.get(), inner);
    return exchange::IcalComponentPtr(inner);
}

int seconds(icaldurationtype duration)
{
    return icaldurationtype_as_int(duration);
}

QString alarmIdentity(icalcomponent* alarm, int index)
{
    if (icalproperty* uid = icalcomponent_get_first_property(alarm, ICAL_UID_PROPERTY))
        if (const char* value = icalproperty_get_uid(uid); value && *value)
            return QString::fromUtf8(value);
    for (icalproperty* x = icalcomponent_get_first_property(alarm, ICAL_X_PROPERTY); x;
         x = icalcomponent_get_next_property(alarm, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(x);
        const char* value = icalproperty_get_x(x);
        if (name && value && *value && qstricmp(name, "X-WR-ALARMUID") == 0)
            return QString::fromUtf8(value);
    }
    return u"#%1"_s.arg(index);
}

class Collector
{
public:
    Collector(QTimeZone zone, QDateTime from, QDateTime to)
        : m_zone(std::move(zone)), m_from(std::move(from)), m_to(std::move(to))
    {
    }

    // Every alarm of the event at this appointment.
    void add(icalcomponent* event, const Appointment& appointment, const QString& uid,
             const QString& recurrenceId)
    {
        if (!appointment.day.isValid() || !appointment.begin.isValid())
            return;
        const QDateTime start(appointment.day, appointment.begin, m_zone);
        QDateTime end(appointment.day,
                      appointment.end.isValid() ? appointment.end : appointment.begin, m_zone);
        if (end < start)
            end = start;
        const char* location = icalcomponent_get_location(event);
        int index = 0;
        for (icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
             alarm; alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
            ++index;
            icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
            if (!trigger)
                continue;
            const icaltriggertype value = icalproperty_get_trigger(trigger);
            QDateTime first;
            if (!icaltime_is_null_time(value.time)) {
                // A fixed moment is written in UTC.
                first = QDateTime::fromSecsSinceEpoch(
                    icaltime_as_timet_with_zone(value.time, icaltimezone_get_utc_timezone()),
                    QTimeZone::utc());
            } else {
                icalparameter* related =
                    icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
                const bool fromEnd =
                    related && icalparameter_get_related(related) == ICAL_RELATED_END;
                first = (fromEnd ? end : start).addSecs(seconds(value.duration));
            }
            int repeats = 0;
            int interval = 0;
            icalproperty* repeat = icalcomponent_get_first_property(alarm, ICAL_REPEAT_PROPERTY);
            icalproperty* every = icalcomponent_get_first_property(alarm, ICAL_DURATION_PROPERTY);
            if (repeat && every) {
                interval = seconds(icalproperty_get_duration(every));
                if (interval > 0)
                    repeats = std::clamp(icalproperty_get_repeat(repeat), 0, kMaxRepeats);
            }
            icalproperty* actionProperty =
                icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY);
            const icalproperty_action action =
                actionProperty ? icalproperty_get_action(actionProperty) : ICAL_ACTION_NONE;
            const bool acted = action == ICAL_ACTION_DISPLAY || action == ICAL_ACTION_AUDIO;
            for (int repetition = 0; repetition <= repeats; ++repetition) {
                const QDateTime due =
                    first.addSecs(static_cast<qint64>(interval) * repetition).toUTC();
                if (due < m_from || due > m_to)
                    continue;
                if (!acted) {
                    ++m_found.notActedOn;
                    continue;
                }
                DueReminder reminder;
                reminder.text = appointment.text;
                reminder.day = appointment.day;
                reminder.begin = appointment.begin;
                reminder.end = appointment.end;
                reminder.location = location ? QString::fromUtf8(location) : QString();
                reminder.uid = uid;
                reminder.recurrenceId = recurrenceId;
                reminder.alarm = alarmIdentity(alarm, index);
                reminder.repetition = repetition;
                reminder.appointmentKey = appointment.key;
                reminder.audio = action == ICAL_ACTION_AUDIO;
                reminder.due = due;
                m_found.reminders.append(reminder);
            }
        }
    }

    ReminderSchedule::Found take()
    {
        std::stable_sort(m_found.reminders.begin(), m_found.reminders.end(),
                         [](const DueReminder& a, const DueReminder& b) { return a.due < b.due; });
        return std::move(m_found);
    }

private:
    // A file's repeat count is not trusted to be small.
    static constexpr int kMaxRepeats = 100;

    QTimeZone m_zone;
    QDateTime m_from, m_to;
    ReminderSchedule::Found m_found;
};

Appointment appointmentOf(store::Statement& row, int first)
{
    Appointment appointment;
    appointment.key = row.text(first);
    appointment.day = datetext::parseDay(row.text(first + 1)).value_or(QDate());
    appointment.begin = datetext::parseTime(row.text(first + 2)).value_or(QTime());
    appointment.end = datetext::parseTime(row.text(first + 3)).value_or(QTime());
    appointment.text = row.text(first + 4);
    return appointment;
}

QString identity(const QString& uid, qint64 item)
{
    return uid.isEmpty() ? u"item:%1"_s.arg(item) : uid;
}

} // namespace

ReminderSchedule::ReminderSchedule(exchange::DiaryFile& file, QTimeZone zone)
    : m_file(file), m_zone(std::move(zone))
{
}

ReminderSchedule::Found ReminderSchedule::due(const QDateTime& from, const QDateTime& to) const
{
    Collector collector(m_zone, from.toUTC(), to.toUTC());
    store::Connection& connection = m_file.connection();
    if (!connection.table(u"CalendarItems"_s))
        return collector.take();
    const exchange::DiaryFile::Appoint& names = m_file.appoint();
    const QString rowFields = u"a.%1, a.%2, a.%3, a.%4, a.%5"_s.arg(
        names.key, names.date, names.beginTime, names.endTime, names.desc);
    const bool hasSeries = connection.table(u"CalendarSeries"_s).has_value() &&
                           connection.table(u"CalendarOccurrences"_s).has_value();

    // The events with alarms that became one appointment each.
    {
        store::StatementUse select(connection.prepared(
            u"SELECT c.id, c.uid, c.component, "_s + rowFields + u" FROM CalendarItems c JOIN "_s +
            names.table + u" a ON a."_s + names.key +
            u" = c.appointment_key WHERE c.kind = 'VEVENT' AND c.recurrence_id = '' AND "
            u"c.component LIKE '%BEGIN:VALARM%'"_s));
        while (select->step()) {
            exchange::IcalComponentPtr event = parsedEvent(select->text(2));
            if (event)
                collector.add(event.get(), appointmentOf(*select, 3),
                              identity(select->text(1), select->integer(0)), QString());
        }
    }
    if (!hasSeries)
        return collector.take();

    // The repeating events, and the components that replace their occurrences, with alarms.
    QHash<qint64, QString> seriesUids;
    QHash<qint64, std::shared_ptr<icalcomponent>> masters;
    QHash<QString, std::shared_ptr<icalcomponent>> overrides; // by UID and recurrence id
    const auto keep = [](const QString& text) {
        return std::shared_ptr<icalcomponent>(parsedEvent(text).release(), icalcomponent_free);
    };
    {
        store::StatementUse select(connection.prepared(
            u"SELECT c.id, c.uid, c.component FROM CalendarItems c JOIN CalendarSeries s "
            u"ON s.item_id = c.id"_s));
        while (select->step()) {
            const qint64 id = select->integer(0);
            seriesUids.insert(id, select->text(1));
            const QString component = select->text(2);
            if (component.contains(u"BEGIN:VALARM"_s))
                if (auto event = keep(component))
                    masters.insert(id, event);
        }
    }
    {
        store::StatementUse select(connection.prepared(
            u"SELECT uid, recurrence_id, component FROM CalendarItems WHERE recurrence_id <> '' "
            u"AND kind = 'VEVENT'"_s));
        while (select->step())
            overrides.insert(select->text(0) + QChar(0) + select->text(1), keep(select->text(2)));
    }
    if (masters.isEmpty() && overrides.isEmpty())
        return collector.take();
    store::StatementUse select(
        connection.prepared(u"SELECT o.item_id, o.recurrence_id, "_s + rowFields +
                            u" FROM CalendarOccurrences o JOIN "_s + names.table + u" a ON a."_s +
                            names.key + u" = o.appointment_key"_s));
    while (select->step()) {
        const qint64 item = select->integer(0);
        const QString recurrenceId = select->text(1);
        const QString uid = seriesUids.value(item);
        // An occurrence another component replaces has that component's alarms, or none.
        const auto replaced = overrides.constFind(uid + QChar(0) + recurrenceId);
        icalcomponent* event =
            replaced != overrides.cend() ? replaced->get() : masters.value(item).get();
        if (event)
            collector.add(event, appointmentOf(*select, 2), identity(uid, item), recurrenceId);
    }
    return collector.take();
}

} // namespace qm::reminders
