// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backup/BackupResult.h"

#include <QString>

namespace qm::backup
{

// Copies a database file with SQLite's online backup API: the copy is consistent even while the
// program writes to the file (it shows the file as of one committed transaction). The copy is
// written under a temporary name in the target's folder, checked, and only then renamed to the
// target, which it replaces whole; a failed copy leaves the target as it was and no file behind.
// The copy gives no one more access than the database gives them (SafeFileWriter).
// The source is opened through the store, so a file the program would refuse is refused here.
BackupResult copyDatabase(const QString& sourcePath, const QString& targetPath);

} // namespace qm::backup
