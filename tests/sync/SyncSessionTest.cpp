// SPDX-License-Identifier: GPL-3.0-or-later
// Whole sync runs of diary files against a real server (radicale on 127.0.0.1): two diaries that
// meet in one calendar and stay in step, changes on both sides, a token the server no longer
// knows, and a server that is not there.
#include "sync/SyncSession.h"
#include "DiaryFixture.h"
#include "exchange/CalendarImport.h"
#include "store/Connection.h"
#include "sync/DavFailure.h"
#include "syncstate/SyncState.h"
#include "tests/support/RadicaleServer.h"
#include "tests/support/TempDir.h"
#include "tests/sync/ServerAccount.h"
#include "tests/syncstate/SyncFiles.h"

#include <QFile>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::sync::DavAccount;
using qm::sync::DavFailure;
using qm::sync::SyncReport;
using qm::sync::SyncSession;
using qm::test::AppointmentRow;
using qm::test::DayRow;
using qm::test::Diary;
using qm::test::RadicaleServer;
using qm::test::runSql;

namespace
{

// Makes two diaries' appointment lists comparable by blanking each row's key and ordering the rows
// by day, then begin, then description, so the same appointments held in any row order give equal
// lists.
QList<AppointmentRow> shown(QList<AppointmentRow> rows)
{
    for (AppointmentRow& row : rows)
        row.key.clear(); // a copy made from the server's item has a key of its own
    std::sort(rows.begin(), rows.end(), [](const AppointmentRow& a, const AppointmentRow& b) {
        return std::tie(a.day, a.begin, a.desc) < std::tie(b.day, b.begin, b.desc);
    });
    return rows;
}

// Keeps only the days whose notes or style set are anything but the text "<null>", ordered by day,
// so two diaries are compared only on days that carry a note or a category.
QList<DayRow> written(const QList<DayRow>& rows)
{
    QList<DayRow> days;
    for (const DayRow& row : rows)
        if (row.notes != u"<null>"_s || row.styleSet != u"<null>"_s)
            days.append(row);
    std::sort(days.begin(), days.end(),
              [](const DayRow& a, const DayRow& b) { return a.day < b.day; });
    return days;
}

// Returns the whole file, or an empty array when it cannot be opened; the tests use it to show
// that a failed run left the diary file the same byte for byte.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SyncSessionTest : public ::testing::Test
{
protected:
    // Each test gets its own freshly started server. A starts with one note and one appointment,
    // two resources in all, and B with one note on another day. These are the counts the first
    // test checks: A sends 2, then B receives 2 and sends 1.
    void SetUp() override
    {
        // GTEST_SKIP in SetUp also skips the test body, so no test runs without the server
        // program.
        if (!RadicaleServer::installed())
            GTEST_SKIP() << RadicaleServer::kNotInstalled;
        server = std::make_unique<RadicaleServer>();
        ASSERT_TRUE(server->running()) << server->failure().toStdString();
        a.addDay(u"2026-12-14"_s, u"Dentist at nine"_s, u"Meeting"_s);
        a.addAppointment(u"2026-12-15"_s, u"10:00"_s, u"11:00"_s, u"Call Bob"_s,
                         u"2026-12-01 08:30:00"_s);
        b.addDay(u"2026-12-20"_s, u"Flight to Oslo"_s, u"Vacation"_s);
    }

    // Gives the diary the account of the test server's user, by the server's root.
    void join(const Diary& diary) { qm::test::joinServer(diary.path(), *server); }

    // Pins the zone to Berlin and today to 2026-12-14, so what the run writes from the server's
    // copies does not depend on the machine's clock or zone.
    SyncReport sync(const Diary& diary)
    {
        qm::sync::SyncOptions options;
        options.copies.localZone = QTimeZone("Europe/Berlin");
        options.copies.today = QDate(2026, 12, 14);
        return SyncSession(
                   diary.path(),
                   DavAccount{server->rootUrl(), server->user(), server->password(), {}, false},
                   options)
            .run();
    }

    void expectInStep()
    {
        EXPECT_EQ(written(a.days()), written(b.days()));
        EXPECT_EQ(shown(a.appointments()), shown(b.appointments()));
    }

    // Created in SetUp only after the installed check, so a skipped test never starts a server.
    std::unique_ptr<RadicaleServer> server;
    qm::test::TempDir dir;
    // Members are built in declaration order, so dir exists before a and b ask it for their file
    // paths.
    Diary a{dir.file(u"A.mdb"_s)};
    Diary b{dir.file(u"B.mdb"_s)};
};

TEST_F(SyncSessionTest, TwoDiariesMeetInOneCalendarAndStayInStep)
{
    join(a);
    join(b);
    // The calendar is still empty, so A only sends.
    const SyncReport first = sync(a);
    EXPECT_EQ(first.sent, 2);
    EXPECT_EQ(first.received, 0);
    const SyncReport second = sync(b); // finds the calendar the first one made, by its name
    EXPECT_EQ(second.received, 2);
    EXPECT_EQ(second.sent, 1);
    // A's third run takes B's note; after it, both diaries hold both notes.
    sync(a);
    expectInStep();
    // A's note on 2026-12-14 and B's note on 2026-12-20.
    ASSERT_EQ(written(a.days()).size(), 2);

    // Changes on each side, one of them by another program writing the file.
    runSql(a.path(), u"UPDATE Master SET Notes = 'Dentist at ten' WHERE Date = '2026-12-14'"_s);
    runSql(a.path(), u"DELETE FROM Appoint WHERE Desc = 'Call Bob'"_s);
    b.addAppointment(u"2026-12-21"_s, u"08:00"_s, u"09:00"_s, u"Taxi to the airport"_s,
                     u"2026-12-02 07:00:00"_s);
    // A's run sends the rewritten note and removes Call Bob from the server: sent 1 and
    // removedThere 1.
    const SyncReport fromA = sync(a);
    EXPECT_EQ(fromA.sent, 1);
    EXPECT_EQ(fromA.removedThere, 1);
    // B takes the note, drops Call Bob locally and sends its Taxi appointment in the same run.
    const SyncReport toB = sync(b);
    EXPECT_EQ(toB.received, 1);
    EXPECT_EQ(toB.removedHere, 1);
    EXPECT_EQ(toB.sent, 1);
    sync(a);
    expectInStep();
    // Call Bob is gone from both diaries, so only the Taxi appointment is left.
    EXPECT_EQ(shown(a.appointments()).size(), 1);

    // Nothing changed: nothing goes either way.
    const SyncReport idle = sync(b);
    // The four counts are summed, so any movement in either direction fails the check, and the
    // summary is printed to show which one.
    EXPECT_EQ(idle.sent + idle.received + idle.removedHere + idle.removedThere, 0)
        << idle.summary().toStdString();
}

TEST_F(SyncSessionTest, ANoteChangedOnBothSidesKeepsBothTexts)
{
    join(a);
    join(b);
    sync(a);
    sync(b);
    runSql(a.path(), u"UPDATE Master SET Notes = 'Dentist at ten' WHERE Date = '2026-12-14'"_s);
    runSql(b.path(), u"UPDATE Master SET Notes = 'Dentist at eleven' WHERE Date = '2026-12-14'"_s);
    // A's text reaches the server first, so B's run finds the same note changed on both sides.
    sync(a);
    const SyncReport merged = sync(b);
    EXPECT_EQ(merged.merged.size(), 1);
    // A takes the merged note that B's run sent.
    sync(a);
    expectInStep();
    const QList<DayRow> days = written(a.days());
    ASSERT_FALSE(days.isEmpty());
    EXPECT_TRUE(days.front().notes.contains(u"Dentist at ten"_s));
    EXPECT_TRUE(days.front().notes.contains(u"Dentist at eleven"_s));
    EXPECT_LT(days.front().notes.indexOf(u"Dentist at ten"_s),
              days.front().notes.indexOf(u"Dentist at eleven"_s)); // the server's first
}

TEST_F(SyncSessionTest, ATokenTheServerNoLongerKnowsFallsBackToTheWholeListing)
{
    join(a);
    join(b);
    // Three runs leave both diaries holding each other's items and a stored sync token.
    sync(a);
    sync(b);
    sync(a);
    // Replaces B's stored token with one the server does not recognise, so B's next run cannot ask
    // only for changes since its last run.
    runSql(b.path(), u"UPDATE SyncAccount SET sync_token = 'http://radicale.org/ns/sync/bogus'"_s);
    a.addAppointment(u"2026-12-22"_s, u"12:00"_s, u"13:00"_s, u"Lunch"_s, u"2026-12-03 09:00:00"_s);
    sync(a);
    const SyncReport again = sync(b);
    // Only Lunch arrives and nothing is sent back, so the full listing did not make B treat items
    // it already had as new.
    EXPECT_EQ(again.received, 1);
    EXPECT_EQ(again.sent, 0);
    expectInStep();
}

TEST_F(SyncSessionTest, AServerThatIsNotThereChangesNothingAndTheChangesWait)
{
    join(a);
    sync(a);
    runSql(a.path(), u"UPDATE Master SET Notes = 'Dentist at ten' WHERE Date = '2026-12-14'"_s);
    // A port nobody listens on any more.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    QUrl nowhere = server->rootUrl();
    nowhere.setPort(port);
    // The stored calendar URL also names the real server's port, so it is pointed at the dead port
    // too. Otherwise the run could still reach the calendar through the stored address.
    runSql(a.path(),
           u"UPDATE SyncAccount SET calendar_url = replace(calendar_url, ':%1/', ':%2/')"_s
               .arg(server->port())
               .arg(port));
    const QByteArray before = bytesOf(a.path());
    qm::sync::SyncOptions options;
    // Bounds the run's wait at 5000 ms, so the failure comes quickly rather than after a long
    // default wait.
    options.limits.timeoutMs = 5000;
    try {
        SyncSession(a.path(), DavAccount{nowhere, server->user(), server->password(), {}, false},
                    options)
            .run();
        // Reached only if run() returned instead of throwing.
        ADD_FAILURE() << "the run did not fail";
    } catch (const DavFailure& failure) {
        EXPECT_EQ(failure.kind(), DavFailure::Kind::Network);
        // The error text must not contain the account password.
        EXPECT_FALSE(failure.text().contains(server->password()));
    }
    // The failed run wrote nothing, so the note change made before it is still pending in the
    // file.
    EXPECT_EQ(bytesOf(a.path()), before);
    // Points the stored URL back at the live server's port.
    runSql(
        a.path(),
        u"UPDATE SyncAccount SET calendar_url = replace(calendar_url, ':%1/', ':%2/')"_s.arg(port)
            .arg(server->port()));
    const SyncReport later = sync(a);
    // The change that waited through the failed run is sent now.
    EXPECT_EQ(later.sent, 1);
}

} // namespace
