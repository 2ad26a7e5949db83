// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/DavFailure.h"
#include "sync/SyncSession.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <condition_variable>
#include <mutex>
#include <optional>

class QThread;

namespace qm::sync
{

// How one sync run of a diary ended.
struct SyncOutcome {
    bool ok = false;
    SyncReport report; // when ok
    // Why the run failed, for the user (never with the password in it).
    QString failure;
    // The server's failure, when the run failed at the server or the network.
    std::optional<DavFailure::Kind> kind;
    // The fingerprint of a certificate nobody trusts yet (UntrustedCertificate).
    QByteArray certificateSha256;
    QDateTime finishedAt;
};

// Runs the sync of one diary file off the window's thread, one run at a time: a run asked for
// while one is under way is remembered and follows it (however many were asked for, one). Each
// run reads the diary's account and takes the password from the desktop's keychain on the
// runner's own thread (the keychain's jobs belong to the thread of the application), then runs a
// SyncSession on a thread of its own, with what the user trusts from the settings
// (TrustedCertificates). The password is held only for the run. finished() arrives on the
// runner's own thread, queued. No widgets here.
class SyncRunner : public QObject
{
    Q_OBJECT
public:
    explicit SyncRunner(QString diaryPath, QObject* parent = nullptr);
    // Waits for the run under way, if any; a run asked for and not begun is dropped.
    ~SyncRunner() override;
    SyncRunner(const SyncRunner&) = delete;
    SyncRunner& operator=(const SyncRunner&) = delete;

    void setOptions(const SyncOptions& options) { m_options = options; }

    // Asks for a run: at once when none is under way, otherwise after the one that is.
    void request();
    // A run is under way or asked for.
    bool isBusy() const;
    // Waits (without running events) until the run under way has ended, for msecs at most;
    // false when it still runs.
    bool waitForIdle(int msecs);
    // Drops a run asked for and not begun; the one under way ends as it would.
    void dropPending();
    // A last run as the program ends, with the account the previous run used: the keychain is
    // not asked again while the windows go. None when no run has read the account yet.
    void requestLast();

    // The diary's account as the server is asked with it (password, trusted certificate);
    // nothing, with the reason in failure, when there is no account or no password.
    static std::optional<DavAccount> accountOf(const QString& diaryPath, QString& failure);
    // The network part of a run, on the caller's thread.
    static SyncOutcome run(const QString& diaryPath, const DavAccount& account,
                           const SyncOptions& options);

Q_SIGNALS:
    void finished(const qm::sync::SyncOutcome& outcome);

private:
    void start(bool readAccount = true);
    bool running() const;
    void ended(const SyncOutcome& outcome);

    QString m_diaryPath;
    SyncOptions m_options;
    QThread* m_thread = nullptr;
    QObject* m_worker = nullptr; // lives in m_thread
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    bool m_busy = false;    // a run is under way on the thread; under the mutex
    bool m_pending = false; // a run follows the one under way
    // The account (with its password) the last run read, held in memory only while the runner
    // lives.
    std::optional<DavAccount> m_account;
};

} // namespace qm::sync

Q_DECLARE_METATYPE(qm::sync::SyncOutcome)
