// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/SecretService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace qm::test
{

SecretService::SecretService()
{
    const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (keyring.isEmpty()) {
        m_failure = QStringLiteral("gnome-keyring-daemon is not installed");
        return;
    }
    const QDir folder(m_folder.path());
    folder.mkpath(QStringLiteral("run"));
    QFile::setPermissions(folder.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The keyring daemon keeps its keyrings under the data folder and its socket under the
    // runtime folder: both in the scratch folder.
    qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", folder.filePath(QStringLiteral("run")).toLocal8Bit());

    if (!m_bus.failure().isEmpty()) {
        m_failure = m_bus.failure();
        return;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toLocal8Bit());

    // --unlock reads the new keyring's password from standard input and makes the keyring.
    QProcess unlock;
    unlock.start(keyring, {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    unlock.write("scratch keyring");
    unlock.closeWriteChannel();
    if (!unlock.waitForFinished(10000) || unlock.exitCode() != 0) {
        m_failure = QStringLiteral("the keyring daemon did not start");
        return;
    }
    // The daemon goes on on its own and takes its name on the bus a moment later; the bus starts
    // no service by itself, so a caller must not come before it.
    QDBusConnection probe =
        QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("secret-service-probe"));
    const bool ready = QTest::qWaitFor(
        [&] {
            return probe.isConnected() &&
                   probe.interface()
                       ->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))
                       .value();
        },
        10000);
    QDBusConnection::disconnectFromBus(QStringLiteral("secret-service-probe"));
    if (!ready)
        m_failure = QStringLiteral("the keyring daemon did not take its name on the bus");
}

SecretService::~SecretService()
{
    // The keyring daemon leaves when its bus goes, with m_bus.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace qm::test
