// SPDX-License-Identifier: GPL-3.0-or-later
#include "reminders/ReminderQueue.h"

#include "exchange/DiaryFile.h"
#include "store/Connection.h"

#include <sqlite3.h>

namespace qm::reminders
{

ReminderQueue::ReminderQueue(exchange::DiaryFile& file, QTimeZone zone)
    : m_schedule(file, std::move(zone)), m_log(file.connection()), m_connection(file.connection()),
      m_inMemory(sqlite3_db_readonly(file.connection().handle(), "main") == 1)
{
}

ReminderQueue::Pending ReminderQueue::take(const QDateTime& now)
{
    const QDateTime at = now.toUTC();
    if (m_inMemory)
        return collect(at);
    // Read and marked under the write lock: another program on the diary takes each reminder
    // either before or after this, never at the same time.
    m_connection.beginBatch();
    try {
        Pending pending = collect(at);
        m_connection.commitBatch();
        return pending;
    } catch (...) {
        m_connection.rollbackBatch();
        throw;
    }
}

ReminderLog::State ReminderQueue::stateOf(const DueReminder& reminder) const
{
    if (m_inMemory)
        for (const DueReminder& shown : m_shownHere)
            if (shown.sameAs(reminder))
                return ReminderLog::State::Shown;
    return m_log.state(reminder);
}

ReminderQueue::Pending ReminderQueue::collect(const QDateTime& at)
{
    // In memory this run's own last look counts first: the file's stays where it was.
    QDateTime since = m_inMemory && m_lastChecked
                          ? *m_lastChecked
                          : m_log.lastChecked().value_or(m_lastChecked.value_or(at));
    if (since > at) // the clock went back: nothing is shown twice, nothing is skipped ahead
        since = at;
    Pending pending;
    QList<DueReminder> shown;
    const QDateTime late = at.addSecs(-kMissedAfterSeconds);
    const auto place = [&](const DueReminder& reminder, const QDateTime& when) {
        (when < late ? pending.missed : pending.due).append(reminder);
        shown.append(reminder);
    };
    for (const DueReminder& reminder : m_schedule.due(since, at).reminders)
        if (stateOf(reminder) == ReminderLog::State::None)
            place(reminder, reminder.due);
    QList<DueReminder> snoozedNow = m_log.snoozedUntil(since, at);
    for (auto here = m_snoozedHere.begin(); here != m_snoozedHere.end();) {
        if (here->second <= at) {
            snoozedNow.append(here->first);
            here = m_snoozedHere.erase(here);
        } else {
            ++here;
        }
    }
    for (const DueReminder& snoozed : snoozedNow) {
        // The appointment as the diary has it now; as it was when snoozed if it is gone.
        DueReminder reminder = snoozed;
        for (const DueReminder& current : m_schedule.due(snoozed.due, snoozed.due).reminders)
            if (current.sameAs(snoozed))
                reminder = current;
        place(reminder, at);
    }
    m_lastChecked = at;
    if (m_inMemory)
        m_shownHere.append(shown);
    else if (!shown.isEmpty() || m_log.exists())
        m_log.markShown(shown, at);
    return pending;
}

void ReminderQueue::dismiss(const DueReminder& reminder)
{
    // In memory the reminder stays among those shown.
    if (!m_inMemory)
        m_log.dismiss(reminder);
}

void ReminderQueue::snooze(const DueReminder& reminder, const QDateTime& now)
{
    const QDateTime until = now.toUTC().addSecs(kSnoozeSeconds);
    if (m_inMemory)
        m_snoozedHere.append({reminder, until});
    else
        m_log.snooze(reminder, until);
}

} // namespace qm::reminders
