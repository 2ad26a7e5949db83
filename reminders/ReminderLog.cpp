// SPDX-License-Identifier: GPL-3.0-or-later
#include "reminders/ReminderLog.h"

#include "store/Connection.h"
#include "store/StatementUse.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace qm::reminders
{

namespace
{

// Every moment is stored as UTC ISO text, so one instant always gives the same text; the primary
// key and the text comparisons in snoozedUntil depend on this, because such text sorts the way the
// moments do.
QString momentText(const QDateTime& moment)
{
    return moment.toUTC().toString(Qt::ISODate);
}

// Reads back text that momentText wrote, as a UTC moment; text that does not parse gives an
// invalid QDateTime.
QDateTime momentOf(const QString& text)
{
    QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
    moment.setTimeZone(QTimeZone::utc());
    return moment;
}

} // namespace

ReminderLog::ReminderLog(store::Connection& connection) : m_connection(connection) {}

bool ReminderLog::exists() const
{
    // Both tables are required, because create makes them together; a diary with only one of them
    // counts as having no log.
    return m_connection.table(u"ReminderStates"_s).has_value() &&
           m_connection.table(u"ReminderChecks"_s).has_value();
}

void ReminderLog::create()
{
    // The key spans uid, occurrence, alarm, repetition and due, so each firing of an alarm has one
    // row, and put's INSERT OR REPLACE overwrites its earlier state; appointment_key and text are
    // kept so that a snoozed reminder can be rebuilt when its appointment is gone.
    m_connection.execute(u"CREATE TABLE ReminderStates ("
                         u"uid TEXT NOT NULL, recurrence_id TEXT NOT NULL, alarm TEXT NOT NULL, "
                         u"repetition INTEGER NOT NULL, due TEXT NOT NULL, state INTEGER NOT NULL, "
                         u"snoozed_until TEXT NOT NULL DEFAULT '', appointment_key TEXT NOT NULL "
                         u"DEFAULT '', text TEXT NOT NULL DEFAULT '', "
                         u"PRIMARY KEY (uid, recurrence_id, alarm, repetition, due))"_s);
    // The partial index holds only snoozed rows, which are the ones snoozedUntil searches by
    // snoozed_until.
    m_connection.execute(u"CREATE INDEX ReminderStates_snoozed ON ReminderStates (snoozed_until) "
                         u"WHERE snoozed_until <> ''"_s);
    // The CHECK allows only id 1, so the table holds at most one row.
    m_connection.execute(u"CREATE TABLE ReminderChecks (id INTEGER PRIMARY KEY CHECK (id = 1), "
                         u"last_checked TEXT NOT NULL)"_s);
    store::StatementUse version(m_connection.prepared(u"PRAGMA user_version"_s));
    // user_version is only ever raised: a file whose number is already kFileVersion or higher
    // keeps its own number.
    const qint64 current = version->step() ? version->integer(0) : 0;
    version->reset();
    if (current < kFileVersion)
        m_connection.execute(u"PRAGMA user_version = %1"_s.arg(kFileVersion));
}

ReminderLog::State ReminderLog::state(const DueReminder& reminder) const
{
    if (!exists())
        return State::None;
    store::StatementUse select(m_connection.prepared(
        u"SELECT state FROM ReminderStates WHERE uid = ?1 AND recurrence_id = ?2 AND alarm = ?3 "
        u"AND repetition = ?4 AND due = ?5"_s));
    select->bind(1, reminder.uid);
    select->bind(2, reminder.recurrenceId);
    select->bind(3, reminder.alarm);
    select->bind(4, qint64(reminder.repetition));
    select->bind(5, momentText(reminder.due));
    // The stored integer is cast straight back to State, so the enum's order is part of the file:
    // None 0, Shown 1, Dismissed 2, Snoozed 3.
    return select->step() ? static_cast<State>(select->integer(0)) : State::None;
}

QList<DueReminder> ReminderLog::snoozedUntil(const QDateTime& from, const QDateTime& to) const
{
    QList<DueReminder> found;
    if (!exists())
        return found;
    store::StatementUse select(m_connection.prepared(
        u"SELECT uid, recurrence_id, alarm, repetition, due, appointment_key, text, snoozed_until "
        u"FROM ReminderStates WHERE state = ?1 AND snoozed_until <> '' AND snoozed_until >= ?2 "
        u"AND snoozed_until <= ?3 ORDER BY snoozed_until"_s));
    // Only rows still in the Snoozed state count; a later dismiss overwrites the state and drops
    // the row from this result.
    select->bind(1, qint64(State::Snoozed));
    select->bind(2, momentText(from));
    select->bind(3, momentText(to));
    while (select->step()) {
        DueReminder reminder;
        reminder.uid = select->text(0);
        reminder.recurrenceId = select->text(1);
        reminder.alarm = select->text(2);
        reminder.repetition = static_cast<int>(select->integer(3));
        // Day, times and location are not stored, so they stay empty here; ReminderQueue fills
        // them from the schedule when the appointment still exists.
        reminder.due = momentOf(select->text(4));
        reminder.appointmentKey = select->text(5);
        reminder.text = select->text(6);
        found.append(reminder);
    }
    return found;
}

std::optional<QDateTime> ReminderLog::lastChecked() const
{
    if (!exists())
        return std::nullopt;
    store::StatementUse select(
        m_connection.prepared(u"SELECT last_checked FROM ReminderChecks WHERE id = 1"_s));
    // No row means the reminders were never checked.
    if (!select->step())
        return std::nullopt;
    return momentOf(select->text(0));
}

void ReminderLog::put(const DueReminder& reminder, State state, const QDateTime& until)
{
    store::StatementUse insert(m_connection.prepared(
        u"INSERT OR REPLACE INTO ReminderStates (uid, recurrence_id, alarm, repetition, due, "
        u"state, snoozed_until, appointment_key, text) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
        u"?9)"_s));
    insert->bind(1, reminder.uid);
    insert->bind(2, reminder.recurrenceId);
    insert->bind(3, reminder.alarm);
    insert->bind(4, qint64(reminder.repetition));
    insert->bind(5, momentText(reminder.due));
    insert->bind(6, qint64(state));
    // An invalid moment is stored as empty text, which both the partial index and snoozedUntil
    // skip.
    insert->bind(7, until.isValid() ? momentText(until) : QString());
    insert->bind(8, reminder.appointmentKey);
    insert->bind(9, reminder.text);
    insert->step();
}

void ReminderLog::markShown(const QList<DueReminder>& reminders, const QDateTime& checked)
{
    // The tables are created inside the same write as the first rows, so the tables, the rows and
    // the raised user_version reach the diary in one transaction.
    m_connection.write([&] {
        if (!exists())
            create();
        // An empty list still records the moment of the check.
        for (const DueReminder& reminder : reminders)
            put(reminder, State::Shown, QDateTime());
        store::StatementUse update(m_connection.prepared(
            u"INSERT OR REPLACE INTO ReminderChecks (id, last_checked) VALUES (1, ?1)"_s));
        update->bind(1, momentText(checked));
        update->step();
    });
}

void ReminderLog::dismiss(const DueReminder& reminder)
{
    m_connection.write([&] {
        if (!exists())
            create();
        // Overwrites any Shown or Snoozed row for the same firing.
        put(reminder, State::Dismissed, QDateTime());
    });
}

void ReminderLog::snooze(const DueReminder& reminder, const QDateTime& until)
{
    m_connection.write([&] {
        if (!exists())
            create();
        // Replacing the row also replaces any earlier snooze moment, so only the latest snooze
        // counts.
        put(reminder, State::Snoozed, until);
    });
}

} // namespace qm::reminders
