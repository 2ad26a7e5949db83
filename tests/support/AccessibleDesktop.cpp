// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/AccessibleDesktop.h"

#include <QByteArray>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace qm::test
{

namespace
{

// Starts a program with the given arguments; 0 when it could not be started. The child's
// standard output goes to outputFd when one is given.
pid_t launch(const QString& program, const QStringList& arguments, int outputFd = -1)
{
    // The arguments are converted to bytes before the fork, so the child only calls dup2, execv
    // and _exit. The pointers in argv point into texts, which is not changed after they are taken,
    // so they stay valid through execv.
    QList<QByteArray> texts{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        texts.append(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    // The child points its standard output at outputFd and then runs the program. execv does no
    // PATH search, so program must be a full path, as findExecutable returns. If exec fails, the
    // child uses _exit(127), which skips the parent's exit handlers. A failed fork (-1) is
    // reported as 0.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (outputFd >= 0)
            ::dup2(outputFd, STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid > 0 ? pid : 0;
}

// What a program writes to its standard output, once it has ended.
QByteArray outputOf(const QString& program, const QStringList& arguments)
{
    // The parent closes its write end right after the launch, so the child is the only writer.
    // read then returns 0 once the child exits, instead of blocking forever. Reads interrupted by
    // a signal (EINTR) are retried. If the launch failed, the pipe is empty and the output is
    // empty.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return QByteArray();
    const pid_t pid = launch(program, arguments, pipeFds[1]);
    ::close(pipeFds[1]);
    QByteArray output;
    char buffer[256];
    ssize_t got = 0;
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            output.append(buffer, got);
    ::close(pipeFds[0]);
    int status = 0;
    if (pid > 0)
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    return output;
}

// pid 0 means never started and is ignored. waitpid is retried on EINTR so the child is always
// reaped after SIGTERM.
void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

// Each step stops at its first failure and writes the reason to m_failure. The later process ids
// are then still 0, so the destructor has nothing to stop.
AccessibleDesktop::AccessibleDesktop()
{
    if (!m_bus.failure().isEmpty()) {
        m_failure = m_bus.failure();
        return;
    }
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    if (xvfb.isEmpty()) {
        m_failure = u"Xvfb is not installed"_s;
        return;
    }
    QString launcher = QStandardPaths::findExecutable(
        u"at-spi-bus-launcher"_s, {u"/usr/libexec"_s, u"/usr/lib/at-spi2-core"_s});
    if (launcher.isEmpty()) {
        m_failure = u"at-spi-bus-launcher is not installed"_s;
        return;
    }

    // Xvfb picks a free display and writes its number to the pipe.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        m_failure = u"no pipe for the X server"_s;
        return;
    }
    // -displayfd 1 makes Xvfb write its display number to its fd 1, which launch has pointed at
    // the pipe.
    m_xvfb = launch(xvfb,
                    {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x1024x24"_s,
                     u"-nolisten"_s, u"tcp"_s},
                    pipeFds[1]);
    ::close(pipeFds[1]);
    QByteArray number;
    pollfd wanted{pipeFds[0], POLLIN, 0};
    // The display number is read one byte at a time until a newline, with each wait limited to 15
    // s. For example, "99\n" gives ":99". The loop also ends on a time-out, on end of file or on a
    // read error.
    while (!number.endsWith('\n') && ::poll(&wanted, 1, 15000) > 0) {
        char c = 0;
        if (::read(pipeFds[0], &c, 1) != 1)
            break;
        number.append(c);
    }
    ::close(pipeFds[0]);
    if (m_xvfb == 0 || number.trimmed().isEmpty()) {
        m_failure = u"the X server did not start"_s;
        return;
    }
    m_display = u":"_s + QString::fromLatin1(number.trimmed());

    // These variables are set before the launcher starts so it inherits the display and the
    // private bus. The QApplication made later reads them too.
    qputenv("DISPLAY", m_display.toLocal8Bit());
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    qputenv("NO_AT_BRIDGE", "0");
    m_launcher = launch(launcher, {});
    // Programs ask the session bus for the accessibility bus as they start: it must be there.
    const QString send = QStandardPaths::findExecutable(u"dbus-send"_s);
    // The session bus is asked up to 100 times, 100 ms apart, whether org.a11y.Bus has an owner.
    // The constructor returns as soon as the reply says true. If the launcher or dbus-send is
    // missing, no attempt is made.
    for (int attempt = 0; m_launcher != 0 && !send.isEmpty() && attempt < 100; ++attempt) {
        if (outputOf(send, {u"--session"_s, u"--print-reply"_s, u"--dest=org.freedesktop.DBus"_s,
                            u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus.NameHasOwner"_s,
                            u"string:org.a11y.Bus"_s})
                .contains("boolean true"))
            return;
        ::usleep(100 * 1000);
    }
    m_failure = u"the accessibility bus did not start"_s;
}

// The bus launcher is stopped before the X server it was started after.
AccessibleDesktop::~AccessibleDesktop()
{
    stop(m_launcher);
    stop(m_xvfb);
}

} // namespace qm::test
