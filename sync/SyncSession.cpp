// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/SyncSession.h"

#include "exchange/DiaryFile.h"
#include "store/Connection.h"
#include "sync/CalDavClient.h"
#include "sync/DavAnswer.h"
#include "sync/DavFailure.h"
#include "syncstate/LocalChanges.h"
#include "syncstate/SyncFailure.h"
#include "syncstate/SyncState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace qm::sync
{
namespace
{

using syncstate::SyncAccount;
using syncstate::SyncItemState;
using syncstate::SyncState;

// A member's address as the comparison of hrefs sees it: resolved against the calendar and
// decoded, so that "/ann/cal/a%40b.ics" and "/ann/cal/a@b.ics" are one member.
QString memberKey(const QUrl& calendar, const QString& href)
{
    const std::optional<QUrl> url = memberUrl(calendar, href);
    return url ? url->path(QUrl::FullyDecoded) : QString();
}

QString counted(int n, const char* one, const char* many)
{
    return QCoreApplication::translate("Sync", n == 1 ? one : many, nullptr, n);
}

SyncAccount readAccount(const QString& diaryPath)
{
    exchange::DiaryFile file(diaryPath, true);
    std::optional<SyncAccount> account = SyncState(file.connection()).account();
    if (!account)
        throw syncstate::SyncFailure(
            QCoreApplication::translate("Sync", "The diary has no sync account."));
    return *account;
}

void writeState(const QString& diaryPath, const std::function<void(SyncState&)>& change)
{
    exchange::DiaryFile file(diaryPath, false);
    SyncState state(file.connection());
    file.connection().write([&] { change(state); });
}

// What the run records in the diary's sync state after the server's copies are in (what it sent
// and deleted there, then the token and the run), written on one connection opened once, a group
// of items per transaction: each item's own synced transaction and the opening of the file (its
// pages checked) per item would cost more than the request that sent it. A group is written
// after a number of items or a second at most, before anything else reads or writes the state,
// and when the run stops on a failure. An item sent whose state a crash lost is sent again as new
// by the next run; the server refuses it as already there, and the copy fetched then is found to
// be the diary's own.
class StateWrites
{
public:
    explicit StateWrites(QString diaryPath) : m_diaryPath(std::move(diaryPath)) {}
    ~StateWrites()
    {
        try {
            flush();
        } catch (...) {
            // The run is failing already; what was not recorded is sent again next time.
        }
    }
    StateWrites(const StateWrites&) = delete;
    StateWrites& operator=(const StateWrites&) = delete;

    void add(std::function<void(SyncState&)> change)
    {
        if (m_pending.empty())
            m_since.start();
        m_pending.push_back(std::move(change));
        if (m_pending.size() >= kGroupItems || m_since.elapsed() >= kGroupMs)
            flush();
    }

    void flush()
    {
        if (m_pending.empty())
            return;
        if (!m_file)
            m_file = std::make_unique<exchange::DiaryFile>(m_diaryPath, false);
        SyncState state(m_file->connection());
        m_file->connection().write([&] {
            for (const auto& change : m_pending)
                change(state);
        });
        m_pending.clear();
    }

private:
    static constexpr std::size_t kGroupItems = 200;
    static constexpr qint64 kGroupMs = 1000;

    QString m_diaryPath;
    std::unique_ptr<exchange::DiaryFile> m_file;
    std::vector<std::function<void(SyncState&)>> m_pending;
    QElapsedTimer m_since;
};

QList<SyncItemState> itemStates(const QString& diaryPath)
{
    exchange::DiaryFile file(diaryPath, true);
    return SyncState(file.connection()).items();
}

// The calendar the account's address leads to: that calendar itself, or on a server the one
// with the name asked for, made when there is none.
CalendarInfo chooseCalendar(CalDavClient& client, const QString& name)
{
    const QList<CalendarInfo> calendars = client.discover();
    if (client.calendarHomes().isEmpty() && calendars.size() == 1)
        return calendars.front();
    for (const CalendarInfo& calendar : calendars)
        if (calendar.events && calendar.displayName == name)
            return calendar;
    if (client.calendarHomes().isEmpty())
        throw DavFailure(DavFailure::Kind::BadAnswer,
                         QCoreApplication::translate(
                             "Sync", "The server names no place where a calendar can be made."));
    return client.createCalendar(client.calendarHomes().front(), name);
}

} // namespace

QString SyncReport::counts() const
{
    QStringList parts{counted(sent, QT_TRANSLATE_NOOP("Sync", "%n item sent"),
                              QT_TRANSLATE_NOOP("Sync", "%n items sent")),
                      counted(received, QT_TRANSLATE_NOOP("Sync", "%n received"),
                              QT_TRANSLATE_NOOP("Sync", "%n received"))};
    if (removedHere + removedThere > 0)
        parts.append(counted(removedHere + removedThere, QT_TRANSLATE_NOOP("Sync", "%n deleted"),
                             QT_TRANSLATE_NOOP("Sync", "%n deleted")));
    if (!merged.isEmpty())
        parts.append(counted(int(merged.size()), QT_TRANSLATE_NOOP("Sync", "%n merged"),
                             QT_TRANSLATE_NOOP("Sync", "%n merged")));
    return parts.join(u", "_s);
}

QString SyncReport::summary() const
{
    QString line = QCoreApplication::translate("Sync", "Sync: %1.").arg(counts());
    if (!unreadable.isEmpty())
        line +=
            u' ' + counted(int(unreadable.size()),
                           QT_TRANSLATE_NOOP("Sync", "%n item on the server could not be read."),
                           QT_TRANSLATE_NOOP("Sync", "%n items on the server could not be read."));
    if (notesKeptHere)
        line +=
            u' ' + QCoreApplication::translate(
                       "Sync", "The calendar takes no journal entries: notes stay in the diary.");
    return line;
}

SyncSession::SyncSession(QString diaryPath, DavAccount account, SyncOptions options)
    : m_diaryPath(std::move(diaryPath)), m_account(std::move(account)),
      m_options(std::move(options))
{
}

SyncReport SyncSession::run()
{
    SyncReport report;
    SyncAccount account = readAccount(m_diaryPath);

    DavAccount dav = m_account;
    if (!account.calendarUrl.isEmpty())
        dav.url = QUrl(account.calendarUrl);
    CalDavClient client(dav, m_options.limits);
    if (account.calendarUrl.isEmpty()) {
        const CalendarInfo calendar = chooseCalendar(
            client, account.calendarName.isEmpty() ? m_options.calendarName : account.calendarName);
        account.calendarUrl = calendar.url.toString();
        account.calendarName = calendar.displayName;
        account.takesJournals = calendar.journals;
        writeState(m_diaryPath, [&](SyncState& state) { state.setAccount(account); });
    }
    const QUrl calendar(account.calendarUrl);

    // What the server changed since the last run. Without a token, or with one the server no
    // longer knows, every member is listed and compared with what was last seen.
    QHash<QString, SyncItemState> known;
    for (const SyncItemState& item : itemStates(m_diaryPath))
        known.insert(memberKey(calendar, item.href), item);
    QList<MemberEtag> changed;
    QStringList removed;
    QString token;
    bool listedAll = account.syncToken.isEmpty();
    if (!listedAll) {
        try {
            QString from = account.syncToken;
            for (int round = 0; round < 100; ++round) {
                const SyncChanges changes = client.syncCollection(calendar, from);
                changed += changes.changed;
                removed += changes.removed;
                token = changes.token;
                if (!changes.truncated || changes.token == from)
                    break;
                from = changes.token;
            }
        } catch (const DavFailure& failure) {
            if (failure.kind() != DavFailure::Kind::TokenRejected)
                throw;
            listedAll = true;
            changed.clear();
            removed.clear();
        }
    }
    if (listedAll) {
        // Where the server keeps tokens, the listing that gives every member gives one too.
        try {
            const SyncChanges all = client.syncCollection(calendar, QString());
            if (all.truncated)
                throw DavFailure(DavFailure::Kind::Refused, QString());
            changed = all.changed;
            token = all.token;
        } catch (const DavFailure& failure) {
            if (failure.kind() == DavFailure::Kind::Network ||
                failure.kind() == DavFailure::Kind::Timeout ||
                failure.kind() == DavFailure::Kind::Authentication ||
                failure.kind() == DavFailure::Kind::UntrustedCertificate ||
                failure.kind() == DavFailure::Kind::Unsafe)
                throw;
            changed = client.listEtags(calendar);
            token.clear();
        }
        QSet<QString> listed;
        for (const MemberEtag& member : changed)
            listed.insert(memberKey(calendar, member.href));
        for (auto it = known.cbegin(); it != known.cend(); ++it)
            if (!listed.contains(it.key()))
                removed.append(it->href);
    }

    // Members whose ETag is the one last seen are this diary's own writes, or unchanged.
    QStringList toFetch;
    QSet<QString> seen;
    for (const MemberEtag& member : changed) {
        const QString key = memberKey(calendar, member.href);
        if (key.isEmpty() || seen.contains(key))
            continue;
        seen.insert(key);
        const auto state = known.constFind(key);
        if (state != known.cend() && !member.etag.isEmpty() && state->etag == member.etag)
            continue;
        toFetch.append(member.href);
    }

    syncstate::ServerCopies copies(m_diaryPath, m_options.copies);
    const auto take = [&](const syncstate::ServerCopyResult& result) {
        using Outcome = syncstate::ServerCopyResult::Outcome;
        switch (result.outcome) {
        case Outcome::Applied:
            ++report.received;
            break;
        case Outcome::Unchanged:
            break;
        case Outcome::Conflict:
        case Outcome::KeptLocal:
            ++report.received;
            report.merged.append(result.message);
            break;
        case Outcome::Failed:
            report.unreadable.append(result.message);
            break;
        }
    };
    const auto fetchAndApply = [&](const QStringList& hrefs) {
        for (const DavResource& resource : client.multiget(calendar, hrefs))
            take(copies.apply({resource.href, resource.etag, resource.body}));
    };
    if (!toFetch.isEmpty())
        fetchAndApply(toFetch);
    for (const QString& href : removed) {
        const auto state = known.constFind(memberKey(calendar, href));
        if (state == known.cend())
            continue;
        const syncstate::ServerCopyResult result = copies.applyDeletion(state->href);
        if (result.outcome == syncstate::ServerCopyResult::Outcome::Applied)
            ++report.removedHere;
        else
            take(result);
    }

    // What the diary changed goes out. A resource the server changed meanwhile (412) is fetched
    // and merged first, and what the merge left is sent in the next round.
    syncstate::ResourceOptions resourceOptions;
    resourceOptions.localZone = m_options.copies.localZone;
    StateWrites stateWrites(m_diaryPath);
    for (int round = 0; round < 3; ++round) {
        const syncstate::LocalChanges local =
            syncstate::findLocalChanges(m_diaryPath, resourceOptions);
        QStringList changedThere;
        const auto send = [&](const syncstate::DiaryResource& resource,
                              const std::optional<SyncItemState>& state) {
            if (resource.kind == u"VJOURNAL"_s && !account.takesJournals) {
                report.notesKeptHere = true;
                return;
            }
            const QString href =
                state ? state->href : CalDavClient::hrefForUid(calendar, resource.uid);
            try {
                QString etag =
                    client.put(calendar, href, resource.body,
                               state ? std::optional<QString>(state->etag) : std::nullopt);
                if (etag.isEmpty()) {
                    // A server that gives no ETag for a write is asked for it.
                    const QList<DavResource> stored = client.multiget(calendar, {href});
                    if (!stored.isEmpty())
                        etag = stored.front().etag;
                }
                stateWrites.add(
                    [sent = SyncItemState{resource.uid, resource.kind, href, etag, resource.hash}](
                        SyncState& sync) { sync.markSent(sent); });
                ++report.sent;
            } catch (const DavFailure& failure) {
                if (failure.kind() != DavFailure::Kind::ChangedOnServer)
                    throw;
                changedThere.append(href);
            }
        };
        for (const syncstate::DiaryResource& resource : local.added)
            send(resource, std::nullopt);
        stateWrites.flush();
        QHash<QString, SyncItemState> byUid;
        if (!local.changed.isEmpty())
            for (const SyncItemState& item : itemStates(m_diaryPath))
                byUid.insert(item.uid, item);
        for (const syncstate::DiaryResource& resource : local.changed)
            send(resource, byUid.contains(resource.uid)
                               ? std::optional<SyncItemState>(byUid.value(resource.uid))
                               : std::nullopt);
        for (const SyncItemState& gone : local.gone) {
            if (gone.kind == u"VJOURNAL"_s && !account.takesJournals)
                continue;
            try {
                client.remove(calendar, gone.href, gone.etag);
                stateWrites.add([uid = gone.uid](SyncState& sync) { sync.remove(uid); });
                ++report.removedThere;
            } catch (const DavFailure& failure) {
                if (failure.kind() != DavFailure::Kind::ChangedOnServer)
                    throw;
                changedThere.append(gone.href);
            }
        }
        if (changedThere.isEmpty())
            break;
        stateWrites.flush();
        fetchAndApply(changedThere);
    }

    // The token and the record of the run are stored together, in the transaction of the last
    // items sent.
    const QDateTime ranAt = m_options.copies.now.isValid() ? m_options.copies.now.toUTC()
                                                           : QDateTime::currentDateTimeUtc();
    if (!token.isEmpty() || listedAll)
        stateWrites.add([&token](SyncState& state) { state.setSyncToken(token); });
    stateWrites.add(
        [ranAt, &report](SyncState& state) { state.recordRun(ranAt, report.summary()); });
    stateWrites.flush();
    return report;
}

} // namespace qm::sync
