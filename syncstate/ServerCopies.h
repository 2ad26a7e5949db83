// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "syncstate/DiaryResource.h"
#include "syncstate/DiaryResources.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace qm::syncstate
{

struct ServerCopyOptions {
    // The zone whose wall clock the diary keeps; the system's local time when not set.
    std::optional<QTimeZone> localZone = std::nullopt;
    // A resource larger than this is refused: it is outside text, read whole into memory.
    qint64 maxBodyBytes = 1024 * 1024;
    // The day the diary takes for today (the window of a repeating event's occurrences); the
    // system's date when not set.
    std::optional<QDate> today = std::nullopt;
    // The clock that keys an appointment the diary keeps beside the server's version; the
    // system's clock when not set.
    QDateTime now;
};

// What became of one resource or deletion from the server.
struct ServerCopyResult {
    enum class Outcome {
        Applied,   // the diary now holds the server's version (or no longer the item)
        Unchanged, // the diary held that version already, or the deletion named no item
        Conflict,  // both sides changed the item: both versions are kept, see message
        KeptLocal, // deleted on the server but changed in the diary: kept, to go out as new
        Failed,    // nothing changed: see message
    };
    Outcome outcome = Outcome::Failed;
    QString uid;
    QString message; // for the user, for Conflict, KeptLocal and Failed
    // Conflict: the UID under which the diary's own version of an appointment was kept (a new
    // one, with no state: it goes out as new).
    QString keptAsUid;
};

// Applies what the server holds to a diary, item by item. Each resource replaces what its UID
// produced in the diary: a day's note and category (note-…@quillmere), an appointment
// (appointment-…@quillmere), an event or journal entry from elsewhere (any other UID, through the
// import, which replaces it when the server's copy is a later version). Where the diary did not
// change the item since the last sync, the server's copy is taken; where both sides did, no word
// is lost:
//  - a note keeps both texts, the server's first, then the diary's; the day's category is the
//    server's when it gives one, else the diary's;
//  - an appointment takes the server's version under its UID, and the diary's version is kept
//    as a new appointment (a new key, so it goes out as new);
//  - an event from elsewhere keeps the diary's changed appointment beside the server's version;
//  - an item the diary deleted and the server changed comes back; an item the server deleted
//    and the diary changed stays, with its state dropped so that it goes out as new.
// Each item's change and its state are written in one transaction, so a sync that stops midway
// leaves the diary consistent; the hash of the diary's own resource for it follows in a second
// one (until then the item looks changed and is sent again, which loses nothing).
// Not thread-safe; one per sync run. The diary must have a sync account (SyncState).
class ServerCopies
{
public:
    ServerCopies(QString diaryPath, ServerCopyOptions options = {});

    // A resource the server sent (its body untrusted: bounded, and one that does not read as a
    // calendar of one UID changes nothing).
    ServerCopyResult apply(const FetchedResource& resource);
    // The resource at href is gone from the server.
    ServerCopyResult applyDeletion(const QString& href);

private:
    const DiaryResource* local(const QString& uid);
    void refreshLocal(const QString& uid, std::optional<exchange::DayRange> days);
    ResourceOptions resourceOptions() const;
    QDateTime now() const;

    QString m_diaryPath;
    ServerCopyOptions m_options;
    std::optional<QHash<QString, DiaryResource>> m_local;
};

} // namespace qm::syncstate
