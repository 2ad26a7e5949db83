// SPDX-License-Identifier: GPL-3.0-or-later
#include "reminders/ReminderQueue.h"

#include "exchange/DiaryFile.h"

namespace qm::reminders
{

ReminderQueue::ReminderQueue(exchange::DiaryFile& file, QTimeZone zone)
    : m_schedule(file, std::move(zone)), m_log(file.connection())
{
}

ReminderQueue::Pending ReminderQueue::take(const QDateTime& now)
{
    const QDateTime at = now.toUTC();
    QDateTime since = m_log.lastChecked().value_or(m_lastChecked.value_or(at));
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
        if (m_log.state(reminder) == ReminderLog::State::None)
            place(reminder, reminder.due);
    for (const DueReminder& snoozed : m_log.snoozedUntil(since, at)) {
        // The appointment as the diary has it now; as it was when snoozed if it is gone.
        DueReminder reminder = snoozed;
        for (const DueReminder& current : m_schedule.due(snoozed.due, snoozed.due).reminders)
            if (current.sameAs(snoozed))
                reminder = current;
        place(reminder, at);
    }
    m_lastChecked = at;
    if (!shown.isEmpty() || m_log.exists())
        m_log.markShown(shown, at);
    return pending;
}

void ReminderQueue::dismiss(const DueReminder& reminder)
{
    m_log.dismiss(reminder);
}

void ReminderQueue::snooze(const DueReminder& reminder, const QDateTime& now)
{
    m_log.snooze(reminder, now.toUTC().addSecs(kSnoozeSeconds));
}

} // namespace qm::reminders
