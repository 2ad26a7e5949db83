// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reminders/DueReminder.h"

#include <QList>
#include <QObject>
#include <QString>

namespace qm::reminders
{

// Shows reminders to the user, and tells what the user did with each.
class ReminderDelivery : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void deliver(const DueReminder& reminder) = 0;
    // The reminders missed while the machine slept, shown together as one message. What the user
    // does with it goes to each of them: "Open" opens the first and dismisses the others.
    virtual void deliverMissed(const QList<DueReminder>& reminders) = 0;

    // The message's title and body: the appointment's text; its day, time and place.
    static QString title(const DueReminder& reminder);
    static QString body(const DueReminder& reminder);
    // The message of missed reminders: a title that counts them, a line for each.
    static QString missedTitle(const QList<DueReminder>& reminders);
    static QString missedBody(const QList<DueReminder>& reminders);

Q_SIGNALS:
    // The user asked to see the appointment.
    void openRequested(const qm::reminders::DueReminder& reminder);
    void snoozeRequested(const qm::reminders::DueReminder& reminder);
    // The user closed the message.
    void dismissed(const qm::reminders::DueReminder& reminder);
    // Nothing showed it: the caller shows it another way (a tray message, a window).
    void notDelivered(const qm::reminders::DueReminder& reminder);
    void missedNotDelivered(const QList<qm::reminders::DueReminder>& reminders);
};

} // namespace qm::reminders
