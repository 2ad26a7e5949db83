// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QString>

namespace qm::backup
{

// What a backup made, or why it made none.
struct BackupResult {
    bool ok = false;
    QString message;      // for the user: where the copy is, or the failure
    QString path;         // the copy, when ok
    bool skipped = false; // ok with no new copy: path is the newest backup, which holds the data
};

} // namespace qm::backup

Q_DECLARE_METATYPE(qm::backup::BackupResult)
