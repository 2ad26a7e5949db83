// SPDX-License-Identifier: GPL-3.0-or-later
#include "reminders/NotificationDelivery.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace qm::reminders
{

namespace
{

// Why the service closed a message: 2 is the user's doing.
constexpr uint kClosedByUser = 2;

} // namespace

NotificationDelivery::NotificationDelivery(QDBusConnection bus, QObject* parent)
    : ReminderDelivery(parent), m_bus(std::move(bus))
{
    // Both signals are subscribed before the connection is checked.
    m_bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                  QString::fromLatin1(kInterface), u"ActionInvoked"_s, this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                  QString::fromLatin1(kInterface), u"NotificationClosed"_s, this,
                  SLOT(onClosed(uint, uint)));
    // Without a connection no capabilities are asked, and the body stays escaped.
    if (!m_bus.isConnected())
        return;
    auto* watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(QDBusMessage::createMethodCall(
                                        QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                        QString::fromLatin1(kInterface), u"GetCapabilities"_s)),
                                    this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<QStringList> reply = *finished;
                finished->deleteLater();
                // A failed call leaves escaping on. Only a reply that lacks "body-markup" turns it
                // off.
                if (!reply.isError())
                    m_bodyMarkup = reply.value().contains(u"body-markup"_s);
            });
}

void NotificationDelivery::deliver(const DueReminder& reminder)
{
    notify(title(reminder), body(reminder), {reminder}, reminder.audio, false);
}

void NotificationDelivery::deliverMissed(const QList<DueReminder>& reminders)
{
    // An empty list sends no message and emits no signal.
    if (reminders.isEmpty())
        return;
    bool audio = false;
    // The group asks for a sound when any of its reminders does.
    for (const DueReminder& reminder : reminders)
        audio = audio || reminder.audio;
    notify(missedTitle(reminders), missedBody(reminders), reminders, audio, true);
}

void NotificationDelivery::notify(const QString& title, const QString& body,
                                  const QList<DueReminder>& reminders, bool audio, bool missed)
{
    // The lambda holds its own copy of the reminders. It runs at once when there is no bus, or
    // later when the reply fails. A single reminder reports its first and only entry.
    const auto undelivered = [this, reminders, missed] {
        if (!missed)
            Q_EMIT notDelivered(reminders.first());
        else
            Q_EMIT missedNotDelivered(reminders);
    };
    if (!m_bus.isConnected()) {
        undelivered();
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QString::fromLatin1(kInterface), u"Notify"_s);
    QVariantMap hints;
    hints.insert(u"category"_s, u"x-quillmere.reminder"_s);
    if (audio)
        hints.insert(u"sound-name"_s, u"alarm-clock-elapsed"_s);
    // The body is escaped only for a service that reads markup.
    const QString text = m_bodyMarkup ? body.toHtmlEscaped() : body;
    // Notify's arguments, in order: application name, replaces-id 0 for a new message, no icon,
    // summary, body, actions as key/label pairs, hints, and an expire timeout of 0.
    call << u"Quillmere"_s << uint(0) << QString() << title << text
         << QStringList{u"open"_s, u"Open"_s, u"snooze"_s, u"Snooze"_s} << hints << int(0);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, reminders, undelivered](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<uint> reply = *finished;
                finished->deleteLater();
                if (reply.isError())
                    undelivered();
                else
                    m_shown.insert(reply.value(), reminders);
            });
}

void NotificationDelivery::onActionInvoked(uint id, const QString& action)
{
    // The signals come from the service for every message, so numbers this object never stored are
    // ignored.
    const auto shown = m_shown.constFind(id);
    if (shown == m_shown.cend())
        return;
    const QList<DueReminder> reminders = *shown;
    // "default" is the action for clicking the message itself. The first reminder opens, and the
    // rest of a missed group count as dismissed.
    if (action == u"open"_s || action == u"default"_s) {
        m_shown.remove(id);
        Q_EMIT openRequested(reminders.first());
        for (qsizetype i = 1; i < reminders.size(); ++i)
            Q_EMIT dismissed(reminders.at(i));
    } else if (action == u"snooze"_s) {
        // Each snoozed reminder is signalled on its own, so a missed group snoozes all of its
        // members.
        m_shown.remove(id);
        for (const DueReminder& reminder : reminders)
            Q_EMIT snoozeRequested(reminder);
    }
}

void NotificationDelivery::onClosed(uint id, uint reason)
{
    const auto shown = m_shown.constFind(id);
    if (shown == m_shown.cend())
        return;
    const QList<DueReminder> reminders = *shown;
    // The entry is dropped whatever the reason. Only a close by the user counts as dismissing;
    // expiry and other reasons emit nothing.
    m_shown.remove(id);
    if (reason == kClosedByUser)
        for (const DueReminder& reminder : reminders)
            Q_EMIT dismissed(reminder);
}

} // namespace qm::reminders
