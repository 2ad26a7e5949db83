// SPDX-License-Identifier: GPL-3.0-or-later
#include "syncstate/LocalChanges.h"

#include "store/Connection.h"
#include "syncstate/DiaryResources.h"

#include <QHash>
#include <QSet>

namespace qm::syncstate
{

LocalChanges findLocalChanges(const QList<DiaryResource>& resources,
                              const QList<SyncItemState>& states)
{
    // States are indexed by UID. If two states share a UID, the later one replaces the earlier.
    QHash<QString, const SyncItemState*> byUid;
    for (const SyncItemState& state : states)
        byUid.insert(state.uid, &state);
    LocalChanges changes;
    QSet<QString> held;
    // A resource with no state counts as added. A different hash counts as changed. An equal hash
    // counts as nothing.
    for (const DiaryResource& resource : resources) {
        held.insert(resource.uid);
        const SyncItemState* state = byUid.value(resource.uid);
        if (!state)
            changes.added.append(resource);
        else if (state->hash != resource.hash)
            changes.changed.append(resource);
    }
    // States whose UID none of the resources has count as gone.
    for (const SyncItemState& state : states) {
        if (!held.contains(state.uid))
            changes.gone.append(state);
    }
    return changes;
}

LocalChanges findLocalChanges(const QString& diaryPath, const ResourceOptions& options)
{
    QList<SyncItemState> states;
    {
        // The connection lives only inside this block, so it is released before diaryResources
        // exports the same file.
        auto connection = store::Connection::open(diaryPath, {true, false});
        states = SyncState(*connection).items();
    }
    return findLocalChanges(diaryResources(diaryPath, options), states);
}

} // namespace qm::syncstate
