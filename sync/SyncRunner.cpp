// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/SyncRunner.h"

#include "credentials/PasswordStore.h"
#include "store/Connection.h"
#include "store/StoreError.h"
#include "sync/TrustedCertificates.h"
#include "syncstate/SyncFailure.h"
#include "syncstate/SyncState.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <chrono>
#include <exception>

using namespace Qt::StringLiterals;

namespace qm::sync
{

SyncRunner::SyncRunner(QString diaryPath, QObject* parent)
    : QObject(parent), m_diaryPath(std::move(diaryPath)), m_thread(new QThread),
      m_worker(new QObject)
{
    // The outcome is sent queued, through finished() and the queued calls to ended(), so its type
    // must be registered before the first run.
    qRegisterMetaType<SyncOutcome>();
    m_thread->setObjectName(u"syncRunner"_s);
    // The worker is moved before the thread starts. Every run is queued to it, so runs execute one
    // after another on m_thread and never overlap.
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

// The pending flag is cleared first. quit() then stops the thread's event loop once the call under
// way returns, and wait() blocks until it does. Only after that is the worker, which lives in that
// thread, deleted.
SyncRunner::~SyncRunner()
{
    dropPending();
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
}

// m_pending is read and written without the mutex, only on the runner's own thread. Many requests
// during one run therefore collapse into one follow-up.
void SyncRunner::request()
{
    if (running()) {
        m_pending = true;
        return;
    }
    start();
}

bool SyncRunner::running() const
{
    const std::lock_guard lock(m_mutex);
    return m_busy;
}

bool SyncRunner::isBusy() const
{
    const std::lock_guard lock(m_mutex);
    return m_busy || m_pending;
}

// The predicate is checked first, so this returns true at once when no run is under way. It is
// checked again on each wake-up that the worker's notify_all() causes.
bool SyncRunner::waitForIdle(int msecs)
{
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(msecs), [this] { return !m_busy; });
}

void SyncRunner::dropPending()
{
    m_pending = false;
}

// start(false) reuses m_account, so the keychain is not read again. Nothing starts when a run is
// under way or when the last account read failed, since start() stores a failed read as nothing
// too.
void SyncRunner::requestLast()
{
    if (!running() && m_account)
        start(false);
}

void SyncRunner::start(bool readAccount)
{
    QString failure;
    const std::optional<DavAccount> account =
        readAccount ? accountOf(m_diaryPath, failure) : m_account;
    m_account = account;
    if (!account) {
        SyncOutcome outcome;
        outcome.failure = failure;
        outcome.finishedAt = QDateTime::currentDateTime();
        // A failure before any network work is still reported asynchronously, like the end of a
        // real run.
        QMetaObject::invokeMethod(
            this, [this, outcome] { ended(outcome); }, Qt::QueuedConnection);
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        // m_busy is set before queueing, so a request() arriving meanwhile becomes pending instead
        // of starting a second run.
        m_busy = true;
    }
    QMetaObject::invokeMethod(
        m_worker,
        [this, account = *account, options = m_options] {
            const SyncOutcome outcome = run(m_diaryPath, account, options);
            {
                const std::lock_guard lock(m_mutex);
                // m_busy is cleared before ended() is queued. That way running() is false when
                // ended() checks for a pending run, and waitForIdle() wakes up.
                m_busy = false;
            }
            m_idle.notify_all();
            // Queued to the runner's thread; one still pending when the runner goes is dropped
            // with it.
            QMetaObject::invokeMethod(
                this, [this, outcome] { ended(outcome); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void SyncRunner::ended(const SyncOutcome& outcome)
{
    Q_EMIT finished(outcome);
    // This is checked after the signal because a slot of finished() may call request() or
    // dropPending().
    if (m_pending && !running()) {
        m_pending = false;
        start();
    }
}

std::optional<DavAccount> SyncRunner::accountOf(const QString& diaryPath, QString& failure)
{
    try {
        std::optional<syncstate::SyncAccount> account;
        {
            // The connection is opened in a scope of its own, so it is closed before the keychain
            // is asked.
            auto file = store::Connection::open(diaryPath, {true, false});
            account = syncstate::SyncState(*file).account();
        }
        if (!account) {
            failure = QCoreApplication::translate("Sync", "The diary has no sync account.");
            return std::nullopt;
        }
        credentials::PasswordStore::Failure keychain;
        const std::optional<QString> password =
            credentials::PasswordStore::read(account->serverUrl, account->userName, &keychain);
        if (!password) {
            // An empty reason means the keychain holds no password; a non-empty one means the read
            // itself failed.
            failure =
                keychain.reason.isEmpty()
                    ? QCoreApplication::translate(
                          "Sync", "No password for the sync account is kept in the "
                                  "keychain: enter it again in File \u2192 Sync\u2026.")
                    : QCoreApplication::translate("Sync", "The keychain could not be read: %1")
                          .arg(keychain.reason);
            return std::nullopt;
        }
        DavAccount dav{QUrl(account->serverUrl), account->userName, *password, {}, false};
        TrustedCertificates::applyTo(dav);
        return dav;
    } catch (const store::StoreError& error) {
        failure = QCoreApplication::translate("Sync", "The diary could not be read: %1")
                      .arg(error.text());
    }
    return std::nullopt;
}

SyncOutcome SyncRunner::run(const QString& diaryPath, const DavAccount& account,
                            const SyncOptions& options)
{
    SyncOutcome outcome;
    // Each exception kind becomes the failure text. Only a DavFailure also carries a kind and a
    // certificate fingerprint.
    try {
        outcome.report = SyncSession(diaryPath, account, options).run();
        outcome.ok = true;
    } catch (const DavFailure& failure) {
        outcome.failure = failure.text();
        outcome.kind = failure.kind();
        outcome.certificateSha256 = failure.certificateSha256();
    } catch (const syncstate::SyncFailure& failure) {
        outcome.failure = failure.text();
    } catch (const store::StoreError& error) {
        outcome.failure =
            QCoreApplication::translate("Sync", "The diary could not be read or written: %1")
                .arg(error.text());
    } catch (const std::exception& error) {
        // Nothing may escape the runner's thread.
        outcome.failure = QString::fromLocal8Bit(error.what());
    }
    // finishedAt is set on every path, success or failure.
    outcome.finishedAt = QDateTime::currentDateTime();
    return outcome;
}

} // namespace qm::sync
