// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reminders/DueReminder.h"
#include "reminders/ReminderLog.h"
#include "reminders/ReminderSchedule.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>
#include <optional>
#include <utility>

namespace qm::exchange
{
class DiaryFile;
}

namespace qm::store
{
class Connection;
}

namespace qm::reminders
{

// The reminders to show now, each once: those due since the last look (or snoozed until then)
// that were not shown yet. What is shown, dismissed and snoozed is kept in the diary, so a
// restart shows nothing twice; the reminders the machine slept through (or the program was
// closed through, while it had looked before) come as one group.
//
// Taking is one write transaction around the reading and the marking, so that two programs on one
// diary (the window and the reminders running in the background) never both take a reminder. A
// diary that cannot be written (a read-only file) reminds all the same: what this run showed,
// dismissed and snoozed is kept in memory only, and the file is left untouched.
class ReminderQueue
{
public:
    // A reminder due longer ago than this when it is looked at was missed.
    static constexpr int kMissedAfterSeconds = 60;
    static constexpr int kSnoozeSeconds = 5 * 60;

    ReminderQueue(exchange::DiaryFile& file, QTimeZone zone);

    struct Pending {
        QList<DueReminder> due;    // to show one by one
        QList<DueReminder> missed; // to show once, together
        bool isEmpty() const { return due.isEmpty() && missed.isEmpty(); }
    };

    // The reminders to show at now, taken as shown. The first look at a diary starts at now. A
    // diary is written to only once it has had a reminder to show.
    Pending take(const QDateTime& now);
    void dismiss(const DueReminder& reminder);
    // The reminder comes again five minutes after now.
    void snooze(const DueReminder& reminder, const QDateTime& now);

    const ReminderSchedule& schedule() const { return m_schedule; }
    // Whether what became of the reminders is kept in memory only (a file that cannot be written).
    bool keepsInMemory() const { return m_inMemory; }

private:
    Pending collect(const QDateTime& at);
    ReminderLog::State stateOf(const DueReminder& reminder) const;

    ReminderSchedule m_schedule;
    ReminderLog m_log;
    store::Connection& m_connection;
    bool m_inMemory = false;
    // For a file that cannot be written: the reminders shown (or dismissed) in this run, and those
    // snoozed with the moment each comes again.
    QList<DueReminder> m_shownHere;
    QList<std::pair<DueReminder, QDateTime>> m_snoozedHere;
    // The last look of this run, for a diary that keeps no log yet.
    std::optional<QDateTime> m_lastChecked;
};

} // namespace qm::reminders
