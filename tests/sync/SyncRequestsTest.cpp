// SPDX-License-Identifier: GPL-3.0-or-later
// The requests a sync run sends to a real server (radicale on 127.0.0.1), seen by a forwarder
// between the two: a run with a token the server knows asks for the changes alone and fetches
// only what changed; a resource another client changes between a run's listing and its write is
// fetched, merged and sent again, and no word is lost.
#include "CountingProxy.h"
#include "DiaryFixture.h"
#include "store/Connection.h"
#include "sync/CalDavClient.h"
#include "sync/DavFailure.h"
#include "sync/SyncSession.h"
#include "syncstate/SyncState.h"
#include "tests/support/RadicaleServer.h"
#include "tests/support/TempDir.h"
#include "tests/sync/ServerAccount.h"
#include "tests/syncstate/SyncFiles.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::sync::DavAccount;
using qm::sync::SyncReport;
using qm::sync::SyncSession;
using qm::syncstate::SyncItemState;
using qm::test::CountingProxy;
using qm::test::Diary;
using qm::test::RadicaleServer;
using qm::test::runSql;

namespace
{

SyncItemState stateOf(const QString& path, const QString& uid)
{
    auto connection = qm::store::Connection::open(path, {true, false});
    return qm::syncstate::SyncState(*connection).item(uid).value_or(SyncItemState{});
}

QString tokenOf(const QString& path)
{
    auto connection = qm::store::Connection::open(path, {true, false});
    return qm::syncstate::SyncState(*connection)
        .account()
        .value_or(qm::syncstate::SyncAccount{})
        .syncToken;
}

QString noteOf(const Diary& diary, const QString& day)
{
    for (const qm::test::DayRow& row : diary.days())
        if (row.day == day)
            return row.notes;
    return {};
}

QStringList descriptions(const Diary& diary)
{
    QStringList found;
    for (const qm::test::AppointmentRow& row : diary.appointments())
        found.append(row.desc);
    found.sort();
    return found;
}

const QString kNoteUid = u"note-20261214@quillmere"_s;
const QString kCallUid = u"appointment-20261201T083000@quillmere"_s;

class SyncRequestsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!RadicaleServer::installed())
            GTEST_SKIP() << RadicaleServer::kNotInstalled;
        server = std::make_unique<RadicaleServer>();
        ASSERT_TRUE(server->running()) << server->failure().toStdString();
        proxy = std::make_unique<CountingProxy>(server->port());
        ASSERT_NE(proxy->port(), 0);
        a.addDay(u"2026-12-14"_s, u"Dentist at nine"_s, u"Meeting"_s);
        a.addDay(u"2026-12-16"_s, u"Parcel for Ida"_s, u"Other"_s);
        a.addAppointment(u"2026-12-15"_s, u"10:00"_s, u"11:00"_s, u"Call Bob"_s,
                         u"2026-12-01 08:30:00"_s);
        for (int i = 0; i < 5; ++i)
            a.addAppointment(u"2026-12-%1"_s.arg(17 + i), u"09:00"_s, u"09:30"_s,
                             u"Stand-up %1"_s.arg(i), u"2026-12-02 07:0%1:00"_s.arg(i));
        join(a);
        join(b);
    }

    // Gives the diary the account of the test server's user, by the server's root.
    void join(const Diary& diary) { qm::test::joinServer(diary.path(), *server); }

    // Diary A talks to the server through the proxy, diary B straight to it.
    SyncReport sync(const Diary& diary)
    {
        QUrl root = server->rootUrl();
        if (&diary == &a)
            root.setPort(proxy->port());
        qm::sync::SyncOptions options;
        options.copies.localZone = QTimeZone("Europe/Berlin");
        options.copies.today = QDate(2026, 12, 14);
        return SyncSession(diary.path(),
                           DavAccount{root, server->user(), server->password(), {}, false}, options)
            .run();
    }

    // Both diaries hold every item, and A knows the token of the calendar as it is.
    void meet()
    {
        sync(a);
        sync(b);
        sync(a);
        ASSERT_EQ(descriptions(a), descriptions(b));
        proxy->clear();
    }

    std::unique_ptr<RadicaleServer> server;
    std::unique_ptr<CountingProxy> proxy;
    qm::test::TempDir dir;
    Diary a{dir.file(u"A.mdb"_s)};
    Diary b{dir.file(u"B.mdb"_s)};
};

TEST_F(SyncRequestsTest, ARunWithAKnownTokenAsksForTheChangesAloneAndFetchesOnlyThem)
{
    meet();
    runSql(b.path(), u"UPDATE Appoint SET Desc = 'Call Bob and Ann' WHERE Desc = 'Call Bob'"_s);
    sync(b);
    runSql(a.path(), u"UPDATE Master SET Notes = 'Parcel for Ida, at the post office' "
                     "WHERE Date = '2026-12-16'"_s);

    const QString token = tokenOf(a.path());
    ASSERT_FALSE(token.isEmpty());
    const SyncReport report = sync(a);
    EXPECT_EQ(report.received, 1);
    EXPECT_EQ(report.sent, 1);
    EXPECT_EQ(proxy->count("REPORT", "sync-collection"), 1);
    EXPECT_EQ(proxy->count("PROPFIND"), 0); // neither a listing nor a discovery
    ASSERT_EQ(proxy->count("REPORT", "calendar-multiget"), 1);
    EXPECT_EQ(proxy->count("PUT"), 1);
    EXPECT_EQ(proxy->count("DELETE"), 0);
    EXPECT_EQ(proxy->requests().size(), 3);
    const QString callHref = stateOf(a.path(), kCallUid).href;
    ASSERT_FALSE(callHref.isEmpty());
    for (const CountingProxy::Request& request : proxy->requests()) {
        // From the token, not from the start.
        if (request.report() == "sync-collection") {
            EXPECT_TRUE(request.body.contains(token.toUtf8())) << request.body.toStdString();
        }
        if (request.report() == "calendar-multiget") {
            EXPECT_EQ(request.body.count("href>") / 2, 1) << request.body.toStdString();
            EXPECT_TRUE(request.body.contains(callHref.toUtf8())) << request.body.toStdString();
        }
    }
    EXPECT_TRUE(descriptions(a).contains(u"Call Bob and Ann"_s));

    // Nothing changed since: one question, no answer to fetch, nothing to send.
    proxy->clear();
    const SyncReport idle = sync(a);
    EXPECT_EQ(idle.sent + idle.received + idle.removedHere + idle.removedThere, 0)
        << idle.summary().toStdString();
    ASSERT_EQ(proxy->requests().size(), 1);
    EXPECT_EQ(proxy->requests().front().report(), "sync-collection");
}

TEST_F(SyncRequestsTest, AResourceChangedBetweenTheListingAndTheWriteIsMergedAndSentAgain)
{
    meet();
    const QString noteHref = stateOf(a.path(), kNoteUid).href;
    const QString callHref = stateOf(a.path(), kCallUid).href;
    ASSERT_FALSE(noteHref.isEmpty());
    ASSERT_FALSE(callHref.isEmpty());
    runSql(a.path(), u"UPDATE Master SET Notes = 'Dentist at ten' WHERE Date = '2026-12-14'"_s);
    runSql(a.path(), u"UPDATE Appoint SET Desc = 'Call Bob at home' WHERE Desc = 'Call Bob'"_s);
    runSql(b.path(), u"UPDATE Master SET Notes = 'Dentist at eleven' WHERE Date = '2026-12-14'"_s);
    runSql(b.path(), u"UPDATE Appoint SET Desc = 'Call Bob at work' WHERE Desc = 'Call Bob'"_s);

    // A has listed the calendar and is about to write its first change: B writes both first.
    bool bWrote = false;
    proxy->beforeForward = [&](const CountingProxy::Request& request) {
        if (bWrote || request.verb != "PUT")
            return true;
        bWrote = true;
        const SyncReport fromB = sync(b);
        EXPECT_EQ(fromB.sent, 2);
        return true;
    };
    const SyncReport fromA = sync(a);
    ASSERT_TRUE(bWrote);
    EXPECT_EQ(fromA.merged.size(), 2) << fromA.summary().toStdString();

    // Both of A's writes were refused. The note went again after the merge; the appointment
    // took the server's version and A's own went out as a new one beside it.
    int notePuts = 0;
    int callPuts = 0;
    int otherPuts = 0;
    for (const CountingProxy::Request& request : proxy->requests()) {
        if (request.verb != "PUT")
            continue;
        if (request.path == noteHref.toUtf8())
            ++notePuts;
        else if (request.path == callHref.toUtf8())
            ++callPuts;
        else
            ++otherPuts;
    }
    EXPECT_EQ(notePuts, 2);
    EXPECT_EQ(callPuts, 1);
    EXPECT_EQ(otherPuts, 1);

    sync(b);
    for (const Diary* diary : {&a, &b}) {
        const QString note = noteOf(*diary, u"2026-12-14"_s);
        EXPECT_TRUE(note.contains(u"Dentist at ten"_s)) << note.toStdString();
        EXPECT_TRUE(note.contains(u"Dentist at eleven"_s)) << note.toStdString();
        const QStringList calls = descriptions(*diary).filter(u"Call Bob"_s);
        EXPECT_EQ(calls, (QStringList{u"Call Bob at home"_s, u"Call Bob at work"_s}));
    }
    EXPECT_EQ(descriptions(a), descriptions(b));

    // Both diaries are in step with the server: the next runs move nothing.
    proxy->beforeForward = nullptr;
    const SyncReport idle = sync(a);
    EXPECT_EQ(idle.sent + idle.received, 0) << idle.summary().toStdString();
}

TEST_F(SyncRequestsTest, ARunCutOffMidwayKeepsWhatItSentAndTheNextSendsOnlyTheRest)
{
    int puts = 0;
    proxy->beforeForward = [&](const CountingProxy::Request& request) {
        return request.verb != "PUT" || ++puts <= 3;
    };
    EXPECT_THROW(sync(a), qm::sync::DavFailure);
    {
        auto connection = qm::store::Connection::open(a.path(), {true, false});
        EXPECT_EQ(qm::syncstate::SyncState(*connection).items().size(), 3);
    }
    EXPECT_TRUE(tokenOf(a.path()).isEmpty()); // the listing's token waits for a whole run

    proxy->beforeForward = nullptr;
    proxy->clear();
    const SyncReport rest = sync(a);
    EXPECT_EQ(rest.sent, 5);
    EXPECT_TRUE(rest.merged.isEmpty());
    EXPECT_EQ(proxy->count("PUT"), 5); // none of the three sent again
    sync(b);
    EXPECT_EQ(descriptions(a), descriptions(b));
    EXPECT_EQ(b.days().size(), 2);
}

} // namespace
