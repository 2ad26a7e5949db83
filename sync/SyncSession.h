// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/DavAccount.h"
#include "sync/DavLimits.h"
#include "syncstate/ServerCopies.h"

#include <QString>
#include <QStringList>

namespace qm::sync
{

// What one sync run did.
struct SyncReport {
    int sent = 0;         // new or changed items stored on the server
    int received = 0;     // items the server had new or changed, now in the diary
    int removedHere = 0;  // items the server no longer had, taken out of the diary
    int removedThere = 0; // items the diary no longer had, deleted on the server
    // Items changed on both sides and kept twice, or deleted on one and changed on the other:
    // the message of each, for the user.
    QStringList merged;
    // Items the server holds that the diary could not read (left as they are on the server).
    QStringList unreadable;
    // The calendar takes no journal entries: the diary's notes and categories stayed here.
    bool notesKeptHere = false;

    // One line for the user: "Sync: 3 items sent, 2 received, 1 merged.", with what could not
    // be read or sent.
    QString summary() const;
    // The counts alone: "3 items sent, 2 received, 1 merged".
    QString counts() const;
};

struct SyncOptions {
    syncstate::ServerCopyOptions copies;
    DavLimits limits;
    // The calendar used when the account names a server rather than a calendar: the one with
    // that name, made when the server has none.
    QString calendarName = QStringLiteral("Quillmere");
};

// One two-way sync of a diary file with the calendar of its sync account (SyncState), over the
// network: what changed on the server since the last run comes into the diary (each item in its
// own transaction with its state), then what changed in the diary since goes out, then the
// server's sync token is kept for next time. A change on both sides loses nothing (see
// ServerCopies). A run that fails midway leaves the diary consistent, and the next run goes on
// from there.
//
// Blocks for as long as the server takes: run it on a worker thread or without a window.
class SyncSession
{
public:
    // account: the server address (a root or a calendar), the user and the password; when the
    // diary's account names a calendar already, that calendar is used.
    SyncSession(QString diaryPath, DavAccount account, SyncOptions options = {});

    // Throws DavFailure (the server, the network), syncstate::SyncFailure or store::StoreError
    // (the diary).
    SyncReport run();

private:
    QString m_diaryPath;
    DavAccount m_account;
    SyncOptions m_options;
};

} // namespace qm::sync
