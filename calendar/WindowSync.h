// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QAction;
class QLabel;
class QTimer;

namespace qm::sync
{
class SyncRunner;
struct SyncOutcome;
struct SyncOptions;
} // namespace qm::sync

namespace qm::calendar
{

class frmCalendar;

// The sync of the open diary with its calendar server, while the calendar window shows it:
// File → "Sync…" sets the account up (syncwindow/frmSync), File → "Sync Now" (F5) runs a sync.
//
// A diary with an account syncs once the window has painted, a few seconds after each change the
// window stored (a note, a category, an appointment, an undo or an import), every five minutes,
// on demand, and once more when the window goes (waiting a few seconds at most; what was not
// sent then goes with the next sync). Every run is made off the window's thread (SyncRunner), one
// at a time. A diary without an account never syncs and the window is as it was, but for the two
// menu items.
//
// What came in is shown as after another program's change: the categories, marks, lines and
// counts painted again, the shown day's note read again unless the user typed into it, the day
// view listed again unless an appointment is being edited. The status line tells when the last
// sync ran and what it did. Items kept twice because they changed on both sides are told once by
// a message; a failure is told once in the status line and by a message, not again while it keeps
// failing the same way; a success after a failure says so.
class WindowSync : public QObject
{
    Q_OBJECT
public:
    explicit WindowSync(frmCalendar& window);
    ~WindowSync() override;

    QAction* actSyncSetup = nullptr;
    QAction* actSyncNow = nullptr;

    // The window opened this file: with an account, it syncs after the window's first paint.
    void fileOpened(const QString& path);
    // The window goes: a last sync, waited for at most a few seconds.
    void windowClosing();

    void syncNow();
    void showSetup();

    bool hasAccount() const { return m_runner != nullptr; }
    // The runner of the open diary's sync; nullptr without an account.
    sync::SyncRunner* runner() const { return m_runner; }
    QLabel* statusLabel() const { return m_status; }

    // For tests: the wait after a change, the time between timed syncs, the options of each run.
    void setChangeDelay(int msecs);
    void setInterval(int msecs);
    void setOptions(const sync::SyncOptions& options);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads the diary's account and starts or stops syncing accordingly.
    void readAccount();
    // The status line's sync text, and the same as its tooltip.
    void showStatus(const QString& text);
    void changeStored();
    // Stops syncing for the window's end: waits for the run under way, and with lastRun makes
    // one more, all within a few seconds.
    void finishRuns(bool lastRun, bool readAccount = true);
    void finished(const sync::SyncOutcome& outcome);
    // Shows the diary as the run left it; with itemsArrived, the shown day is read again too.
    void showArrived(bool itemsArrived);

    frmCalendar& w;
    QString m_path;
    sync::SyncRunner* m_runner = nullptr; // a child; only while the diary has an account
    std::unique_ptr<sync::SyncOptions> m_options;
    QTimer* m_changeTimer = nullptr;
    QTimer* m_intervalTimer = nullptr;
    QLabel* m_status = nullptr; // in the status line, only while the diary has an account
    QString m_lastFailure;      // the failure told last; empty after a success
    bool m_applying = false;    // while what a sync brought is being shown
    bool m_closing = false;
};

} // namespace qm::calendar
