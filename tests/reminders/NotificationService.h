// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/DateText.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>
#include <QVariantMap>

namespace qm::test
{

// A reminder's text as the user reads it: each "yyyy-MM-dd" of the expectation written as the
// long date the messages give.
inline QString withLongDates(QString text)
{
    static const QRegularExpression isoDay(QStringLiteral("\\d{4}-\\d{2}-\\d{2}"));
    QRegularExpressionMatch found;
    while ((found = isoDay.match(text)).hasMatch())
        text.replace(found.capturedStart(), found.capturedLength(),
                     datetext::longDate(QDate::fromString(found.captured(), Qt::ISODate)));
    return text;
}

// What a notification service was asked to show.
struct Shown {
    QString app, title, body;
    QStringList actions;
    int timeout = 0;
};

// A notification service on a bus (by its address) that owns org.freedesktop.Notifications,
// records each call and sends the signals a test asks for.
class NotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit NotificationService(const QString& address)
        : m_bus(QDBusConnection::connectToBus(address, QStringLiteral("notification-service")))
    {
        m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                             QDBusConnection::ExportAllSlots);
        m_registered = m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~NotificationService() override
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("notification-service"));
    }

    bool registered() const { return m_registered; }
    QList<Shown> shown;

    void emitSignal(const QString& name, const QVariantList& arguments)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                       QStringLiteral("org.freedesktop.Notifications"), name);
        signal.setArguments(arguments);
        m_bus.send(signal);
    }

    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body"),
                             QStringLiteral("body-markup")};

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }

    uint Notify(const QString& app, uint, const QString&, const QString& title, const QString& body,
                const QStringList& actions, const QVariantMap&, int timeout)
    {
        shown.append({app, title, body, actions, timeout});
        return static_cast<uint>(shown.size());
    }

private:
    QDBusConnection m_bus;
    bool m_registered = false;
};

} // namespace qm::test
