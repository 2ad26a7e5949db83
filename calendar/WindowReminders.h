// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reminders/DueReminder.h"

#include <QObject>
#include <QString>
#include <memory>

namespace qm::reminderwindow
{
class ReminderRunner;
}

namespace qm::calendar
{

class frmCalendar;

// The calendar window reminds of its diary's appointments (on the desktop's session bus, by the
// platform's clock) from its first paint on, so that opening costs nothing more; it stops when
// the window lets the diary go. "Open" brings the window forward on the Day tab at the reminder's
// day, with its appointment current.
class WindowReminders : public QObject
{
public:
    WindowReminders(frmCalendar& window, QString path);
    ~WindowReminders() override;

    // nullptr until the window was first painted, or when the diary's reminders cannot be read.
    reminderwindow::ReminderRunner* runner() const { return m_runner.get(); }
    void stop();

    // Shows the reminder's appointment in the window.
    void open(const reminders::DueReminder& reminder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();

    frmCalendar& w;
    QString m_path;
    bool m_stopped = false;
    std::unique_ptr<reminderwindow::ReminderRunner> m_runner;
};

} // namespace qm::calendar
