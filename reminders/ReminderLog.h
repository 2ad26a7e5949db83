// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reminders/DueReminder.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace qm::store
{
class Connection;
}

namespace qm::reminders
{

// What became of each reminder, kept in the diary so that it holds across a restart: shown,
// dismissed, or snoozed until a moment; and when the reminders were last looked at.
//
// The tables ReminderStates and ReminderChecks are made together in the transaction of the first
// write, which raises the file's user_version to kFileVersion. A diary without them is read and
// written exactly as before: every read gives nothing.
class ReminderLog
{
public:
    // The user_version of a diary file that keeps what became of its reminders.
    static constexpr int kFileVersion = 7;

    enum class State { None, Shown, Dismissed, Snoozed };

    explicit ReminderLog(store::Connection& connection);

    bool exists() const;

    State state(const DueReminder& reminder) const;
    // The reminders snoozed until a moment from..to (both included), as they were snoozed.
    QList<DueReminder> snoozedUntil(const QDateTime& from, const QDateTime& to) const;
    std::optional<QDateTime> lastChecked() const;

    // Each runs as a transaction of its own.
    void markShown(const QList<DueReminder>& reminders, const QDateTime& checked);
    void dismiss(const DueReminder& reminder);
    void snooze(const DueReminder& reminder, const QDateTime& until);

private:
    void create();
    void put(const DueReminder& reminder, State state, const QDateTime& until);

    store::Connection& m_connection;
};

} // namespace qm::reminders
