// SPDX-License-Identifier: GPL-3.0-or-later
#include "reminders/AppointmentReminder.h"

#include "common/DateText.h"
#include "exchange/AppointmentUid.h"
#include "exchange/CalendarTimes.h"
#include "exchange/DiaryFile.h"
#include "exchange/IcalPtr.h"
#include "exchange/ItemStore.h"
#include "exchange/UnknownComponents.h"
#include "store/Connection.h"
#include "store/StatementUse.h"

#include <QDateTime>

#include <libical/ical.h>

using namespace Qt::StringLiterals;

namespace qm::reminders
{

namespace
{

// Only DISPLAY and AUDIO alarms remind. An alarm without ACTION does not.
bool reminds(icalcomponent* alarm)
{
    icalproperty* action = icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY);
    if (!action)
        return false;
    const icalproperty_action kind = icalproperty_get_action(action);
    return kind == ICAL_ACTION_DISPLAY || kind == ICAL_ACTION_AUDIO;
}

// The event of a component's text, or null.
exchange::IcalComponentPtr eventOf(const QString& component)
{
    // The text may parse to any kind of component, but only a VEVENT is accepted, so callers never
    // read or edit anything else.
    exchange::IcalComponentPtr parsed(exchange::UnknownComponents::parse(component.toUtf8()));
    if (!parsed || icalcomponent_isa(parsed.get()) != ICAL_VEVENT_COMPONENT)
        return nullptr;
    return parsed;
}

// The appointment a key names, as its first row holds it.
struct Row {
    QString day, begin, end;
    std::optional<QString> text;
};

std::optional<Row> rowOf(const exchange::DiaryFile& file, const QString& key)
{
    const exchange::DiaryFile::Appoint& a = file.appoint();
    // Column and table names come from the file's schema and the key is bound as a parameter. When
    // several rows share the key, ORDER BY rowid takes the first.
    store::StatementUse select(file.connection().prepared(
        u"SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ?1 ORDER BY rowid LIMIT 1"_s.arg(
            a.date, a.beginTime, a.endTime, a.desc, a.table, a.key)));
    select->bind(1, key);
    if (!select->step())
        return std::nullopt;
    Row row{select->text(0), select->text(1), select->text(2),
            select->isNull(3) ? std::nullopt : std::optional<QString>(select->text(3))};
    select->reset();
    return row;
}

// The event an export writes for a row of the diary's own.
QString ownEvent(const QString& uid, const Row& row)
{
    exchange::IcalComponentPtr event(icalcomponent_new_vevent());
    icalcomponent* e = event.get();
    icalcomponent_add_property(e, icalproperty_new_uid(uid.toUtf8().constData()));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    icalcomponent_add_property(e, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(
                                      now.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone())));
    // An unreadable day gives a null date, and an unreadable begin gives midnight.
    const QDate day = datetext::parseDay(row.day).value_or(QDate());
    const QTime begin = datetext::parseTime(row.begin).value_or(QTime(0, 0));
    icalcomponent_add_property(e, icalproperty_new_dtstart(exchange::floatingTime(day, begin)));
    // An end before the beginning has no iCalendar form: the event takes no time.
    if (const std::optional<QTime> end = datetext::parseTime(row.end); end && *end >= begin)
        icalcomponent_add_property(e, icalproperty_new_dtend(exchange::floatingTime(day, *end)));
    if (row.text)
        icalcomponent_add_property(
            e, icalproperty_new_summary(QString(*row.text).replace(u"\r\n"_s, u"\n"_s).toUtf8()));
    return QString::fromUtf8(exchange::UnknownComponents::textOf(e));
}

QString summaryOf(const QString& component)
{
    const exchange::IcalComponentPtr event = eventOf(component);
    // A text that is no event, or an event without SUMMARY, gives an empty string.
    const char* summary = event ? icalcomponent_get_summary(event.get()) : nullptr;
    return summary ? QString::fromUtf8(summary) : QString();
}

QString dayCategory(const exchange::DiaryFile& file, const QString& day)
{
    const exchange::DiaryFile::Master& m = file.master();
    store::StatementUse select(file.connection().prepared(
        u"SELECT %1 FROM %2 WHERE %3 = ?1 LIMIT 1"_s.arg(m.styleSet, m.table, m.date)));
    select->bind(1, day);
    // A day without a row in the master table gets an empty category.
    const QString category = select->step() ? select->text(0) : QString();
    select->reset();
    return category;
}

} // namespace

AppointmentReminder::State AppointmentReminder::stateOf(const QString& component)
{
    State state;
    // A text that never mentions VALARM skips parsing and keeps the default state.
    if (!component.contains(u"BEGIN:VALARM"_s))
        return state;
    const exchange::IcalComponentPtr event = eventOf(component);
    if (!event)
        return state;
    int count = 0;
    for (icalcomponent* alarm =
             icalcomponent_get_first_component(event.get(), ICAL_VALARM_COMPONENT);
         alarm; alarm = icalcomponent_get_next_component(event.get(), ICAL_VALARM_COMPONENT)) {
        if (!reminds(alarm))
            continue;
        // Every reminding alarm clears before. Only the first may set it again, because count > 1
        // skips the rest, so two or more reminding alarms leave before empty.
        ++count;
        state.reminds = true;
        state.before.reset();
        icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (!trigger || count > 1)
            continue;
        const icaltriggertype value = icalproperty_get_trigger(trigger);
        icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
        const bool fromEnd = related && icalparameter_get_related(related) == ICAL_RELATED_END;
        icalproperty* repeat = icalcomponent_get_first_property(alarm, ICAL_REPEAT_PROPERTY);
        const qint64 offset = icaldurationtype_as_int(value.duration);
        // Before is set only for a trigger given as a duration relative to the start, not after
        // it, and not repeated. TRIGGER:-PT15M gives an offset of −900 and before = 900. A
        // positive offset, a RELATED=END trigger or an absolute time leaves it empty.
        if (icaltime_is_null_time(value.time) && !fromEnd && offset <= 0 &&
            (!repeat || icalproperty_get_repeat(repeat) == 0))
            state.before = -offset;
    }
    return state;
}

QString AppointmentReminder::withReminder(const QString& component,
                                          std::optional<qint64> secondsBefore,
                                          const QString& description)
{
    const exchange::IcalComponentPtr event = eventOf(component);
    if (!event)
        return component;
    icalcomponent* e = event.get();
    // Reminding alarms are collected first and removed after the walk, because the walk goes
    // through the component's own iterator.
    QList<icalcomponent*> replaced;
    for (icalcomponent* alarm = icalcomponent_get_first_component(e, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(e, ICAL_VALARM_COMPONENT)) {
        if (reminds(alarm))
            replaced.append(alarm);
    }
    for (icalcomponent* alarm : replaced) {
        // Removing only detaches the alarm, so it is freed afterwards.
        icalcomponent_remove_component(e, alarm);
        icalcomponent_free(alarm);
    }
    if (secondsBefore) {
        icalcomponent* alarm = icalcomponent_new_valarm();
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icalcomponent_add_property(alarm,
                                   icalproperty_new_description(description.toUtf8().constData()));
        icaltriggertype trigger;
        trigger.time = icaltime_null_time();
        // A negative duration places the trigger before the start. Zero places it at the start.
        trigger.duration = icaldurationtype_from_int(int(-*secondsBefore));
        icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
        icalcomponent_add_component(e, alarm);
    }
    // The whole event is written back, with its other properties and non-reminding alarms as they
    // were.
    return QString::fromUtf8(exchange::UnknownComponents::textOf(e));
}

AppointmentReminder::AppointmentReminder(exchange::DiaryFile& file) : m_file(file) {}

namespace
{

// The item that holds an appointment's reminder: its own, or its series'.
struct Holder {
    std::optional<exchange::ItemStore::Item> item;
    bool ofSeries = false;
};

Holder holderOf(store::Connection& connection, const QString& key)
{
    Holder holder;
    const exchange::ItemStore items(connection);
    // The appointment's own item wins. Only when there is none is the series of an occurrence
    // looked up.
    holder.item = items.ofAppointment(key);
    if (holder.item)
        return holder;
    holder.item = items.seriesOfOccurrence(key);
    holder.ofSeries = holder.item.has_value();
    return holder;
}

} // namespace

AppointmentReminder::State AppointmentReminder::of(const QString& key) const
{
    const Holder holder = holderOf(m_file.connection(), key);
    // An appointment without an item reports no reminder.
    State state = holder.item ? stateOf(holder.item->component) : State();
    state.ofSeries = holder.ofSeries;
    return state;
}

std::optional<qint64> AppointmentReminder::itemOf(const QString& key) const
{
    const Holder holder = holderOf(m_file.connection(), key);
    return holder.item ? std::optional<qint64>(holder.item->id) : std::nullopt;
}

std::optional<qint64> AppointmentReminder::set(const QString& key,
                                               std::optional<qint64> secondsBefore)
{
    std::optional<qint64> written;
    store::Connection& connection = m_file.connection();
    // Reading the row, finding the holder and writing the item all run inside one write
    // transaction.
    connection.write([&] {
        const std::optional<Row> row = rowOf(m_file, key);
        // A key that no row holds writes nothing, and written stays empty.
        if (!row)
            return;
        const Holder holder = holderOf(connection, key);
        exchange::ItemStore items(connection);
        exchange::ItemStore::Item item;
        if (holder.item) {
            item = *holder.item;
        } else {
            // Nothing to take out of an appointment that has no item.
            if (!secondsBefore)
                return;
            // The new item takes the UID an export gives the appointment. An empty UID writes
            // nothing.
            item.uid = exchange::appointmentUid(key, 1);
            if (item.uid.isEmpty())
                return;
            item.component = ownEvent(item.uid, *row);
            item.appointmentKey = key;
            item.day = row->day;
            item.begin = row->begin;
            item.end = row->end;
            item.summary = row->text.value_or(QString());
            // The new item copies the row's fields and the category of its day.
            item.dayCategory = dayCategory(m_file, row->day);
        }
        // An occurrence's row tells its own text; the series' alarm tells the series'.
        const QString text =
            holder.ofSeries ? summaryOf(item.component) : row->text.value_or(QString());
        const QString changed = withReminder(item.component, secondsBefore, text);
        // A stored item (nonzero id) whose text did not change is not rewritten, and the result
        // stays empty. A new item has id 0 and is always written.
        if (changed == item.component && item.id != 0)
            return;
        item.component = changed;
        // The id that put gives back is the result of set.
        written = items.put(item);
    });
    return written;
}

} // namespace qm::reminders
