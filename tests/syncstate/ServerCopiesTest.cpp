// SPDX-License-Identifier: GPL-3.0-or-later
// Resources from the server applied to a diary: two diaries kept in step through one calendar,
// changes on both sides kept whole, deletions against changes, and bodies that are no calendar.
#include "syncstate/ServerCopies.h"
#include "CalendarFiles.h"
#include "DiaryFixture.h"
#include "SyncFiles.h"
#include "store/Connection.h"
#include "syncstate/LocalChanges.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::test::AppointmentRow;
using qm::test::DayRow;
using qm::test::Diary;
namespace ss = qm::syncstate;
using Outcome = ss::ServerCopyResult::Outcome;

namespace
{

// The account's calendar URL and the prefix of every href built here.
const QString kCalendar = u"/ann/diary/"_s;

// The calendar collection as the server holds it: each resource's ETag and body by href.
struct Collection {
    struct Stored {
        QString etag;
        QByteArray body;
    };
    // Keyed by href. QMap iterates in key order, so the sync helper applies incoming resources in
    // href order.
    QMap<QString, Stored> resources;
    // Counts puts, so every ETag is new: the first put gives "1", the second "2", each in quotes.
    int version = 0;

    // Overwrites any body at href and returns a fresh ETag. A rewrite therefore always differs
    // from the ETag a diary recorded, even when the body is the same.
    QString put(const QString& href, const QByteArray& body)
    {
        const QString etag = u"\"%1\""_s.arg(++version);
        resources[href] = {etag, body};
        return etag;
    }
};

// The UID is percent-encoded, so '@' becomes %40. For example, note-20261214@quillmere gives
// /ann/diary/note-20261214%40quillmere.ics.
QString hrefOf(const QString& uid)
{
    return kCalendar + QString::fromLatin1(QUrl::toPercentEncoding(uid)) + u".ics"_s;
}

ss::ResourceOptions resourceOptions()
{
    ss::ResourceOptions options;
    options.localZone = qm::test::diaryZone();
    return options;
}

// now fixes the stamp of anything the copies create. In a conflict the diary's own kept
// appointment gets the UID appointment-20261214T180000@quillmere from it.
ss::ServerCopyOptions copyOptions()
{
    ss::ServerCopyOptions options;
    options.localZone = qm::test::diaryZone();
    options.today = QDate(2026, 12, 14);
    options.now = QDateTime(QDate(2026, 12, 14), QTime(18, 0, 0), qm::test::diaryZone());
    return options;
}

// One diary synced with the collection: what the server changed since the last run comes in,
// then what the diary changed goes out. The results of what came in.
QList<ss::ServerCopyResult> sync(const QString& diaryPath, Collection& server)
{
    auto connection = qm::store::Connection::open(diaryPath, {});
    ss::SyncState state(*connection);
    // The account is set only on the first run for a diary, so the items stored by earlier runs
    // stay attached to it.
    if (!state.account()) {
        ss::SyncAccount account;
        account.serverUrl = u"http://127.0.0.1:5232/"_s;
        account.calendarUrl = kCalendar;
        connection->write([&] { state.setAccount(account); });
    }
    QList<ss::ServerCopyResult> results;
    ss::ServerCopies copies(diaryPath, copyOptions());
    // A resource is applied only when its href is unknown or its ETag differs from the recorded
    // one, so items already taken are not applied again.
    for (auto at = server.resources.cbegin(); at != server.resources.cend(); ++at) {
        const std::optional<ss::SyncItemState> known = state.itemAt(at.key());
        if (!known || known->etag != at->etag)
            results.append(copies.apply({at.key(), at->etag, at->body}));
    }
    // A recorded item whose href is no longer on the server was deleted there.
    for (const ss::SyncItemState& item : state.items()) {
        if (!server.resources.contains(item.href))
            results.append(copies.applyDeletion(item.href));
    }
    // Local changes are read after the incoming ones are applied. This way the diary's versions
    // kept in conflicts, and the items kept against deletions, go out in the same run.
    const ss::LocalChanges changes = ss::findLocalChanges(diaryPath, resourceOptions());
    connection->write([&] {
        for (const ss::DiaryResource& resource : changes.added + changes.changed) {
            // An item the state already knows keeps its href; only a new UID gets an href built
            // from the UID.
            const QString href =
                state.item(resource.uid) ? state.item(resource.uid)->href : hrefOf(resource.uid);
            // Records the ETag that the put returned, so the next run does not take the diary's
            // own upload back as a server change.
            state.markSent({resource.uid, resource.kind, href, server.put(href, resource.body),
                            resource.hash});
        }
        // Deletions leave the collection and the state together, so the next run does not see them
        // as deleted on the server.
        for (const ss::SyncItemState& gone : changes.gone) {
            server.resources.remove(gone.href);
            state.remove(gone.uid);
        }
    });
    return results;
}

// Orders by day, begin and description and blanks the keys, as the diaries assign keys
// independently.
QList<AppointmentRow> sorted(QList<AppointmentRow> rows)
{
    std::sort(rows.begin(), rows.end(), [](const AppointmentRow& a, const AppointmentRow& b) {
        return std::tie(a.day, a.begin, a.desc) < std::tie(b.day, b.begin, b.desc);
    });
    for (AppointmentRow& row : rows)
        row.key.clear(); // the keys a server copy brings are its own
    return rows;
}

// What two diaries show: the same days and appointments.
void expectInStep(const Diary& a, const Diary& b)
{
    // Compares only days that carry a note or a category, ignoring days whose columns hold the
    // text "<null>".
    QList<DayRow> daysA, daysB;
    for (const DayRow& row : a.days())
        if (row.notes != u"<null>"_s || row.styleSet != u"<null>"_s)
            daysA.append(row);
    for (const DayRow& row : b.days())
        if (row.notes != u"<null>"_s || row.styleSet != u"<null>"_s)
            daysB.append(row);
    const auto byDay = [](const DayRow& x, const DayRow& y) {
        return x.day < y.day;
    };
    std::sort(daysA.begin(), daysA.end(), byDay);
    std::sort(daysB.begin(), daysB.end(), byDay);
    EXPECT_EQ(daysA, daysB);
    EXPECT_EQ(sorted(a.appointments()), sorted(b.appointments()));
}

const QString kLunch = uR"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Other//Planner//EN
BEGIN:VEVENT
UID:lunch-77@planner.example.com
DTSTAMP:20261201T090000Z
SEQUENCE:0
DTSTART:20261216T120000
DTEND:20261216T130000
SUMMARY:Lunch with Dee
X-PLANNER-COLOR:teal
END:VEVENT
END:VCALENDAR
)"_s;

class ServerCopiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        a.addDay(u"2026-12-14"_s, u"Dentist at nine"_s, u"Meeting"_s);
        a.addAppointment(u"2026-12-15"_s, u"10:00"_s, u"11:00"_s, u"Call Bob"_s,
                         u"2026-12-01 08:30:00"_s);
        qm::test::importText(a.path(), kLunch);
        // After SetUp, A has sent its note, Call Bob and the imported lunch, and B has taken all
        // three.
        sync(a.path(), server);
        sync(b.path(), server);
    }

    qm::test::TempDir dir;
    Diary a{dir.file(u"A.mdb"_s)};
    Diary b{dir.file(u"B.mdb"_s)};
    Collection server;
};

TEST_F(ServerCopiesTest, TwoDiariesKeptInStepBothWays)
{
    EXPECT_EQ(server.resources.size(), 3);
    expectInStep(a, b);
    EXPECT_EQ(b.days(), QList<DayRow>({{u"2026-12-14"_s, u"Dentist at nine"_s, u"Meeting"_s}}));
    // The event from elsewhere came across kept whole, under its own UID.
    EXPECT_TRUE(qm::test::resourcesByUid(b.path())[u"lunch-77@planner.example.com"_s].body.contains(
        "X-PLANNER-COLOR:teal"));
    // Nothing more to send or take.
    EXPECT_TRUE(sync(b.path(), server).isEmpty());
    EXPECT_TRUE(ss::findLocalChanges(b.path(), resourceOptions()).isEmpty());

    // B changes the note, the category, the appointment and adds one; A takes them.
    qm::test::runSql(b.path(), u"UPDATE Master SET Notes = 'Dentist at ten', StyleSet = 'Other';"
                               u"UPDATE Appoint SET BeginTime = '10:30' WHERE [Desc] = 'Call Bob';"
                               u"UPDATE Appoint SET [Desc] = 'Lunch with Dee and Al' WHERE "
                               u"[Desc] = 'Lunch with Dee'"_s);
    b.addAppointment(u"2026-12-18"_s, u"08:00"_s, u"08:15"_s, u"Bins out"_s,
                     u"2026-12-10 07:00:00"_s);
    // The note and its category travel in one resource. So B sends the note, Call Bob, the lunch
    // and the new Bins out.
    sync(b.path(), server);
    // A changed nothing since its last run, so every incoming resource must apply without a
    // conflict.
    for (const ss::ServerCopyResult& result : sync(a.path(), server))
        EXPECT_EQ(result.outcome, Outcome::Applied) << result.message.toStdString();
    expectInStep(a, b);
    EXPECT_EQ(a.days(), QList<DayRow>({{u"2026-12-14"_s, u"Dentist at ten"_s, u"Other"_s}}));
    EXPECT_TRUE(ss::findLocalChanges(a.path(), resourceOptions()).isEmpty());

    // A deletes an appointment and the event from elsewhere; B loses them too.
    qm::test::runSql(
        a.path(), u"DELETE FROM Appoint WHERE [Desc] IN ('Call Bob', 'Lunch with Dee and Al')"_s);
    sync(a.path(), server);
    // Four resources less the two that A deleted.
    EXPECT_EQ(server.resources.size(), 2);
    for (const ss::ServerCopyResult& result : sync(b.path(), server))
        EXPECT_EQ(result.outcome, Outcome::Applied) << result.message.toStdString();
    expectInStep(a, b);
    // Only Bins out is left.
    EXPECT_EQ(b.appointments().size(), 1);
    EXPECT_TRUE(sync(a.path(), server).isEmpty());
    EXPECT_TRUE(ss::findLocalChanges(b.path(), resourceOptions()).isEmpty());
}

TEST_F(ServerCopiesTest, ANoteChangedOnBothSidesKeepsBothTexts)
{
    qm::test::runSql(a.path(), u"UPDATE Master SET Notes = 'Dentist at nine, bring the card'"_s);
    sync(a.path(), server);
    qm::test::runSql(b.path(), u"UPDATE Master SET Notes = 'Dentist moved to Friday'"_s);
    // Only the note changed on the server since B's last run, so exactly one result comes back.
    const QList<ss::ServerCopyResult> results = sync(b.path(), server);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].outcome, Outcome::Conflict);
    EXPECT_EQ(results[0].uid, u"note-20261214@quillmere"_s);
    EXPECT_FALSE(results[0].message.isEmpty());
    // The server's text comes first, then B's own, joined by a newline.
    EXPECT_EQ(b.days(),
              QList<DayRow>(
                  {{u"2026-12-14"_s, u"Dentist at nine, bring the card\nDentist moved to Friday"_s,
                    u"Meeting"_s}}));
    // Both texts went out with B's sync and come to A.
    sync(a.path(), server);
    expectInStep(a, b);
}

TEST_F(ServerCopiesTest, AnAppointmentChangedOnBothSidesKeepsBothVersions)
{
    qm::test::runSql(a.path(), u"UPDATE Appoint SET [Desc] = 'Call Bob about the roof' WHERE "
                               u"[Desc] = 'Call Bob'"_s);
    sync(a.path(), server);
    qm::test::runSql(b.path(), u"UPDATE Appoint SET BeginTime = '16:00', EndTime = '16:30' WHERE "
                               u"[Desc] = 'Call Bob'"_s);
    const QList<ss::ServerCopyResult> results = sync(b.path(), server);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].outcome, Outcome::Conflict);
    // The diary's version gets a new UID stamped from the copy options' now (2026-12-14 18:00).
    EXPECT_EQ(results[0].keptAsUid, u"appointment-20261214T180000@quillmere"_s);
    const QList<AppointmentRow> rows = b.appointments();
    const auto has = [&](const QString& begin, const QString& desc, const QString& key) {
        return std::any_of(rows.begin(), rows.end(), [&](const AppointmentRow& row) {
            return row.begin.startsWith(begin) && row.desc == desc && row.key.startsWith(key);
        });
    };
    // The server's version keeps the original row key stamped 2026-12-01 08:30.
    EXPECT_TRUE(has(u"10:00"_s, u"Call Bob about the roof"_s, u"2026-12-01 08:30"_s));
    // B's own version sits beside it with a key built from now.
    EXPECT_TRUE(has(u"16:00"_s, u"Call Bob"_s, u"2026-12-14 18:00"_s));
    // The diary's version went out as new, and reaches A.
    EXPECT_EQ(server.resources.size(), 4);
    sync(a.path(), server);
    expectInStep(a, b);
}

TEST_F(ServerCopiesTest, ADeletionOnOneSideAndAChangeOnTheOtherKeepTheChange)
{
    // Deleted on the server (by A), changed in B: B keeps it and sends it again.
    qm::test::runSql(a.path(), u"DELETE FROM Appoint WHERE [Desc] = 'Call Bob'"_s);
    sync(a.path(), server);
    qm::test::runSql(b.path(), u"UPDATE Appoint SET [Desc] = 'Call Bob today' WHERE "
                               u"[Desc] = 'Call Bob'"_s);
    QList<ss::ServerCopyResult> results = sync(b.path(), server);
    ASSERT_EQ(results.size(), 1);
    // The server lost the item but B changed it, so B keeps its row instead of deleting it.
    EXPECT_EQ(results[0].outcome, Outcome::KeptLocal);
    // B sent the item again under its old href, so A gets it back.
    EXPECT_TRUE(server.resources.contains(hrefOf(u"appointment-20261201T083000@quillmere"_s)));
    sync(a.path(), server);
    expectInStep(a, b);

    // Deleted in A, changed on the server (by B): it comes back to A.
    qm::test::runSql(a.path(), u"DELETE FROM Master"_s);
    qm::test::runSql(b.path(), u"UPDATE Master SET Notes = 'Dentist at eleven'"_s);
    sync(b.path(), server);
    results = sync(a.path(), server);
    ASSERT_EQ(results.size(), 1);
    // The server's changed note wins over A's deletion and is written back.
    EXPECT_EQ(results[0].outcome, Outcome::Applied);
    EXPECT_EQ(a.days(), QList<DayRow>({{u"2026-12-14"_s, u"Dentist at eleven"_s, u"Meeting"_s}}));
    EXPECT_TRUE(sync(a.path(), server).isEmpty());
    EXPECT_TRUE(ss::findLocalChanges(a.path(), resourceOptions()).isEmpty());
}

TEST_F(ServerCopiesTest, AnAppointmentMovedByAnotherClientInItsOwnZone)
{
    // Another client wrote the appointment back in UTC with its own properties.
    const QString href = hrefOf(u"appointment-20261201T083000@quillmere"_s);
    server.put(href, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other Client//EN\r\n"
                     "BEGIN:VEVENT\r\nUID:appointment-20261201T083000@quillmere\r\n"
                     "DTSTAMP:20261214T100000Z\r\nLAST-MODIFIED:20261214T100000Z\r\n"
                     "DTSTART:20261215T140000Z\r\nDURATION:PT45M\r\nSUMMARY:Call Bob (moved)\r\n"
                     "SEQUENCE:1\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    const QList<ss::ServerCopyResult> results = sync(a.path(), server);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].outcome, Outcome::Applied) << results[0].message.toStdString();
    // The appointment is found by its key, which keeps the creation stamp 2026-12-01 08:30 through
    // the change.
    const QList<AppointmentRow> rows = a.appointments();
    const auto call = std::find_if(rows.begin(), rows.end(), [](const AppointmentRow& row) {
        return row.key.startsWith(u"2026-12-01 08:30"_s);
    });
    ASSERT_NE(call, rows.end());
    // 14:00 UTC is 15:00 in the diary's zone, and DTSTART plus PT45M gives the 15:45 end.
    EXPECT_TRUE(call->day.startsWith(u"2026-12-15"_s));
    EXPECT_TRUE(call->begin.startsWith(u"15:00"_s)) << call->begin.toStdString(); // Berlin
    EXPECT_TRUE(call->end.startsWith(u"15:45"_s)) << call->end.toStdString();
    EXPECT_EQ(call->desc, u"Call Bob (moved)"_s);
}

TEST_F(ServerCopiesTest, AnEventFromElsewhereChangedOnBothSidesKeepsBothVersions)
{
    // Changed in B and synced, then changed again in A: B takes A's version over its own.
    qm::test::runSql(b.path(), u"UPDATE Appoint SET [Desc] = 'Lunch with Dee and Al' WHERE "
                               u"[Desc] = 'Lunch with Dee'"_s);
    sync(b.path(), server);
    sync(a.path(), server);
    qm::test::runSql(a.path(), u"UPDATE Appoint SET BeginTime = '12:30' WHERE "
                               u"[Desc] = 'Lunch with Dee and Al'"_s);
    sync(a.path(), server);
    // A only moved the start, so B takes A's version with no conflict.
    for (const ss::ServerCopyResult& result : sync(b.path(), server))
        EXPECT_EQ(result.outcome, Outcome::Applied) << result.message.toStdString();
    expectInStep(a, b);
    // Call Bob and the lunch.
    EXPECT_EQ(b.appointments().size(), 2);

    // Both change it: B keeps the server's version under its UID and its own beside it.
    qm::test::runSql(a.path(), u"UPDATE Appoint SET [Desc] = 'Lunch at noon' WHERE "
                               u"[Desc] = 'Lunch with Dee and Al'"_s);
    sync(a.path(), server);
    qm::test::runSql(b.path(), u"UPDATE Appoint SET [Desc] = 'Lunch at the fair' WHERE "
                               u"[Desc] = 'Lunch with Dee and Al'"_s);
    const QList<ss::ServerCopyResult> results = sync(b.path(), server);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].outcome, Outcome::Conflict);
    QStringList texts;
    for (const AppointmentRow& row : b.appointments())
        texts.append(row.desc);
    texts.sort();
    // The server's text and B's own both survive as rows.
    EXPECT_EQ(texts, QStringList({u"Call Bob"_s, u"Lunch at noon"_s, u"Lunch at the fair"_s}));
    const auto resources = qm::test::resourcesByUid(b.path());
    ASSERT_TRUE(resources.contains(u"lunch-77@planner.example.com"_s));
    // The server's version holds the lunch's UID, so B's own text must live under another UID.
    EXPECT_TRUE(
        resources[u"lunch-77@planner.example.com"_s].body.contains("SUMMARY:Lunch at noon"));
    // The diary's version goes out as new and reaches A.
    sync(a.path(), server);
    expectInStep(a, b);
}

TEST_F(ServerCopiesTest, AServerNoteKeepsTheLinesOfAnAllDayEventOnItsDay)
{
    qm::test::importText(a.path(), u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//T//T//EN\n"
                                   u"BEGIN:VEVENT\nUID:fair@example.org\nDTSTAMP:20261201T000000Z\n"
                                   u"DTSTART;VALUE=DATE:20261214\nSUMMARY:Christmas fair\n"
                                   u"END:VEVENT\nEND:VCALENDAR\n"_s);
    sync(a.path(), server);
    sync(b.path(), server);
    expectInStep(a, b);
    // Rewrites only "nine" in the note, leaving the fair's line as it was.
    qm::test::runSql(b.path(), u"UPDATE Master SET Notes = replace(Notes, 'nine', 'ten')"_s);
    sync(b.path(), server);
    for (const ss::ServerCopyResult& result : sync(a.path(), server))
        EXPECT_EQ(result.outcome, Outcome::Applied) << result.message.toStdString();
    // The all-day event's summary stays as a line after the note on 2026-12-14, and the server's
    // note text replaces only the note's own part.
    EXPECT_EQ(a.days(), QList<DayRow>({{u"2026-12-14"_s, u"Dentist at ten\nChristmas fair"_s,
                                        u"Meeting"_s}}));
    expectInStep(a, b);
    // A's diary now gives the same resources it has recorded, so nothing goes back out.
    EXPECT_TRUE(ss::findLocalChanges(a.path(), resourceOptions()).isEmpty());
}

TEST_F(ServerCopiesTest, ARepeatingEventTravelsAsOneResourceWithItsOverrides)
{
    qm::test::importText(a.path(), uR"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Other//Planner//EN
BEGIN:VEVENT
UID:yoga@planner.example.com
DTSTAMP:20261201T090000Z
DTSTART:20261202T180000
DTEND:20261202T190000
RRULE:FREQ=WEEKLY;COUNT=6
SUMMARY:Yoga
END:VEVENT
BEGIN:VEVENT
UID:yoga@planner.example.com
DTSTAMP:20261201T090000Z
RECURRENCE-ID:20261216T180000
DTSTART:20261216T190000
DTEND:20261216T200000
SUMMARY:Yoga (late)
END:VEVENT
END:VCALENDAR
)"_s);
    // A user deleted one occurrence in A.
    qm::test::runSql(a.path(),
                     u"DELETE FROM Appoint WHERE [Desc] = 'Yoga' AND Date = '2026-12-23'"_s);
    // Weekly with COUNT=6 from 2026-12-02 gives 02, 09, 16, 23 and 30 December and 6 January.
    // Deleting 23 December must go out as an EXDATE on the one resource, with the 16th kept as its
    // override.
    sync(a.path(), server);
    const QByteArray body = server.resources[hrefOf(u"yoga@planner.example.com"_s)].body;
    EXPECT_EQ(body.count("BEGIN:VEVENT"), 2);
    EXPECT_TRUE(body.contains("RRULE:FREQ=WEEKLY;COUNT=6"));
    EXPECT_TRUE(body.contains("EXDATE:20261223T180000"));
    EXPECT_TRUE(body.contains("RECURRENCE-ID:20261216T180000"));

    for (const ss::ServerCopyResult& result : sync(b.path(), server))
        EXPECT_EQ(result.outcome, Outcome::Applied) << result.message.toStdString();
    expectInStep(a, b);
    // Call Bob and the lunch, plus the six occurrences less the deleted one.
    EXPECT_EQ(b.appointments().size(), 2 + 5);
    EXPECT_TRUE(sync(a.path(), server).isEmpty());
    EXPECT_TRUE(sync(b.path(), server).isEmpty());
}

TEST_F(ServerCopiesTest, WhatTheDiaryCannotHoldIsNeverDeletedOnTheServer)
{
    // A task, and one of the diary's appointments made repeating by another client.
    const QString task = kCalendar + u"task-1.ics"_s;
    server.put(task, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other Client//EN\r\n"
                     "BEGIN:VTODO\r\nUID:task-1@other.example.com\r\nDTSTAMP:20261214T100000Z\r\n"
                     "SUMMARY:Buy stamps\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    const QString call = hrefOf(u"appointment-20261201T083000@quillmere"_s);
    server.put(call, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other Client//EN\r\n"
                     "BEGIN:VEVENT\r\nUID:appointment-20261201T083000@quillmere\r\n"
                     "DTSTAMP:20261214T100000Z\r\nDTSTART:20261215T100000\r\n"
                     "DTEND:20261215T110000\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
                     "SUMMARY:Call Bob\r\nSEQUENCE:1\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    for (const ss::ServerCopyResult& result : sync(a.path(), server))
        EXPECT_NE(result.outcome, Outcome::Failed) << result.message.toStdString();
    // The diary has no row for a task, so its own changes must not remove it.
    EXPECT_TRUE(server.resources.contains(task));
    ASSERT_TRUE(server.resources.contains(call));
    // The diary's three rows are not written back over the repeating body.
    EXPECT_TRUE(server.resources[call].body.contains("RRULE:FREQ=DAILY;COUNT=3"));
    int calls = 0;
    for (const AppointmentRow& row : a.appointments())
        calls += row.desc == u"Call Bob"_s;
    EXPECT_EQ(calls, 3); // the three occurrences, not the single row beside them
    EXPECT_TRUE(ss::findLocalChanges(a.path(), resourceOptions()).isEmpty());
}

TEST_F(ServerCopiesTest, ANoteWrittenByAnotherProgramComesInWordForWord)
{
    // Another client rewrites the day's journal entry: its own folding and escaping, a category
    // in its own letter case.
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, uR"(
import sys, datetime, icalendar
cal = icalendar.Calendar()
cal.add('prodid', '-//Other Client//EN')
cal.add('version', '2.0')
j = icalendar.Journal()
j.add('uid', 'note-20261214@quillmere')
j.add('dtstamp', datetime.datetime(2026, 12, 14, 10, 0, tzinfo=datetime.timezone.utc))
j.add('dtstart', datetime.date(2026, 12, 14))
j.add('description', 'Dentist at ten; bring the card, the letter\nand the form: ' + 'x' * 90)
j.add('categories', ['vacation'])
cal.add_component(j)
sys.stdout.buffer.write(cal.to_ical())
)"_s});
    // Waits up to 30 s for the interpreter and its library.
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QByteArray body = python.readAllStandardOutput();
    // The 90 x's make the description longer than one content line, so the library folds it.
    ASSERT_TRUE(body.contains("\r\n ")); // folded
    const QString href = hrefOf(u"note-20261214@quillmere"_s);
    server.put(href, body);
    const QList<ss::ServerCopyResult> results = sync(a.path(), server);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].outcome, Outcome::Applied) << results[0].message.toStdString();
    // The text matches after unfolding and unescaping, and the lowercase category vacation reads
    // back as Vacation.
    EXPECT_EQ(a.days(),
              QList<DayRow>({{u"2026-12-14"_s,
                              u"Dentist at ten; bring the card, the letter\nand the form: "_s +
                                  QString(90, u'x'),
                              u"Vacation"_s}}));
    // The stored hash matches what the diary now gives, so the foreign note is not sent back
    // reworded.
    EXPECT_TRUE(ss::findLocalChanges(a.path(), resourceOptions()).isEmpty());
}

// SHA-256 of the whole file, used to show that no rejected body changed the diary.
QByteArray digestOf(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

TEST_F(ServerCopiesTest, ABodyThatIsNoCalendarOfOneItemChangesNothing)
{
    const QByteArray note = server.resources[hrefOf(u"note-20261214@quillmere"_s)].body;
    QByteArray twoUids = note;
    // Adds an event with a second UID to the one calendar, which makes it no longer a calendar of
    // one item.
    twoUids.replace("END:VCALENDAR", "BEGIN:VEVENT\r\nUID:other@example.org\r\nDTSTART:20261214T"
                                     "100000\r\nEND:VEVENT\r\nEND:VCALENDAR");
    QByteArray huge = note;
    // A note body of about 2 MiB.
    huge.replace("Dentist at nine", QByteArray(2 * 1024 * 1024, 'x'));
    const QList<std::pair<const char*, QByteArray>> bodies = {
        {"empty", QByteArray()},
        {"html error page", "<html><body>502 Bad Gateway</body></html>"},
        {"cut off", note.left(note.size() / 2)},
        {"no component", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n"},
        {"two UIDs", twoUids},
        {"too large", huge},
        {"a NUL inside", QByteArray(note).insert(40, '\0')},
    };
    const QByteArray before = digestOf(a.path());
    // One ServerCopies applies every body in turn, so a rejected body must not leave state that
    // affects the next.
    ss::ServerCopies copies(a.path(), copyOptions());
    for (const auto& [what, body] : bodies) {
        SCOPED_TRACE(what);
        const ss::ServerCopyResult result =
            copies.apply({hrefOf(u"note-20261214@quillmere"_s), u"\"99\""_s, body});
        EXPECT_EQ(result.outcome, Outcome::Failed);
        EXPECT_FALSE(result.message.isEmpty());
        // The file digest is checked after each body, so a write made by any single body would
        // show.
        EXPECT_EQ(digestOf(a.path()), before);
    }
}

} // namespace
