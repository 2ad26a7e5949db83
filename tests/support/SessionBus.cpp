// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/SessionBus.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace qm::test
{

// Each failing step sets m_failure and returns at once, leaving m_address empty and m_pid at 0, so
// the destructor then stops nothing.
SessionBus::SessionBus()
{
    const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
    if (daemon.isEmpty()) {
        m_failure = u"dbus-daemon is not installed"_s;
        return;
    }
    // The bus listens on a socket file in its own scratch folder. The policy lets anyone send, own
    // any name and eavesdrop, and the configuration names no service folder, so the bus can start
    // nothing by itself.
    const QString config = m_folder.file(u"bus.conf"_s);
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        m_failure = u"the bus's configuration could not be written"_s;
        return;
    }
    file.write(
        (u"<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
         u"\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         u"<busconfig><type>session</type><listen>unix:path=%1</listen>"
         u"<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
         u"<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n"_s.arg(
             m_folder.file(u"bus"_s)))
            .toUtf8());
    file.close();
    QProcess start;
    // With --fork the started process exits once the daemon runs in the background. Both --print
    // options write to standard output, which the code below reads as the address line and then
    // the pid line.
    start.start(daemon, {u"--config-file="_s + config, u"--fork"_s, u"--nopidfile"_s,
                         u"--print-address=1"_s, u"--print-pid=1"_s});
    if (!start.waitForFinished(10000) || start.exitCode() != 0) {
        m_failure = u"the session bus did not start"_s;
        return;
    }
    const QList<QByteArray> lines = start.readAllStandardOutput().split('\n');
    if (lines.size() < 2) {
        m_failure = u"the session bus gave no address"_s;
        return;
    }
    m_address = QString::fromLocal8Bit(lines.at(0).trimmed());
    m_pid = lines.at(1).trimmed().toLongLong();
}

// Only a bus whose pid was read is stopped.
SessionBus::~SessionBus()
{
    if (m_pid > 0)
        ::kill(static_cast<pid_t>(m_pid), SIGTERM);
}

} // namespace qm::test
