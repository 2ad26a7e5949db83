// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backup/BackupResult.h"
#include "backup/RotatingBackup.h"

#include <QObject>
#include <functional>
#include <future>
#include <thread>

namespace qm::backup
{

// Runs a backup off the user-interface thread, so that a copy of a big file never holds up a
// paint: the calendar window starts the backup of the file it opened after its first paint, and
// "Back Up Now…" runs the same way. finished() arrives on the runner's own thread.
class BackupRunner : public QObject
{
    Q_OBJECT
public:
    explicit BackupRunner(QObject* parent = nullptr);
    // Waits for a copy that is still running: a backup is never cut off half-written.
    ~BackupRunner() override;

    // Starts the job on a thread of its own; false (and nothing started) while one is running.
    bool start(std::function<BackupResult()> job);
    // The backup of the database into its rotating backup folder (RotatingBackup.h).
    bool startRotatingBackup(const QString& databasePath, const RotationPolicy& policy = {});
    // A copy of the database at a path the user chose.
    bool startCopy(const QString& databasePath, const QString& targetPath);

    bool isRunning() const;
    // Waits for the running job and gives its result (finished() is still emitted); the last
    // result when none is running.
    BackupResult wait();

Q_SIGNALS:
    void finished(const qm::backup::BackupResult& result);

private:
    std::thread m_thread;
    std::shared_future<BackupResult> m_result;
};

} // namespace qm::backup
