// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BackgroundReminders.h"

#include "app/CommandLine.h"
#include "common/Platform.h"
#include "reminderwindow/ReminderRunner.h"
#include "store/StoreError.h"

#include <QApplication>
#include <QDBusConnection>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>

using namespace Qt::StringLiterals;

namespace qm::app
{

// The runner is given the diary, the session bus and a clock that asks platform() for the current
// time on each call. A store::StoreError thrown here leaves no object built, and
// runBackgroundReminders turns it into exit code 1.
BackgroundReminders::BackgroundReminders(const QString& diary)
    : m_diary(diary), m_runner(std::make_unique<reminderwindow::ReminderRunner>(
                          diary, QDBusConnection::sessionBus(), [] { return platform().now(); }))
{
    // An appointment the runner asks to open also goes to openDiary, so it opens the whole diary
    // in a new start of the program.
    connect(m_runner.get(), &reminderwindow::ReminderRunner::openAppointment, this,
            &BackgroundReminders::openDiary);
    // Without a tray, m_menu and m_tray stay null and the runner is never handed an icon. start()
    // below still runs the reminders.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_menu = std::make_unique<QMenu>();
        m_menu->setObjectName(u"mnuReminders"_s);
        QAction* open = m_menu->addAction(tr("Open Diary"));
        open->setObjectName(u"mnuOpenDiary"_s);
        connect(open, &QAction::triggered, this, &BackgroundReminders::openDiary);
        QAction* quit = m_menu->addAction(tr("Quit"));
        quit->setObjectName(u"mnuQuit"_s);
        connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit);
        // The icon is the application's window icon. m_tray is declared after m_menu, so the icon
        // is destroyed before the menu it was given.
        m_tray = std::make_unique<QSystemTrayIcon>(QApplication::windowIcon());
        m_tray->setToolTip(tr("Quillmere reminders"));
        m_tray->setContextMenu(m_menu.get());
        connect(m_tray.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    // Only a click or a double click opens the diary. The context click shows the
                    // menu, and a middle click does nothing.
                    if (reason == QSystemTrayIcon::Trigger ||
                        reason == QSystemTrayIcon::DoubleClick)
                        openDiary();
                });
        m_tray->show();
        m_runner->setTrayIcon(m_tray.get());
    }
    m_runner->start();
}

BackgroundReminders::~BackgroundReminders() = default;

void BackgroundReminders::openDiary()
{
    // The diary path is the only argument, so the new process parses it as a plain FILE and starts
    // its windows on it.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {m_diary});
}

int runBackgroundReminders(const QString& diary)
{
    try {
        // The object lives on the stack for the whole event loop and is destroyed once Quit ends
        // exec().
        BackgroundReminders reminders(diary);
        return QApplication::exec();
    } catch (const store::StoreError& error) {
        printOnTerminal(stderr, u"quillmere: "_s + error.text());
        return CommandLine::kExitFailure;
    }
}

} // namespace qm::app
