// SPDX-License-Identifier: GPL-3.0-or-later
#include "syncstate/SyncState.h"

#include "store/Connection.h"
#include "store/StatementUse.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace qm::syncstate
{

namespace
{

// Reads the current row of a SELECT that lists uid, kind, href, etag and hash in that order; the
// column indexes here and the three queries that use it must stay in step.
SyncItemState itemOf(store::Statement& select)
{
    return {select.text(0), select.text(1), select.text(2), select.text(3), select.text(4)};
}

} // namespace

// Only a reference is kept, so the connection must outlive this object; nothing is cached, and
// each call reads the tables as they are at that moment.
SyncState::SyncState(store::Connection& connection) : m_connection(connection) {}

bool SyncState::exists() const
{
    // Both tables must be present; a diary holding only one of them counts as having no sync
    // state.
    return m_connection.table(u"SyncAccount"_s).has_value() &&
           m_connection.table(u"SyncItems"_s).has_value();
}

void SyncState::create()
{
    // The CHECK on id holds the account table to a single row with id 1, which every read and
    // update below addresses.
    m_connection.execute(
        u"CREATE TABLE SyncAccount ("
        u"id INTEGER PRIMARY KEY CHECK (id = 1), "
        u"server_url TEXT NOT NULL, user_name TEXT NOT NULL, "
        u"calendar_url TEXT NOT NULL, calendar_name TEXT NOT NULL, "
        u"takes_journals INTEGER NOT NULL, sync_token TEXT NOT NULL DEFAULT '', "
        u"last_run TEXT NOT NULL DEFAULT '', last_result TEXT NOT NULL DEFAULT '')"_s);
    m_connection.execute(u"CREATE TABLE SyncItems ("
                         u"uid TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, href TEXT NOT NULL, "
                         u"etag TEXT NOT NULL, hash TEXT NOT NULL)"_s);
    store::StatementUse version(m_connection.prepared(u"PRAGMA user_version"_s));
    const qint64 current = version->step() ? version->integer(0) : 0;
    version->reset();
    // The file version is only ever raised: a diary already marked with kFileVersion or a later
    // one keeps its mark.
    if (current < kFileVersion)
        m_connection.execute(u"PRAGMA user_version = %1"_s.arg(kFileVersion));
}

void SyncState::requireTables() const
{
    // Methods that write state call this first; the reading methods answer empty instead when the
    // tables are missing.
    if (!exists())
        throw std::logic_error("the diary keeps no sync state: set an account first");
}

std::optional<SyncAccount> SyncState::account() const
{
    if (!exists())
        return std::nullopt;
    store::StatementUse select(m_connection.prepared(
        u"SELECT server_url, user_name, calendar_url, calendar_name, takes_journals, sync_token, "
        u"last_run, last_result FROM SyncAccount WHERE id = 1"_s));
    // The tables can exist with no row, because removeAccount empties them but keeps them; in that
    // case no account is reported.
    if (!select->step())
        return std::nullopt;
    SyncAccount account;
    account.serverUrl = select->text(0);
    account.userName = select->text(1);
    account.calendarUrl = select->text(2);
    account.calendarName = select->text(3);
    account.takesJournals = select->integer(4) != 0;
    account.syncToken = select->text(5);
    // An empty last_run parses to an invalid QDateTime, which setAccount writes back as an empty
    // string.
    account.lastRun = QDateTime::fromString(select->text(6), Qt::ISODate);
    account.lastResult = select->text(7);
    return account;
}

void SyncState::setAccount(const SyncAccount& account)
{
    if (!exists())
        create();
    // The old account has to be read before the write, because the comparison below needs it as it
    // was.
    const std::optional<SyncAccount> before = this->account();
    // With no earlier account sameCalendar is false, so the token passed in is dropped; SyncItems,
    // though, are cleared only when an earlier account had another calendar URL.
    const bool sameCalendar = before && before->calendarUrl == account.calendarUrl;
    store::StatementUse write(m_connection.prepared(
        u"INSERT OR REPLACE INTO SyncAccount (id, server_url, user_name, calendar_url, "
        u"calendar_name, takes_journals, sync_token, last_run, last_result) "
        u"VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"_s));
    write->bind(1, account.serverUrl);
    write->bind(2, account.userName);
    write->bind(3, account.calendarUrl);
    write->bind(4, account.calendarName);
    write->bind(5, qint64(account.takesJournals ? 1 : 0));
    // A token is kept only while the calendar URL stays the same; a new URL starts from an empty
    // token.
    write->bind(6, sameCalendar ? account.syncToken : QString());
    // Stored in UTC with milliseconds, so a run at 10:00 in a UTC+2 zone is written as
    // 08:00:00.000Z.
    write->bind(7, account.lastRun.isValid() ? account.lastRun.toUTC().toString(Qt::ISODateWithMs)
                                             : QString());
    write->bind(8, account.lastResult);
    write->step();
    // Rows recorded for the previous calendar hold its hrefs and etags; deleting them leaves no
    // stored state for any item.
    if (before && !sameCalendar)
        m_connection.execute(u"DELETE FROM SyncItems"_s);
}

void SyncState::removeAccount()
{
    if (!exists())
        return;
    // The item rows go first; both tables stay, so exists() still holds afterwards while account()
    // reports none.
    m_connection.execute(u"DELETE FROM SyncItems"_s);
    m_connection.execute(u"DELETE FROM SyncAccount"_s);
}

void SyncState::setSyncToken(const QString& token)
{
    requireTables();
    store::StatementUse write(
        m_connection.prepared(u"UPDATE SyncAccount SET sync_token = ?1 WHERE id = 1"_s));
    write->bind(1, token);
    write->step();
}

void SyncState::recordRun(const QDateTime& when, const QString& result)
{
    requireTables();
    store::StatementUse write(m_connection.prepared(
        u"UPDATE SyncAccount SET last_run = ?1, last_result = ?2 WHERE id = 1"_s));
    write->bind(1, when.toUTC().toString(Qt::ISODateWithMs));
    write->bind(2, result);
    write->step();
}

QList<SyncItemState> SyncState::items() const
{
    QList<SyncItemState> found;
    if (!exists())
        return found;
    store::StatementUse select(
        m_connection.prepared(u"SELECT uid, kind, href, etag, hash FROM SyncItems ORDER BY uid"_s));
    while (select->step())
        found.append(itemOf(*select));
    return found;
}

std::optional<SyncItemState> SyncState::item(const QString& uid) const
{
    if (!exists())
        return std::nullopt;
    store::StatementUse select(m_connection.prepared(
        u"SELECT uid, kind, href, etag, hash FROM SyncItems WHERE uid = ?1"_s));
    select->bind(1, uid);
    if (!select->step())
        return std::nullopt;
    return itemOf(*select);
}

std::optional<SyncItemState> SyncState::itemAt(const QString& href) const
{
    if (!exists())
        return std::nullopt;
    store::StatementUse select(m_connection.prepared(
        u"SELECT uid, kind, href, etag, hash FROM SyncItems WHERE href = ?1"_s));
    select->bind(1, href);
    if (!select->step())
        return std::nullopt;
    return itemOf(*select);
}

void SyncState::markSent(const SyncItemState& state)
{
    requireTables();
    store::StatementUse write(
        m_connection.prepared(u"INSERT OR REPLACE INTO SyncItems (uid, kind, href, etag, hash) "
                              u"VALUES (?1, ?2, ?3, ?4, ?5)"_s));
    write->bind(1, state.uid);
    write->bind(2, state.kind);
    write->bind(3, state.href);
    write->bind(4, state.etag);
    write->bind(5, state.hash);
    write->step();
}

void SyncState::markSent(const QString& uid, const QString& href, const QString& etag,
                         const QString& hash)
{
    const std::optional<SyncItemState> before = item(uid);
    // A known item keeps its stored kind; a new one takes it from its UID, so "note-x" becomes
    // VJOURNAL and any other UID VEVENT.
    const QString kind = before                       ? before->kind
                         : uid.startsWith(u"note-"_s) ? u"VJOURNAL"_s
                                                      : u"VEVENT"_s;
    markSent({uid, kind, href, etag, hash});
}

void SyncState::remove(const QString& uid)
{
    // Unlike markSent, removing from a diary that keeps no sync state does nothing and raises no
    // error.
    if (!exists())
        return;
    store::StatementUse write(m_connection.prepared(u"DELETE FROM SyncItems WHERE uid = ?1"_s));
    write->bind(1, uid);
    write->step();
}

} // namespace qm::syncstate
