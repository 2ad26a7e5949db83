// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace qm::reminderwindow
{
class ReminderRunner;
}

namespace qm::app
{

// quillmere --reminders DIARY.mdb: the diary's reminders with no window of the diary's own. An icon
// in the tray ("Quillmere reminders") whose click or "Open Diary" opens the diary as
// "quillmere DIARY.mdb" does (by starting the program, so that a copy that has it open already
// brings its window forward), and "Quit". Without a tray it runs all the same: notifications, or
// the reminder windows where no notification service answers.
class BackgroundReminders : public QObject
{
    Q_OBJECT

public:
    // Throws store::StoreError when the diary's reminders cannot be read.
    explicit BackgroundReminders(const QString& diary);
    ~BackgroundReminders() override;

    // Starts the program on the diary.
    void openDiary();

private:
    QString m_diary;
    std::unique_ptr<reminderwindow::ReminderRunner> m_runner;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
};

// Runs the reminders of the diary until the user quits; returns the exit code.
int runBackgroundReminders(const QString& diary);

} // namespace qm::app
