// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/MemberEtag.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::sync
{

// What changed in a calendar since a sync token: members added or changed (with their new
// ETags), members removed, and the token that stands for the calendar as it is now. When
// truncated, the server gave only part of the changes: ask again with the new token.
struct SyncChanges {
    QList<MemberEtag> changed;
    QStringList removed;
    QString token;
    bool truncated = false;
};

} // namespace qm::sync
