// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backup/BackupResult.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qm::backup
{

struct RotationPolicy {
    // The backups of one database that are kept; older ones are deleted.
    int keep = 10;
    // The time the new backup is named after; the clock when not set.
    QDateTime now;
    // Where backups go when the database's own folder takes none; the user's data folder
    // (QStandardPaths::AppDataLocation) with "Backups" below it when empty.
    QString fallbackFolder;
};

// A backup of a database into the folder "Backups" beside it, named
// "<name>-yyyyMMdd-HHmmsszzz.mdb" so that the names sort by time; then all but the newest
// policy.keep backups of that database are deleted. When the database's folder takes no
// backup folder (not writable), the backups go to policy.fallbackFolder, in a folder of their
// own for each database ("<name>-<8 hex digits of its path>").
BackupResult makeRotatingBackup(const QString& databasePath, const RotationPolicy& policy = {});

// The folder the backups of a database go to (made when missing), or nothing when neither the
// folder beside it nor the fallback takes files.
QString backupFolderFor(const QString& databasePath, const RotationPolicy& policy = {});

// The backups of a database in a folder, oldest first. Only names of the rotation's own form
// count; other files are never touched.
QStringList rotatedBackups(const QString& folder, const QString& databasePath);

} // namespace qm::backup
