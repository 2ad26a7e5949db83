// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reminders/DueReminder.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <functional>

namespace qm::reminders
{

class ReminderDelivery;
class ReminderQueue;

// Takes the reminders due at each look and hands them to the delivery; what the user does with a
// message goes back into the queue: a snoozed reminder comes again five minutes later, a closed
// one is dismissed. Reminders missed while the machine slept are handed over together.
class ReminderNotifier : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // Neither the queue nor the delivery is owned.
    ReminderNotifier(ReminderQueue& queue, ReminderDelivery& delivery, Clock clock,
                     QObject* parent = nullptr);

    // Looks at the queue now; the caller's timer calls it (and on waking).
    void check();

Q_SIGNALS:
    // The user asked to see this reminder's appointment.
    void openAppointment(const qm::reminders::DueReminder& reminder);
    // The reminders missed while the machine slept, handed to the delivery as one message.
    void missed(const QList<qm::reminders::DueReminder>& reminders);

private:
    ReminderQueue& m_queue;
    ReminderDelivery& m_delivery;
    Clock m_clock;
};

} // namespace qm::reminders
