// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/OpeningBackup.h"

#include "backup/BackupRunner.h"
#include "calendar/frmCalendar.h"
#include "common/UserOptions.h"

#include <QEvent>
#include <QFileInfo>
#include <QStatusBar>
#include <QTimer>

namespace qm::calendar
{

namespace
{

// How long the failure of a backup is told in the status line.
constexpr int kStatusMilliseconds = 30000;

} // namespace

OpeningBackup::OpeningBackup(frmCalendar& window)
    : QObject(&window), w(window), m_runner(new backup::BackupRunner(this))
{
    connect(m_runner, &backup::BackupRunner::finished, this, &OpeningBackup::finished);
}

// The runner, a child, waits for a copy still running before it goes.
OpeningBackup::~OpeningBackup() = default;

void OpeningBackup::fileOpened(const QString& path)
{
    const QFileInfo file(path);
    // A file that cannot be written cannot be changed here either: its backups would only
    // repeat it.
    if (!file.isWritable() || !QFileInfo(file.absolutePath()).isWritable())
        return;
    m_path = path;
    w.installEventFilter(this);
}

bool OpeningBackup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &w && event->type() == QEvent::Paint) {
        w.removeEventFilter(this);
        // After the paint this event is for has reached the screen.
        QTimer::singleShot(0, this, &OpeningBackup::start);
    }
    return QObject::eventFilter(watched, event);
}

void OpeningBackup::start()
{
    backup::RotationPolicy policy;
    policy.besideDatabase = UserOptions::backupsBesideDiary();
    // A file opened again without a change since is in its newest backup already.
    policy.skipWhenUnchanged = true;
    m_runner->startRotatingBackup(m_path, policy);
}

void OpeningBackup::finished(const backup::BackupResult& result)
{
    if (!result.ok)
        w.statusLine->showMessage(result.message, kStatusMilliseconds);
}

} // namespace qm::calendar
