// SPDX-License-Identifier: GPL-3.0-or-later
#include "reminders/ReminderSchedule.h"

#include "common/DateText.h"
#include "exchange/DiaryFile.h"
#include "exchange/IcalPtr.h"
#include "store/Connection.h"
#include "store/StatementUse.h"

#include <libical/ical.h>

#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace qm::reminders
{

namespace
{

// An appointment as the diary has it now.
struct Appointment {
    // The appointment row's key, which CalendarItems.appointment_key and the occurrences refer to.
    QString key;
    QDate day;
    QTime begin, end;
    QString text;
};

// The event a component holds (a VEVENT, or the first one inside a VCALENDAR).
exchange::IcalComponentPtr parsedEvent(const QString& text)
{
    // Text that libical cannot parse gives null, and the event is then treated as having no
    // alarms.
    exchange::IcalComponentPtr parsed(icalcomponent_new_from_string(text.toUtf8().constData()));
    if (!parsed)
        return nullptr;
    if (icalcomponent_isa(parsed.get()) == ICAL_VEVENT_COMPONENT)
        return parsed;
    icalcomponent* inner = icalcomponent_get_first_component(parsed.get(), ICAL_VEVENT_COMPONENT);
    if (!inner)
        return nullptr;
    // The event is detached from the calendar so that it can be returned in a pointer of its own,
    // apart from the calendar it came in.
    icalcomponent_remove_component(parsed.get(), inner);
    return exchange::IcalComponentPtr(inner);
}

int seconds(icaldurationtype duration)
{
    // The result is signed: a trigger of -PT15M gives -900.
    return icaldurationtype_as_int(duration);
}

// Used in order: the alarm's UID, then an X-WR-ALARMUID property, then its position; the second
// VALARM of an event becomes "#2".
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

QDateTime utcMoment(icaltimetype time)
{
    // The time is read as UTC, which is how a fixed trigger is written.
    return QDateTime::fromSecsSinceEpoch(
        icaltime_as_timet_with_zone(time, icaltimezone_get_utc_timezone()), QTimeZone::utc());
}

class Collector
{
public:
    Collector(QTimeZone zone, QDateTime from, QDateTime to)
        : m_zone(std::move(zone)), m_from(std::move(from)), m_to(std::move(to))
    {
    }

    // Every alarm of the event at this appointment.
    void add(const ReminderSchedule::Event& event, const Appointment& appointment,
             const QString& uid, const QString& recurrenceId)
    {
        // An appointment without a valid day or begin time gets no reminders.
        if (!appointment.day.isValid() || !appointment.begin.isValid())
            return;
        const QDateTime start(appointment.day, appointment.begin, m_zone);
        // Without an end, the end is the begin; an end earlier than the begin, such as 23:00 to
        // 01:00 on one day, is moved up to the start, so end-related alarms then fire at the
        // start.
        QDateTime end(appointment.day,
                      appointment.end.isValid() ? appointment.end : appointment.begin, m_zone);
        if (end < start)
            end = start;
        for (const ReminderSchedule::Alarm& alarm : event.alarms) {
            // The first firing is either the fixed moment or an offset from the start or the end:
            // an offset of -900 from a 10:00 start gives 9:45.
            const QDateTime first =
                alarm.at ? *alarm.at : (alarm.fromEnd ? end : start).addSecs(alarm.offset);
            // With repeats 2 and interval 300, the firings are 9:45, 9:50 and 9:55, numbered 0, 1
            // and 2.
            for (int repetition = 0; repetition <= alarm.repeats; ++repetition) {
                const QDateTime due = first.addSecs(alarm.interval * repetition).toUTC();
                // Both bounds are included.
                if (due < m_from || due > m_to)
                    continue;
                // Alarms whose action is neither display nor audio are only counted, never
                // returned.
                if (!alarm.acted) {
                    ++m_found.notActedOn;
                    continue;
                }
                DueReminder reminder;
                reminder.text = appointment.text;
                reminder.day = appointment.day;
                reminder.begin = appointment.begin;
                reminder.end = appointment.end;
                reminder.location = event.location;
                reminder.uid = uid;
                reminder.recurrenceId = recurrenceId;
                reminder.alarm = alarm.identity;
                reminder.repetition = repetition;
                reminder.appointmentKey = appointment.key;
                reminder.audio = alarm.audio;
                reminder.due = due;
                m_found.reminders.append(reminder);
            }
        }
    }

    ReminderSchedule::Found take()
    {
        // The sort is stable, so reminders due at the same moment keep the order they were added
        // in.
        std::stable_sort(m_found.reminders.begin(), m_found.reminders.end(),
                         [](const DueReminder& a, const DueReminder& b) { return a.due < b.due; });
        return std::move(m_found);
    }

private:
    QTimeZone m_zone;
    QDateTime m_from, m_to;
    ReminderSchedule::Found m_found;
};

// A file's repeat count is not trusted to be small.
constexpr int kMaxRepeats = 100;

// A component that does not parse gives an Event with no alarms; the component text is still
// stored so eventOf can tell when it changes.
ReminderSchedule::Event readEvent(const QString& component)
{
    ReminderSchedule::Event read;
    read.component = component;
    const exchange::IcalComponentPtr event = parsedEvent(component);
    if (!event)
        return read;
    if (const char* location = icalcomponent_get_location(event.get()))
        read.location = QString::fromUtf8(location);
    int index = 0;
    for (icalcomponent* alarm =
             icalcomponent_get_first_component(event.get(), ICAL_VALARM_COMPONENT);
         alarm; alarm = icalcomponent_get_next_component(event.get(), ICAL_VALARM_COMPONENT)) {
        // The index counts every VALARM, including those skipped for lacking a trigger.
        ++index;
        icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (!trigger)
            continue;
        ReminderSchedule::Alarm kept;
        kept.identity = alarmIdentity(alarm, index);
        const icaltriggertype value = icalproperty_get_trigger(trigger);
        // A trigger that holds a time is a fixed moment; otherwise it is a duration.
        if (!icaltime_is_null_time(value.time)) {
            // A fixed moment is written in UTC.
            kept.at = utcMoment(value.time);
        } else {
            icalparameter* related =
                icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
            // Without RELATED=END the offset counts from the start.
            kept.fromEnd = related && icalparameter_get_related(related) == ICAL_RELATED_END;
            kept.offset = seconds(value.duration);
        }
        icalproperty* repeat = icalcomponent_get_first_property(alarm, ICAL_REPEAT_PROPERTY);
        icalproperty* every = icalcomponent_get_first_property(alarm, ICAL_DURATION_PROPERTY);
        // Repeats require both REPEAT and DURATION; an interval of zero or less leaves repeats at
        // 0, so the alarm fires once, and REPEAT:5000 is clamped to 100.
        if (repeat && every) {
            kept.interval = seconds(icalproperty_get_duration(every));
            if (kept.interval > 0)
                kept.repeats = std::clamp(icalproperty_get_repeat(repeat), 0, kMaxRepeats);
        }
        icalproperty* action = icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY);
        const icalproperty_action kind =
            action ? icalproperty_get_action(action) : ICAL_ACTION_NONE;
        // An alarm without an ACTION counts as ICAL_ACTION_NONE, so it is not acted on.
        kept.acted = kind == ICAL_ACTION_DISPLAY || kind == ICAL_ACTION_AUDIO;
        kept.audio = kind == ICAL_ACTION_AUDIO;
        read.alarms.append(kept);
    }
    return read;
}

// How far the alarms lie from their appointment's start, in seconds: the earliest before it
// (zero or less) and the latest after it (zero or more). Alarms at a fixed moment lie anywhere.
struct Reach {
    qint64 before = 0;
    qint64 after = 0;
    bool anywhere = false;

    // Offsets of -900, and of +600 with repeats 2 at interval 300, give a before of -900 and an
    // after of 1200.
    void take(const ReminderSchedule::Event& event)
    {
        for (const ReminderSchedule::Alarm& alarm : event.alarms) {
            if (alarm.at) {
                anywhere = true;
                continue;
            }
            before = std::min(before, alarm.offset);
            after = std::max(after, alarm.offset + alarm.interval * alarm.repeats);
        }
    }
};

// Reads five columns from first onward: key, date, begin, end, text; a day or time that does not
// parse becomes invalid, which makes add skip the appointment.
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
    // An event without a UID is named by its row id, as in "item:42".
    return uid.isEmpty() ? u"item:%1"_s.arg(item) : uid;
}

} // namespace

ReminderSchedule::ReminderSchedule(exchange::DiaryFile& file, QTimeZone zone)
    : m_file(file), m_zone(std::move(zone))
{
}

const ReminderSchedule::Event& ReminderSchedule::eventOf(qint64 item,
                                                         const QString& component) const
{
    // Events are cached by item id and parsed again only when the component text has changed.
    auto known = m_events.find(item);
    if (known == m_events.end() || known->component != component)
        known = m_events.insert(item, readEvent(component));
    return *known;
}

ReminderSchedule::Found ReminderSchedule::due(const QDateTime& from, const QDateTime& to) const
{
    Collector collector(m_zone, from.toUTC(), to.toUTC());
    store::Connection& connection = m_file.connection();
    // A diary without CalendarItems has no events, so the result is empty.
    if (!connection.table(u"CalendarItems"_s))
        return collector.take();
    const exchange::DiaryFile::Appoint& names = m_file.appoint();
    // The column names come from the diary's appointment table mapping.
    const QString rowFields = u"a.%1, a.%2, a.%3, a.%4, a.%5"_s.arg(
        names.key, names.date, names.beginTime, names.endTime, names.desc);
    const bool hasSeries = connection.table(u"CalendarSeries"_s).has_value() &&
                           connection.table(u"CalendarOccurrences"_s).has_value();

    // The events with alarms: those that became one appointment each (by its key), the
    // repeating ones, and the components that replace an occurrence of one.
    struct Single {
        qint64 item;
        QString uid;
    };
    QHash<QString, Single> singles;
    QList<QString> fixedKeys; // of single events with an alarm at a fixed moment
    QSet<qint64> masters;
    QHash<QString, qint64> replacing; // the item by UID and recurrence id; 0: no alarm
    Reach reach;
    bool seriesAnywhere = false;
    {
        // LIKE only narrows the rows; readEvent decides whether an event has alarms. Without
        // series tables the sixth column is a constant 0.
        store::StatementUse select(connection.prepared(
            u"SELECT id, uid, recurrence_id, component, appointment_key, "_s +
            (hasSeries ? u"id IN (SELECT item_id FROM CalendarSeries)"_s : u"0"_s) +
            u" FROM CalendarItems WHERE kind = 'VEVENT' AND "
            u"component LIKE '%BEGIN:VALARM%'"_s));
        while (select->step()) {
            const qint64 id = select->integer(0);
            const Event& event = eventOf(id, select->text(3));
            if (event.alarms.isEmpty())
                continue;
            Reach own;
            own.take(event);
            reach.before = std::min(reach.before, own.before);
            reach.after = std::max(reach.after, own.after);
            const QString uid = select->text(1);
            const QString recurrenceId = select->text(2);
            const QString key = select->text(4);
            // Each event is sorted into one kind: with a recurrence id it replaces an occurrence;
            // as the item of a series it is a master; otherwise it is a single appointment found
            // by its key. An event with none of these only widens the reach.
            if (!recurrenceId.isEmpty()) {
                // QChar(0) separates uid from recurrence id, so "ab" with "c" and "a" with "bc"
                // stay different keys.
                replacing.insert(uid + QChar(0) + recurrenceId, id);
                seriesAnywhere = seriesAnywhere || own.anywhere;
            } else if (select->integer(5) != 0) {
                masters.insert(id);
                seriesAnywhere = seriesAnywhere || own.anywhere;
            } else if (!key.isEmpty()) {
                singles.insert(key, {id, identity(uid, id)});
                if (own.anywhere)
                    fixedKeys.append(key);
            }
        }
    }
    QHash<qint64, QString> seriesUids;
    if (hasSeries) {
        store::StatementUse select(connection.prepared(
            u"SELECT c.id, c.uid FROM CalendarItems c JOIN CalendarSeries s ON s.item_id = c.id"_s));
        while (select->step())
            seriesUids.insert(select->integer(0), select->text(1));
        // Replacing components without an alarm are entered as 0, so their occurrence loses the
        // master's alarms.
        store::StatementUse replaced(connection.prepared(
            u"SELECT uid, recurrence_id FROM CalendarItems WHERE recurrence_id <> ''"_s));
        while (replaced->step()) {
            const QString occurrence = replaced->text(0) + QChar(0) + replaced->text(1);
            if (!replacing.contains(occurrence))
                replacing.insert(occurrence, 0);
        }
    }
    // With no alarmed event of any kind, no appointment rows are read.
    if (singles.isEmpty() && masters.isEmpty() && replacing.isEmpty())
        return collector.take();

    QSet<QString> seen;
    // Each key is taken once, since the LEFT JOIN can give one appointment several rows; false
    // lets the caller try the row as an occurrence.
    const auto single = [&](const Appointment& appointment) {
        const auto found = singles.constFind(appointment.key);
        if (found == singles.cend() || seen.contains(appointment.key))
            return false;
        seen.insert(appointment.key);
        collector.add(m_events[found->item], appointment, found->uid, QString());
        return true;
    };
    const auto occurrence = [&](qint64 item, const QString& recurrenceId,
                                const Appointment& appointment) {
        const QString uid = seriesUids.value(item);
        // An occurrence another component replaces has that component's alarms, or none.
        const auto replaced = replacing.constFind(uid + QChar(0) + recurrenceId);
        // A replacing component wins, and 0 means the replacement has no alarms; otherwise the
        // series master's alarms apply, or none if it is not a master.
        const qint64 source =
            replaced != replacing.cend() ? *replaced : (masters.contains(item) ? item : 0);
        if (source != 0)
            collector.add(m_events[source], appointment, identity(uid, item), recurrenceId);
    };

    // The appointments on the days whose alarms may fall in the range (a day more on each side
    // for the zone's offset and an alarm after the end), found by their day. The key is compared
    // as text, as the occurrences keep it, so that their index serves.
    const QString firstDay =
        datetext::dayText(from.toTimeZone(m_zone).addSecs(-reach.after).date().addDays(-2));
    const QString lastDay =
        datetext::dayText(to.toTimeZone(m_zone).addSecs(-reach.before).date().addDays(2));
    {
        // When some series has a fixed-moment alarm, every occurrence is read by the query further
        // down, so this one leaves out the join and returns NULL for the occurrence columns.
        store::StatementUse select(connection.prepared(
            u"SELECT "_s + rowFields +
            (hasSeries && !seriesAnywhere ? u", o.item_id, o.recurrence_id FROM "_s + names.table +
                                                u" a LEFT JOIN CalendarOccurrences o ON "
                                                u"o.appointment_key = CAST(a."_s +
                                                names.key + u" AS TEXT)"_s
                                          : u", NULL, NULL FROM "_s + names.table + u" a"_s) +
            u" WHERE a."_s + names.date + u" >= ?1 AND a."_s + names.date + u" <= ?2"_s));
        select->bind(1, firstDay);
        select->bind(2, lastDay);
        while (select->step()) {
            const Appointment appointment = appointmentOf(*select, 0);
            // A row is tried as a single appointment first, then as an occurrence when the join
            // found one.
            if (!single(appointment) && !select->isNull(5))
                occurrence(select->integer(5), select->text(6), appointment);
        }
    }
    // Single events with an alarm at a fixed moment, wherever their appointment lies.
    for (const QString& key : fixedKeys) {
        // Appointments already taken from the date range are skipped.
        if (seen.contains(key))
            continue;
        store::StatementUse select(connection.prepared(u"SELECT "_s + rowFields + u" FROM "_s +
                                                       names.table + u" a WHERE a."_s + names.key +
                                                       u" = ?1"_s));
        select->bind(1, key);
        if (select->step())
            single(appointmentOf(*select, 0));
    }
    // A repeating event with an alarm at a fixed moment: every occurrence is looked at.
    if (hasSeries && seriesAnywhere) {
        // Every occurrence is read without a date limit, because a fixed moment can lie far from
        // its appointment's day.
        store::StatementUse select(connection.prepared(
            u"SELECT "_s + rowFields +
            u", o.item_id, o.recurrence_id FROM CalendarOccurrences o "
            u"JOIN "_s +
            names.table + u" a ON a."_s + names.key + u" = o.appointment_key"_s));
        while (select->step())
            occurrence(select->integer(5), select->text(6), appointmentOf(*select, 0));
    }
    // Returns everything collected, sorted by due moment.
    return collector.take();
}

} // namespace qm::reminders
