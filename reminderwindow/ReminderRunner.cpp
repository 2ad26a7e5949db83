// SPDX-License-Identifier: GPL-3.0-or-later
#include "reminderwindow/ReminderRunner.h"

#include "exchange/DiaryFile.h"
#include "reminders/NotificationDelivery.h"
#include "reminders/ReminderNotifier.h"
#include "reminders/ReminderQueue.h"
#include "reminderwindow/frmReminder.h"
#include "store/StoreError.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimeZone>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace qm::reminderwindow
{

using reminders::DueReminder;
using reminders::ReminderDelivery;

namespace
{

// How often the wall clock is compared with the time the program ran.
constexpr int kClockWatchMs = 1000;
// A look comes this long after the moment it is for, so that the moment has passed.
constexpr int kAfterDueMs = 250;

} // namespace

// Members are built in the order the header declares them: the diary file first, then the queue
// over it, the delivery on the bus, and the notifier over queue and delivery. Each one is given a
// reference to one made before it. The notifier reads time through m_clock, so a test clock
// reaches it too. Nothing looks until start().
ReminderRunner::ReminderRunner(const QString& path, QDBusConnection bus, Clock clock,
                               QObject* parent)
    : QObject(parent), m_clock(std::move(clock)),
      m_file(std::make_unique<exchange::DiaryFile>(path, false)),
      m_queue(std::make_unique<reminders::ReminderQueue>(*m_file, QTimeZone::systemTimeZone())),
      m_delivery(std::make_unique<reminders::NotificationDelivery>(std::move(bus))),
      m_notifier(std::make_unique<reminders::ReminderNotifier>(*m_queue, *m_delivery,
                                                               [this] { return m_clock(); }))
{
    // Single shot: scheduleNext sets each next look itself. A precise timer keeps the look close
    // to the due moment plus kAfterDueMs.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ReminderRunner::look);
    m_clockWatch.setInterval(kClockWatchMs);
    connect(&m_clockWatch, &QTimer::timeout, this, &ReminderRunner::watchClock);
    connect(m_notifier.get(), &reminders::ReminderNotifier::openAppointment, this,
            &ReminderRunner::openAppointment);
    // A snooze from a notification only records when the reminders come back, so that a look is
    // timed for that moment. Without a running timer the moment is still kept for later.
    connect(m_delivery.get(), &ReminderDelivery::snoozeRequested, this, [this] {
        const QDateTime now = m_clock();
        m_snoozedUntil.append(now.addSecs(reminders::ReminderQueue::kSnoozeSeconds));
        if (m_running)
            scheduleNext(now);
    });
    connect(m_delivery.get(), &ReminderDelivery::notDelivered, this,
            [this](const DueReminder& reminder) { showElsewhere({reminder}, false); });
    connect(m_delivery.get(), &ReminderDelivery::missedNotDelivered, this,
            [this](const QList<DueReminder>& missed) { showElsewhere(missed, true); });
    // The machine waking is told by the login manager, where there is one.
    QDBusConnection::systemBus().connect(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
                                         u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s,
                                         this, SLOT(onPrepareForSleep(bool)));
}

ReminderRunner::~ReminderRunner()
{
    // A window that closed has deleted itself and its QPointer is null; deleting null does
    // nothing. Only the icon made here is deleted, not one the caller set.
    for (const QPointer<frmReminder>& window : std::as_const(m_windows))
        delete window.data();
    delete m_ownTray;
}

void ReminderRunner::start()
{
    if (m_running)
        return;
    m_running = true;
    m_clockWatch.start();
    // The first look also sets the timer, through scheduleNext.
    look();
}

void ReminderRunner::look()
{
    if (!m_running)
        return;
    try {
        // The try covers only the check: scheduleNext runs after an error too, so the timer is set
        // again in every case.
        m_notifier->check();
    } catch (const store::StoreError&) {
        // The diary is busy or gone for now: the next look tries again.
    }
    scheduleNext(m_clock());
}

void ReminderRunner::scheduleNext(const QDateTime& now)
{
    qint64 wait = kLongestWaitMs;
    try {
        // The range starts one millisecond after now, so a reminder due exactly now (just handed
        // out) is not taken as the next one. Example: the next reminder is due in 10 000 ms, so
        // the timer is set to 10 250.
        const QList<DueReminder> next =
            m_queue->schedule().due(now.addMSecs(1), now.addMSecs(kLongestWaitMs)).reminders;
        if (!next.isEmpty())
            wait = now.msecsTo(next.first().due);
    } catch (const store::StoreError&) {
    }
    // Snoozes already past are dropped; each one still to come can only shorten the wait.
    m_snoozedUntil.removeIf([&now](const QDateTime& until) { return until < now; });
    for (const QDateTime& until : std::as_const(m_snoozedUntil))
        wait = std::min(wait, now.msecsTo(until));
    // The timer gets the wait plus 250 ms, held between 250 ms and a minute. A wait of 0 or less
    // gives 250; a wait of 90 000 gives 60 000.
    m_timer.start(int(std::clamp<qint64>(wait + kAfterDueMs, kAfterDueMs, kLongestWaitMs)));
    // The wall-clock time and the monotonic timer are started together: watchClock compares the
    // two.
    m_lastLook = now;
    m_sinceLastLook.start();
}

int ReminderRunner::nextLookIn() const
{
    return m_running ? m_timer.remainingTime() : -1;
}

void ReminderRunner::watchClock()
{
    if (!m_lastLook.isValid())
        return;
    // Example: the last look was at 10:00:00 and 5 s have run since, but the wall clock reads
    // 10:20:05. It is 1 200 000 ms ahead of the expected 10:00:05, more than kSleptMs, so a look
    // comes now. A clock set back gives a negative difference and no look.
    const QDateTime expected = m_lastLook.addMSecs(m_sinceLastLook.elapsed());
    if (expected.msecsTo(m_clock()) > kSleptMs)
        look();
}

void ReminderRunner::onPrepareForSleep(bool sleeping)
{
    // The signal comes with true before sleep and false on waking; only waking looks.
    if (!sleeping)
        look();
}

QList<frmReminder*> ReminderRunner::reminderWindows() const
{
    QList<frmReminder*> windows;
    for (const QPointer<frmReminder>& window : m_windows)
        if (window && window->isVisible())
            windows.append(window.data());
    return windows;
}

void ReminderRunner::showElsewhere(const QList<DueReminder>& reminders, bool missed)
{
    // A tray message needs both a tray and message support; otherwise a window shows the
    // reminders.
    if (QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages())
        showInTray(reminders, missed);
    else
        showWindow(reminders, missed);
}

void ReminderRunner::showInTray(const QList<DueReminder>& reminders, bool missed)
{
    // m_tray is a QPointer: a caller's icon that was deleted reads as null and the program's own
    // icon takes its place. That icon is made once and kept.
    if (!m_tray) {
        if (!m_ownTray) {
            m_ownTray = new QSystemTrayIcon(QApplication::windowIcon());
            m_ownTray->setToolTip(tr("Quillmere reminders"));
        }
        m_tray = m_ownTray;
    }
    // Called for each message, so UniqueConnection keeps it to one connection per icon.
    connect(m_tray, &QSystemTrayIcon::messageClicked, this, &ReminderRunner::onTrayMessageClicked,
            Qt::UniqueConnection);
    // Only the reminders of the latest message are kept, and a click opens those.
    m_trayShows = reminders;
    m_tray->show();
    // One reminder that was not missed gets its own title and body; two or more, or any that were
    // missed, get the group's.
    const bool group = missed || reminders.size() != 1;
    m_tray->showMessage(group ? ReminderDelivery::missedTitle(reminders)
                              : ReminderDelivery::title(reminders.first()),
                        group ? ReminderDelivery::missedBody(reminders)
                              : ReminderDelivery::body(reminders.first()));
}

void ReminderRunner::onTrayMessageClicked()
{
    // The list is emptied as it is taken, so a second click on the same message opens nothing.
    open(std::exchange(m_trayShows, {}));
}

void ReminderRunner::showWindow(const QList<DueReminder>& reminders, bool missed)
{
    auto* window = new frmReminder(reminders, missed);
    connect(window, &frmReminder::openClicked, this, &ReminderRunner::open);
    connect(window, &frmReminder::snoozeClicked, this, &ReminderRunner::snooze);
    connect(window, &frmReminder::dismissClicked, this, &ReminderRunner::dismiss);
    // Windows already closed are pruned here, so the list holds only live ones and the new one
    // comes last.
    m_windows.removeIf([](const QPointer<frmReminder>& gone) { return gone.isNull(); });
    m_windows.append(window);
    window->show();
}

void ReminderRunner::open(const QList<DueReminder>& reminders)
{
    if (reminders.isEmpty())
        return;
    // Every reminder is dismissed, but only the first one's appointment is asked for.
    dismiss(reminders);
    Q_EMIT openAppointment(reminders.first());
}

void ReminderRunner::snooze(const QList<DueReminder>& reminders)
{
    const QDateTime now = m_clock();
    // An error from the queue stops the loop, and the reminders after it are not snoozed. The
    // return moment is still recorded below.
    try {
        for (const DueReminder& reminder : reminders)
            m_queue->snooze(reminder, now);
    } catch (const store::StoreError&) {
    }
    m_snoozedUntil.append(now.addSecs(reminders::ReminderQueue::kSnoozeSeconds));
    if (m_running)
        scheduleNext(now);
}

void ReminderRunner::dismiss(const QList<DueReminder>& reminders)
{
    try {
        // As with snooze, the first error ends the loop for the rest.
        for (const DueReminder& reminder : reminders)
            m_queue->dismiss(reminder);
    } catch (const store::StoreError&) {
    }
}

} // namespace qm::reminderwindow
