// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reminders/DueReminder.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include <QSystemTrayIcon>

namespace qm::exchange
{
class DiaryFile;
}

namespace qm::reminders
{
class NotificationDelivery;
class ReminderNotifier;
class ReminderQueue;
} // namespace qm::reminders

namespace qm::reminderwindow
{

class frmReminder;

// Reminds of a diary's appointments while the program runs: looks when the next reminder is due
// (and at least once a minute, and at once when the machine wakes), hands what is due to the
// desktop's notification service, and where none answers shows it as a tray message or, without a
// tray, in frmReminder. Reminders missed while the machine slept come once, together. Each look
// reads the diary afresh, so what another program or window stored is seen by the next one.
class ReminderRunner : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // Opens the diary for its reminders; throws store::StoreError when it cannot be read. The
    // clock gives the wall-clock time.
    ReminderRunner(const QString& path, QDBusConnection bus, Clock clock,
                   QObject* parent = nullptr);
    ~ReminderRunner() override;

    // The first look, then the timer.
    void start();
    bool isRunning() const { return m_running; }
    // Looks now: what is due goes out; then the timer is set for the next look.
    void look();
    // Milliseconds until the timer's next look; -1 when not running.
    int nextLookIn() const;

    // The tray icon of the caller's, for the messages no service showed; without one, one is made
    // when needed (where the desktop has a tray).
    void setTrayIcon(QSystemTrayIcon* icon) { m_tray = icon; }
    // The windows showing reminders now (not those closed), oldest first.
    QList<frmReminder*> reminderWindows() const;

    // The longest time between two looks.
    static constexpr int kLongestWaitMs = 60'000;
    // The wall clock running ahead of the time the program ran by more than this: the machine
    // slept.
    static constexpr int kSleptMs = 30'000;

Q_SIGNALS:
    // The user asked to see the reminder's appointment.
    void openAppointment(const qm::reminders::DueReminder& reminder);

private Q_SLOTS:
    void onPrepareForSleep(bool sleeping);
    void onTrayMessageClicked();

private:
    void scheduleNext(const QDateTime& now);
    void watchClock();
    void showElsewhere(const QList<reminders::DueReminder>& reminders, bool missed);
    void showInTray(const QList<reminders::DueReminder>& reminders, bool missed);
    void showWindow(const QList<reminders::DueReminder>& reminders, bool missed);
    void open(const QList<reminders::DueReminder>& reminders);
    void snooze(const QList<reminders::DueReminder>& reminders);
    void dismiss(const QList<reminders::DueReminder>& reminders);

    Clock m_clock;
    std::unique_ptr<exchange::DiaryFile> m_file;
    std::unique_ptr<reminders::ReminderQueue> m_queue;
    std::unique_ptr<reminders::NotificationDelivery> m_delivery;
    std::unique_ptr<reminders::ReminderNotifier> m_notifier;
    bool m_running = false;
    QTimer m_timer;
    // Looks at the wall clock against the time the program ran since the last look.
    QTimer m_clockWatch;
    QDateTime m_lastLook;
    QElapsedTimer m_sinceLastLook;
    // When the reminders snoozed here come again.
    QList<QDateTime> m_snoozedUntil;
    QPointer<QSystemTrayIcon> m_tray;
    QSystemTrayIcon* m_ownTray = nullptr;
    QList<reminders::DueReminder> m_trayShows;
    QList<QPointer<frmReminder>> m_windows;
};

} // namespace qm::reminderwindow
