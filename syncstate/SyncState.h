// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace qm::store
{
class Connection;
}

namespace qm::syncstate
{

// The calendar collection a diary is kept in step with. The password is never here: it stays in
// the system's keychain.
struct SyncAccount {
    QString serverUrl;
    QString userName;
    QString calendarUrl;
    QString calendarName;
    bool takesJournals = true; // whether the calendar stores VJOURNALs
    QString syncToken;         // empty before the first run, or when the server gave none
    QDateTime lastRun;         // in UTC; invalid before the first run
    QString lastResult;        // what the last run did, as told to the user
};

// What was last sent or received for one item: where it lives on the server, the ETag it had
// there (with its quotes, as the server gave it) and the hash of its resource.
struct SyncItemState {
    QString uid;
    QString kind; // VEVENT or VJOURNAL
    QString href;
    QString etag;
    QString hash;
    bool operator==(const SyncItemState&) const = default;
};

// The sync state a diary file keeps, in tables of its own: SyncAccount (one row) and SyncItems
// (one row per item that is on the server). They are made together the first time an account is
// set, which raises the file's user_version to kFileVersion. A diary without them is read and
// written exactly as before: every read gives nothing, and only setAccount makes them.
// Every write runs inside the caller's transaction.
class SyncState
{
public:
    // The user_version of a diary file that keeps sync state.
    static constexpr int kFileVersion = 6;

    explicit SyncState(store::Connection& connection);

    // Whether the file has the tables.
    bool exists() const;

    std::optional<SyncAccount> account() const;
    // Stores the account (makes the tables first when the file has none). A calendar other than
    // the one stored before starts afresh: its token and every item's state go.
    void setAccount(const SyncAccount& account);
    // Drops the account and every item's state: the diary syncs no more (the tables stay).
    void removeAccount();
    void setSyncToken(const QString& token);
    void recordRun(const QDateTime& when, const QString& result);

    QList<SyncItemState> items() const;
    std::optional<SyncItemState> item(const QString& uid) const;
    // The item whose href is this one (compared as stored).
    std::optional<SyncItemState> itemAt(const QString& href) const;
    // Records what was sent for an item, or received: a new row or the one of its UID replaced.
    void markSent(const SyncItemState& state);
    void markSent(const QString& uid, const QString& href, const QString& etag,
                  const QString& hash);
    // The item is on the server no more.
    void remove(const QString& uid);

private:
    void create();
    void requireTables() const;

    store::Connection& m_connection;
};

} // namespace qm::syncstate
