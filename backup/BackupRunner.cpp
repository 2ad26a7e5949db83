// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/BackupRunner.h"

#include "backup/DatabaseCopy.h"
#include "backup/RotatingBackup.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <exception>

using namespace Qt::StringLiterals;

namespace qm::backup
{

BackupRunner::BackupRunner(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<BackupResult>();
}

BackupRunner::~BackupRunner()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool BackupRunner::start(std::function<BackupResult()> job)
{
    if (isRunning())
        return false;
    if (m_thread.joinable())
        m_thread.join();
    std::promise<BackupResult> promise;
    m_result = promise.get_future().share();
    m_thread = std::thread([this, job = std::move(job), promise = std::move(promise)]() mutable {
        BackupResult result;
        try {
            result = job();
        } catch (const std::exception& error) {
            // Nothing may escape a thread; the copy's own failures come back as results.
            result.message = QCoreApplication::translate("Backup", "No backup was made: %1")
                                 .arg(QString::fromLocal8Bit(error.what()));
        }
        // The job counts as done before finished() arrives, so that a slot may start the next.
        promise.set_value(result);
        // Queued to the runner's thread; the destructor joins this thread first, and a queued
        // call still pending when the runner goes is dropped with it.
        QMetaObject::invokeMethod(
            this, [this, result] { Q_EMIT finished(result); }, Qt::QueuedConnection);
    });
    return true;
}

bool BackupRunner::startRotatingBackup(const QString& databasePath, const RotationPolicy& policy)
{
    return start([databasePath, policy] { return makeRotatingBackup(databasePath, policy); });
}

bool BackupRunner::startCopy(const QString& databasePath, const QString& targetPath)
{
    return start([databasePath, targetPath] { return copyDatabase(databasePath, targetPath); });
}

bool BackupRunner::isRunning() const
{
    return m_result.valid() &&
           m_result.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

BackupResult BackupRunner::wait()
{
    if (!m_result.valid())
        return {};
    BackupResult result = m_result.get();
    if (m_thread.joinable())
        m_thread.join();
    return result;
}

} // namespace qm::backup
