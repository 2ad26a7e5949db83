// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "syncstate/DiaryResource.h"
#include "syncstate/DiaryResources.h"
#include "syncstate/SyncState.h"

#include <QList>

namespace qm::syncstate
{

// What the diary changed since the last sync, whoever changed it (the window, an import, another
// program writing the file): found by comparing each item's resource with the state.
struct LocalChanges {
    QList<DiaryResource> added;   // no state yet: to be sent as new (If-None-Match: *)
    QList<DiaryResource> changed; // its hash differs from the one last sent or received
    QList<SyncItemState> gone;    // a state whose UID the diary holds no more: to be deleted
    bool isEmpty() const { return added.isEmpty() && changed.isEmpty() && gone.isEmpty(); }
};

LocalChanges findLocalChanges(const QList<DiaryResource>& resources,
                              const QList<SyncItemState>& states);

// The same for a diary file: its resources against its state.
LocalChanges findLocalChanges(const QString& diaryPath, const ResourceOptions& options = {});

} // namespace qm::syncstate
