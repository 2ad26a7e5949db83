// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reminders/ReminderDelivery.h"

#include <QDBusConnection>
#include <QHash>

namespace qm::reminders
{

// Reminders as messages of the desktop's notification service (org.freedesktop.Notifications)
// on a D-Bus connection, with the actions "Open" and "Snooze". The call does not wait for the
// service: a service that is not there, or that fails the call, gives notDelivered. The body is
// plain text to the user: escaped for a service that reads markup.
class NotificationDelivery : public ReminderDelivery
{
    Q_OBJECT

public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";

    explicit NotificationDelivery(QDBusConnection bus, QObject* parent = nullptr);

    void deliver(const DueReminder& reminder) override;
    void deliverMissed(const QList<DueReminder>& reminders) override;
    // Whether the body goes out escaped, as for a service that reads markup.
    bool escapesBody() const { return m_bodyMarkup; }

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    // Whether the service reads the body as markup, which then must hold the texts escaped (a
    // file's text must not become a link or an image the service fetches). Taken so until the
    // service says otherwise.
    bool m_bodyMarkup = true;
    // Sends one message; the reminders it stands for (missed: a group) are kept by the service's
    // number for it.
    void notify(const QString& title, const QString& body, const QList<DueReminder>& reminders,
                bool audio, bool missed);

    QHash<uint, QList<DueReminder>> m_shown; // by the service's number for the message
};

} // namespace qm::reminders
