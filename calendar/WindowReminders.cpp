// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/WindowReminders.h"

#include "calendar/frmCalendar.h"
#include "common/Platform.h"
#include "dayview/DayAppointments.h"
#include "reminderwindow/ReminderRunner.h"
#include "store/StoreError.h"

#include <QDBusConnection>
#include <QEvent>
#include <QTimer>

namespace qm::calendar
{

WindowReminders::WindowReminders(frmCalendar& window, QString path)
    : QObject(&window), w(window), m_path(std::move(path))
{
    // Watches the window's events until its first paint.
    w.installEventFilter(this);
}

WindowReminders::~WindowReminders() = default;

bool WindowReminders::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &w && event->type() == QEvent::Paint) {
        // Removed on the first paint, so later paints start nothing.
        w.removeEventFilter(this);
        // After the paint has reached the screen, not on its way.
        QTimer::singleShot(0, this, &WindowReminders::start);
    }
    // The paint is passed on and not consumed.
    return QObject::eventFilter(watched, event);
}

void WindowReminders::start()
{
    // A timer that fires after stop(), or a second start, does nothing.
    if (m_stopped || m_runner)
        return;
    try {
        // The clock lambda reads platform().now() on each call.
        m_runner = std::make_unique<reminderwindow::ReminderRunner>(
            m_path, QDBusConnection::sessionBus(), [] { return platform().now(); });
    } catch (const store::StoreError&) {
        // The window has the diary open already: a file it reads but whose reminders cannot be
        // read reminds of nothing.
        return;
    }
    // Connected only once the runner was made.
    connect(m_runner.get(), &reminderwindow::ReminderRunner::openAppointment, this,
            &WindowReminders::open);
    m_runner->start();
}

void WindowReminders::stop()
{
    // The flag stays set, so a start still waiting on its timer, or a later open, returns at once.
    m_stopped = true;
    w.removeEventFilter(this);
    // Destroying the runner ends its reminders.
    m_runner.reset();
}

void WindowReminders::open(const reminders::DueReminder& reminder)
{
    if (m_stopped)
        return;
    // Clears only the minimised flag, so a maximised window stays maximised.
    if (w.isMinimized())
        w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
    w.show();
    w.raise();
    w.activateWindow();
    // Switches to the Day tab (index 0) only when another tab is shown.
    if (!w.isDayTab())
        w.Image2_Click(0);
    // The day is moved to first, so that reloading it can make the reminder's appointment current.
    w.appointments().moveToDay(reminder.day);
    w.appointments().reloadShownDay(reminder.appointmentKey);
}

} // namespace qm::calendar
