// SPDX-License-Identifier: GPL-3.0-or-later
// Each item of a diary as one calendar resource named by its UID, with a hash that changes
// exactly when the item does.
#include "CalendarFiles.h"
#include "DiaryFixture.h"
#include "SyncFiles.h"
#include "syncstate/DiaryResources.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::test::Diary;
namespace ss = qm::syncstate;

namespace
{

const QString kForeign = uR"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Other//Planner//EN
BEGIN:VTIMEZONE
TZID:America/New_York
BEGIN:STANDARD
DTSTART:19701101T020000
RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU
TZOFFSETFROM:-0400
TZOFFSETTO:-0500
END:STANDARD
BEGIN:DAYLIGHT
DTSTART:19700308T020000
RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU
TZOFFSETFROM:-0500
TZOFFSETTO:-0400
END:DAYLIGHT
END:VTIMEZONE
BEGIN:VEVENT
UID:board-2026@planner.example.com
DTSTAMP:20261201T090000Z
SEQUENCE:2
DTSTART;TZID=America/New_York:20261215T090000
DTEND;TZID=America/New_York:20261215T100000
SUMMARY:Board call
LOCATION:Room 4
X-PLANNER-COLOR:teal
END:VEVENT
END:VCALENDAR
)"_s;

class ResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        diary.addDay(u"2026-12-14"_s, u"Dentist at nine\nthen the post office"_s, u"Meeting"_s);
        diary.addDay(u"2026-12-20"_s, QVariant(), u"Vacation"_s);
        diary.addAppointment(u"2026-12-14"_s, u"10:00"_s, u"11:00"_s, u"Call Bob"_s,
                             u"2026-12-01 08:30:00"_s);
        diary.addAppointment(u"2026-12-15"_s, u"14:00"_s, u"15:30"_s, u"Review"_s,
                             u"2026-12-02 09:00:00"_s);
        qm::test::importText(diary.path(), kForeign);
    }

    qm::test::TempDir dir;
    Diary diary{dir.file(u"DIARY.mdb"_s)};
};

TEST_F(ResourcesTest, EachItemIsAWholeCalendarNamedByItsUid)
{
    const auto resources = qm::test::resourcesByUid(
        diary.path(), QDateTime(QDate(2026, 12, 14), QTime(8, 0), QTimeZone::utc()));
    const QStringList expected = {u"appointment-20261201T083000@quillmere"_s,
                                  u"appointment-20261202T090000@quillmere"_s,
                                  u"board-2026@planner.example.com"_s, u"note-20261214@quillmere"_s,
                                  u"note-20261220@quillmere"_s};
    QStringList uids = resources.keys();
    uids.sort();
    ASSERT_EQ(uids, expected);
    EXPECT_EQ(resources[u"note-20261214@quillmere"_s].kind, u"VJOURNAL"_s);
    EXPECT_EQ(resources[u"board-2026@planner.example.com"_s].kind, u"VEVENT"_s);

    for (const ss::DiaryResource& resource : resources) {
        SCOPED_TRACE(resource.uid.toStdString());
        const QString path = dir.file(u"one.ics"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(resource.body);
        file.close();
        // Read by an independent parser: one UID, each component of it.
        const QList<QJsonObject> components = qm::test::readWithIndependentParser(path);
        ASSERT_FALSE(components.isEmpty());
        for (const QJsonObject& component : components)
            EXPECT_EQ(component[u"uid"_s].toString(), resource.uid);
        EXPECT_TRUE(resource.body.startsWith("BEGIN:VCALENDAR\r\n"));
        EXPECT_TRUE(resource.body.contains("\r\nVERSION:2.0\r\n"));
        EXPECT_TRUE(resource.body.contains("\r\nPRODID:"));
        // The diary's own items are stamped with this run; the event from elsewhere, which
        // the user left alone, goes out as it came.
        EXPECT_EQ(resource.body.contains("\r\nDTSTAMP:20261214T080000Z\r\n"),
                  resource.uid.endsWith(u"@quillmere"_s));
        EXPECT_EQ(resource.body.contains("BEGIN:VTIMEZONE"),
                  resource.uid == u"board-2026@planner.example.com"_s);
    }
    // The event from elsewhere keeps its UID, its zone and what the diary does not show.
    const QByteArray& board = resources[u"board-2026@planner.example.com"_s].body;
    EXPECT_TRUE(board.contains("TZID:America/New_York"));
    EXPECT_TRUE(board.contains("DTSTART;TZID=America/New_York:20261215T090000"));
    EXPECT_TRUE(board.contains("X-PLANNER-COLOR:teal"));
    EXPECT_TRUE(board.contains("LOCATION:Room 4"));
    EXPECT_TRUE(resources[u"note-20261214@quillmere"_s].body.contains("CATEGORIES:Meeting"));
}

TEST_F(ResourcesTest, AnUnchangedDiaryGivesTheSameHashesOnEveryRun)
{
    const auto first = qm::test::resourcesByUid(
        diary.path(), QDateTime(QDate(2026, 12, 14), QTime(8, 0), QTimeZone::utc()));
    const auto second = qm::test::resourcesByUid(
        diary.path(), QDateTime(QDate(2027, 3, 1), QTime(17, 45, 12), QTimeZone::utc()));
    ASSERT_EQ(first.size(), second.size());
    for (const ss::DiaryResource& resource : first) {
        SCOPED_TRACE(resource.uid.toStdString());
        EXPECT_EQ(resource.hash.size(), 64);
        EXPECT_EQ(second[resource.uid].hash, resource.hash);
        // The DTSTAMP alone differs.
        EXPECT_EQ(second[resource.uid].body != resource.body,
                  resource.uid.endsWith(u"@quillmere"_s));
    }
    // The same text folded otherwise, as a server may send it back, has the same hash.
    const ss::DiaryResource& note = first[u"note-20261214@quillmere"_s];
    QByteArray refolded = note.body;
    refolded.replace("DESCRIPTION:Dentist", "DESCRIPTION:Dent\r\n ist");
    EXPECT_EQ(ss::resourceHash(refolded), note.hash);
    EXPECT_TRUE(ss::resourceHash("no calendar").isEmpty());

    // A calendar whose text does not read back as it was written (a stray control character
    // on a line of its own) still gives the hash its text gives when a server sends it back,
    // or every sync would find the item changed.
    const QList<ss::DiaryResource> odd =
        ss::splitByUid("BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:e\n\v\nEND:\nEND:", QDateTime());
    ASSERT_EQ(odd.size(), 1);
    EXPECT_EQ(ss::resourceHash(odd.front().body), odd.front().hash);

    // Another program's LAST-MODIFIED that falls in the very second of this export is no change
    // of the item's.
    const QByteArray touched = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n"
                               "BEGIN:VEVENT\r\nUID:t@example.org\r\nDTSTAMP:20261214T180000Z\r\n"
                               "LAST-MODIFIED:20261214T180000Z\r\nDTSTART:20261215T090000Z\r\n"
                               "SUMMARY:Touched\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const QList<ss::DiaryResource> sameSecond =
        ss::splitByUid(touched, QDateTime(QDate(2026, 12, 14), QTime(18, 0), QTimeZone::utc()));
    ASSERT_EQ(sameSecond.size(), 1);
    EXPECT_EQ(sameSecond.front().hash, ss::resourceHash(touched));
}

TEST_F(ResourcesTest, AChangeChangesExactlyThatItemsHash)
{
    struct Case {
        const char* what;
        QString sql;
        QString uid;
    };
    const QList<Case> cases = {
        {"note", u"UPDATE Master SET Notes = 'Dentist at ten' WHERE Date = '2026-12-14'"_s,
         u"note-20261214@quillmere"_s},
        {"category", u"UPDATE Master SET StyleSet = 'Other' WHERE Date = '2026-12-20'"_s,
         u"note-20261220@quillmere"_s},
        {"appointment text",
         u"UPDATE Appoint SET [Desc] = 'Call Bob back' WHERE "
         u"BeginTime = '10:00'"_s,
         u"appointment-20261201T083000@quillmere"_s},
        {"appointment time", u"UPDATE Appoint SET EndTime = '16:00' WHERE [Desc] = 'Review'"_s,
         u"appointment-20261202T090000@quillmere"_s},
        {"event from elsewhere",
         u"UPDATE Appoint SET [Desc] = 'Board call (moved)' WHERE "
         u"[Desc] = 'Board call'"_s,
         u"board-2026@planner.example.com"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = qm::test::resourcesByUid(diary.path());
        qm::test::runSql(diary.path(), c.sql);
        const auto after = qm::test::resourcesByUid(diary.path());
        ASSERT_EQ(after.size(), before.size());
        for (const ss::DiaryResource& resource : before)
            EXPECT_EQ(after[resource.uid].hash != resource.hash, resource.uid == c.uid)
                << resource.uid.toStdString();
    }
}

} // namespace
