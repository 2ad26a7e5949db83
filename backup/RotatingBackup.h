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
    // Backups go into the folder "Backups" beside the database instead of the user's data
    // folder.
    bool besideDatabase = false;
    // The folder in which each database has a backup folder of its own; "quillmere/backups" in
    // the user's data folder ($XDG_DATA_HOME, ~/.local/share) when empty.
    QString dataFolder;
    // No new backup when the newest one holds the database's data as it is (SourceState, kept
    // beside the backups as "<name>.newest").
    bool skipWhenUnchanged = false;
};

// A backup of a database into its backup folder (backupFolderFor), named
// "<name>-yyyyMMdd-HHmmsszzz.mdb" so that the names sort by time; then all but the newest
// policy.keep backups of that database in that folder are deleted.
BackupResult makeRotatingBackup(const QString& databasePath, const RotationPolicy& policy = {});

// The folder the backups of a database go to (made when missing): its own folder in the data
// folder, "<name>-<8 hex digits of its path>"; or, with policy.besideDatabase, "Backups" beside
// it. Where the chosen place takes no files, the other one serves; nothing when neither does.
// Name and path are the file's own, symbolic links and ".." resolved, so that one database
// reached by two names keeps one folder and one set of backups.
QString backupFolderFor(const QString& databasePath, const RotationPolicy& policy = {});

// The backups of a database in a folder, oldest first. Only names of the rotation's own form
// count; other files are never touched.
QStringList rotatedBackups(const QString& folder, const QString& databasePath);

} // namespace qm::backup
