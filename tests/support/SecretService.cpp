// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/SecretService.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <sys/types.h>

namespace qm::test
{

SecretService::SecretService()
{
    const QString bus = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (bus.isEmpty() || keyring.isEmpty()) {
        m_failure = QStringLiteral("dbus-daemon or gnome-keyring-daemon is not installed");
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

    QProcess daemon;
    daemon.start(bus, {QStringLiteral("--session"), QStringLiteral("--fork"),
                       QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1"),
                       QStringLiteral("--print-pid=1")});
    if (!daemon.waitForFinished(10000) || daemon.exitCode() != 0) {
        m_failure = QStringLiteral("the session bus did not start");
        return;
    }
    const QList<QByteArray> lines = daemon.readAllStandardOutput().split('\n');
    if (lines.size() < 2) {
        m_failure = QStringLiteral("the session bus gave no address");
        return;
    }
    m_busPid = lines.at(1).trimmed().toLongLong();
    qputenv("DBUS_SESSION_BUS_ADDRESS", lines.at(0).trimmed());

    // --unlock reads the new keyring's password from standard input and makes the keyring.
    QProcess unlock;
    unlock.start(keyring, {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    unlock.write("scratch keyring");
    unlock.closeWriteChannel();
    if (!unlock.waitForFinished(10000) || unlock.exitCode() != 0)
        m_failure = QStringLiteral("the keyring daemon did not start");
}

SecretService::~SecretService()
{
    // The keyring daemon leaves when its bus goes.
    if (m_busPid > 0)
        ::kill(static_cast<pid_t>(m_busPid), SIGTERM);
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace qm::test
