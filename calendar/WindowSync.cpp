// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/WindowSync.h"

#include "calendar/DayNotes.h"
#include "calendar/StatusLineAccessible.h"
#include "calendar/frmCalendar.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/Platform.h"
#include "dayview/DayAppointments.h"
#include "store/Connection.h"
#include "store/StoreError.h"
#include "sync/SyncRunner.h"
#include "syncstate/SyncState.h"
#include "syncwindow/frmSync.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

namespace
{

// How long after a stored change the sync runs: changes made one after another go together.
constexpr int kChangeDelayMs = 3000;
constexpr int kIntervalMs = 5 * 60 * 1000;
// How long the window waits for the last sync when it goes.
constexpr int kClosingWaitMs = 5000;

} // namespace

WindowSync::WindowSync(frmCalendar& window)
    : QObject(&window), w(window), m_options(std::make_unique<sync::SyncOptions>()),
      m_changeTimer(new QTimer(this)), m_intervalTimer(new QTimer(this))
{
    QMenu* menu = w.mnuFile;
    menu->addSeparator();
    actSyncSetup = menu->addAction(tr("S&ync\u2026"));
    actSyncSetup->setObjectName(u"actSyncSetup"_s);
    actSyncSetup->setStatusTip(tr("Keep this diary in step with a calendar on a CalDAV server"));
    actSyncNow = menu->addAction(tr("Sync &Now"));
    actSyncNow->setObjectName(u"actSyncNow"_s);
    actSyncNow->setStatusTip(tr("Send the diary's changes to its calendar server and bring in "
                                "the server's"));
    actSyncNow->setShortcut(QKeySequence(Qt::Key_F5));
    // The key works wherever the focus is in the window.
    w.addAction(actSyncNow);
    actSyncNow->setEnabled(false);
    actSyncSetup->setEnabled(false);
    connect(actSyncSetup, &QAction::triggered, this, &WindowSync::showSetup);
    connect(actSyncNow, &QAction::triggered, this, &WindowSync::syncNow);

    m_changeTimer->setSingleShot(true);
    m_changeTimer->setInterval(kChangeDelayMs);
    m_intervalTimer->setInterval(kIntervalMs);
    connect(m_changeTimer, &QTimer::timeout, this, [this] {
        if (m_runner)
            m_runner->request();
    });
    connect(m_intervalTimer, &QTimer::timeout, this, [this] {
        if (m_runner)
            m_runner->request();
    });

    connect(&w, &frmCalendar::noteStored, this, &WindowSync::changeStored);
    connect(&w, &frmCalendar::categoriesStored, this, &WindowSync::changeStored);
    connect(&w, &frmCalendar::appointmentStored, this, &WindowSync::changeStored);
    connect(&w, &frmCalendar::appointmentDeleted, this, &WindowSync::changeStored);
    // An import, a large undo, another program's change: all go to the server too; what a sync
    // itself brought does not.
    connect(&w, &frmCalendar::changedElsewhere, this, [this] {
        if (!m_applying)
            changeStored();
    });
}

// The program's end (Exit Quillmere) lets the window go without unloading it: the run under way
// is waited for, then a last one runs with the account the previous run read (the keychain is not
// asked while the window is being destroyed), a few seconds in all; what was not sent goes with
// the next sync.
WindowSync::~WindowSync()
{
    if (!m_closing)
        finishRuns(true, false);
}

void WindowSync::setChangeDelay(int msecs)
{
    m_changeTimer->setInterval(msecs);
}

void WindowSync::setInterval(int msecs)
{
    m_intervalTimer->setInterval(msecs);
    if (m_intervalTimer->isActive())
        m_intervalTimer->start();
}

void WindowSync::setOptions(const sync::SyncOptions& options)
{
    *m_options = options;
    if (m_runner)
        m_runner->setOptions(options);
}

void WindowSync::fileOpened(const QString& path)
{
    m_path = path;
    actSyncSetup->setEnabled(true);
    readAccount();
    if (m_runner)
        w.installEventFilter(this);
}

bool WindowSync::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &w && event->type() == QEvent::Paint) {
        w.removeEventFilter(this);
        // After the paint this event is for has reached the screen.
        QTimer::singleShot(0, this, [this] {
            if (m_runner && !m_closing)
                m_runner->request();
        });
    }
    return QObject::eventFilter(watched, event);
}

void WindowSync::readAccount()
{
    std::optional<syncstate::SyncAccount> account;
    try {
        auto file = store::Connection::open(m_path, {true, false});
        account = syncstate::SyncState(*file).account();
    } catch (const store::StoreError&) {
        // A diary whose account cannot be read does not sync; the window shows the failure of
        // the file in its own way.
    }
    if (!account) {
        m_changeTimer->stop();
        m_intervalTimer->stop();
        delete m_runner;
        m_runner = nullptr;
        if (m_status) {
            w.statusLine->removeWidget(m_status);
            delete m_status;
            m_status = nullptr;
        }
        actSyncNow->setEnabled(false);
        return;
    }
    if (!m_runner) {
        m_runner = new sync::SyncRunner(m_path, this);
        m_runner->setOptions(*m_options);
        connect(m_runner, &sync::SyncRunner::finished, this, &WindowSync::finished);
        m_status = new QLabel;
        m_status->setObjectName(u"lblSync"_s);
        m_status->setContentsMargins(4, 0, 6, 0);
        // The line takes the room the counts leave and never widens the window: what does not
        // fit is cut off, and the whole line is its tooltip.
        m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        w.statusLine->addPermanentWidget(m_status, 1);
    }
    showStatus(
        account->lastRun.isValid()
            ? tr("Last synced %1.")
                  .arg(QLocale().toString(account->lastRun.toLocalTime(), QLocale::ShortFormat))
            : tr("Not synced yet."));
    actSyncNow->setEnabled(true);
    m_intervalTimer->start();
}

void WindowSync::showStatus(const QString& text)
{
    m_status->setText(text);
    m_status->setToolTip(text);
}

void WindowSync::changeStored()
{
    if (m_runner && !m_closing)
        m_changeTimer->start();
}

void WindowSync::syncNow()
{
    if (!m_runner || m_closing)
        return;
    // What the user typed goes with it.
    w.Form_StorePending();
    m_changeTimer->stop();
    m_runner->request();
    showStatus(tr("Syncing\u2026"));
}

void WindowSync::showSetup()
{
    if (m_path.isEmpty() || m_closing)
        return;
    auto* dialog = new syncwindow::frmSync(m_path, &w);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &syncwindow::frmSync::accountChanged, this, [this] {
        readAccount();
        if (m_runner)
            m_runner->request();
    });
    dialog->open();
}

void WindowSync::windowClosing()
{
    finishRuns(true);
}

void WindowSync::finishRuns(bool lastRun, bool readAccount)
{
    m_closing = true;
    m_changeTimer->stop();
    m_intervalTimer->stop();
    if (!m_runner)
        return;
    m_runner->dropPending();
    QElapsedTimer waited;
    waited.start();
    bool idle = m_runner->waitForIdle(kClosingWaitMs);
    if (idle && lastRun) {
        if (readAccount)
            m_runner->request();
        else
            m_runner->requestLast();
        idle = m_runner->waitForIdle(int(qMax<qint64>(0, kClosingWaitMs - waited.elapsed())));
    }
    if (!idle) {
        // The run under way ends on its own; what it did not send goes next time. The runner
        // outlives the window until then.
        disconnect(m_runner, nullptr, this, nullptr);
        m_runner->setParent(nullptr);
        connect(m_runner, &sync::SyncRunner::finished, m_runner, &QObject::deleteLater);
        m_runner = nullptr;
    }
}

void WindowSync::finished(const sync::SyncOutcome& outcome)
{
    if (m_closing || !m_status)
        return;
    const QString time = QLocale().toString(outcome.finishedAt.time(), QLocale::ShortFormat);
    const bool arrived = outcome.ok && (outcome.report.received + outcome.report.removedHere > 0 ||
                                        !outcome.report.merged.isEmpty());
    showArrived(arrived);
    if (!outcome.ok) {
        const QString line = tr("Sync failed at %1: %2").arg(time, outcome.failure);
        showStatus(line);
        StatusLineAccessible::announce(w.statusLine);
        m_status->setToolTip(outcome.failure);
        // The same failure again (the server still away) is not told again.
        if (outcome.failure != m_lastFailure) {
            m_lastFailure = outcome.failure;
            QString text = tr("The diary could not be synced: %1").arg(outcome.failure);
            if (outcome.kind == sync::DavFailure::Kind::UntrustedCertificate ||
                outcome.kind == sync::DavFailure::Kind::Authentication)
                text += u"\n\n"_s + tr("File \u2192 Sync\u2026 sets the account up again.");
            platform().MsgBox(text, kMbOkStop, tr("Sync"));
        }
        return;
    }
    const sync::SyncReport& report = outcome.report;
    QString line = tr("Synced at %1: %2.").arg(time, report.counts());
    if (!m_lastFailure.isEmpty())
        line = tr("Sync works again.") + u' ' + line;
    m_lastFailure.clear();
    showStatus(line);
    StatusLineAccessible::announce(w.statusLine);
    m_status->setToolTip(report.summary());
    if (!report.merged.isEmpty())
        platform().MsgBox(tr("Some items were changed both here and on the server since the "
                             "last sync. Nothing was lost:") +
                              u"\n\n"_s + report.merged.join(u'\n'),
                          kMbOkInformation, tr("Sync"));
}

void WindowSync::showArrived(bool itemsArrived)
{
    m_applying = true;
    // Painted again as after another program's change (categories, marks, lines, counts,
    // search), when the file changed: even a run that brought nothing kept its state in it, which
    // is no change of the user's.
    w.Form_Activate();
    if (itemsArrived) {
        // The note being typed stays; otherwise the editor shows the note as the diary now
        // holds it.
        if (!w.notes().hasUnstoredText())
            w.notes().rereadDay();
        if (w.isDayTab() && !w.SSDay1->isEditing())
            w.appointments().reloadShownDay(QString());
    }
    m_applying = false;
}

} // namespace qm::calendar
