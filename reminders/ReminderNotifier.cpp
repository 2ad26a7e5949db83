// SPDX-License-Identifier: GPL-3.0-or-later
#include "reminders/ReminderNotifier.h"

#include "reminders/ReminderDelivery.h"
#include "reminders/ReminderQueue.h"

namespace qm::reminders
{

ReminderNotifier::ReminderNotifier(ReminderQueue& queue, ReminderDelivery& delivery, Clock clock,
                                   QObject* parent)
    : QObject(parent), m_queue(queue), m_delivery(delivery), m_clock(std::move(clock))
{
    // The snooze is measured from the clock's now, so the reminder comes back after the user's
    // click rather than after its due time.
    connect(&m_delivery, &ReminderDelivery::snoozeRequested, this,
            [this](const DueReminder& reminder) { m_queue.snooze(reminder, m_clock()); });
    connect(&m_delivery, &ReminderDelivery::dismissed, this,
            [this](const DueReminder& reminder) { m_queue.dismiss(reminder); });
    connect(&m_delivery, &ReminderDelivery::openRequested, this,
            [this](const DueReminder& reminder) {
                // Opening counts as dealing with the reminder, so it is dismissed first, and only
                // then is the appointment asked for.
                m_queue.dismiss(reminder);
                Q_EMIT openAppointment(reminder);
            });
}

void ReminderNotifier::check()
{
    // take marks everything it returns as shown, so a reminder reaches deliver only once even when
    // check runs again soon after.
    const ReminderQueue::Pending pending = m_queue.take(m_clock());
    for (const DueReminder& reminder : pending.due)
        m_delivery.deliver(reminder);
    if (!pending.missed.isEmpty()) {
        // The missed reminders go out once as a single message, and are also reported through the
        // missed signal.
        m_delivery.deliverMissed(pending.missed);
        Q_EMIT missed(pending.missed);
    }
}

} // namespace qm::reminders
