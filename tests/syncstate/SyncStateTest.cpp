// SPDX-License-Identifier: GPL-3.0-or-later
// The sync state a diary keeps: its tables made once, with the file's version raised, and a
// diary that never synced left exactly as it was.
#include "syncstate/SyncState.h"
#include "CalendarFiles.h"
#include "DiaryFixture.h"
#include "SyncFiles.h"
#include "store/Connection.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::test::Diary;
using qm::test::number;
namespace ss = qm::syncstate;

namespace
{

// This is the SHA-256 of the whole file, so comparing two digests shows whether any byte of the
// diary changed. A file that cannot be opened reads as empty.
QByteArray digestOf(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Every account points at the same local server and user and takes journals. Only the calendar URL
// varies, and that URL is what decides whether setAccount keeps or drops what was synced.
ss::SyncAccount account(const QString& calendarUrl)
{
    ss::SyncAccount a;
    a.serverUrl = u"http://127.0.0.1:5232/"_s;
    a.userName = u"ann"_s;
    a.calendarUrl = calendarUrl;
    a.calendarName = u"Diary"_s;
    a.takesJournals = true;
    return a;
}

class SyncStateTest : public ::testing::Test
{
protected:
    qm::test::TempDir dir;
    // dir is declared before diary, so the temporary folder exists before the diary file is made
    // inside it.
    Diary diary{dir.file(u"DIARY.mdb"_s)};
};

TEST_F(SyncStateTest, ADiaryThatNeverSyncedIsLeftAsItWas)
{
    diary.addDay(u"2026-12-14"_s, u"Dentist at nine"_s, u"Meeting"_s);
    const QByteArray before = digestOf(diary.path());
    const qint64 version = number(diary.path(), "PRAGMA user_version");
    {
        // The connection lives only in this block, so it is closed before the file is hashed and
        // read again.
        auto connection = qm::store::Connection::open(diary.path(), {true, false});
        const ss::SyncState state(*connection);
        EXPECT_FALSE(state.exists());
        EXPECT_FALSE(state.account());
        EXPECT_TRUE(state.items().isEmpty());
        EXPECT_FALSE(state.item(u"note-20261214@quillmere"_s));
    }
    // Reading the resources must also leave the file untouched. The result is discarded.
    qm::test::resourcesByUid(diary.path());
    EXPECT_EQ(digestOf(diary.path()), before);
    EXPECT_EQ(number(diary.path(), "PRAGMA user_version"), version);
    // The version is below kFileVersion, so the equality above shows that nothing raised it.
    EXPECT_LT(version, ss::SyncState::kFileVersion);
    EXPECT_EQ(number(diary.path(), "SELECT count(*) FROM sqlite_master WHERE name LIKE 'Sync%'"),
              0);
}

TEST_F(SyncStateTest, TheFirstAccountMakesTheTablesOnceAndRaisesTheVersion)
{
    auto connection = qm::store::Connection::open(diary.path(), {});
    ss::SyncState state(*connection);
    // The first setAccount, inside a write, makes the sync tables and raises user_version to
    // kFileVersion.
    connection->write([&] { state.setAccount(account(u"/dav/ann/diary/"_s)); });
    EXPECT_EQ(number(diary.path(), "PRAGMA user_version"), ss::SyncState::kFileVersion);
    connection->write([&] {
        state.setSyncToken(u"http://radicale.org/ns/sync/1"_s);
        state.markSent(u"note-20261214@quillmere"_s,
                       u"/dav/ann/diary/note-20261214%40quillmere.ics"_s, u"\"e1\""_s, u"h1"_s);
        // A second account write over the same calendar keeps what was synced.
        ss::SyncAccount same = account(u"/dav/ann/diary/"_s);
        same.syncToken = u"http://radicale.org/ns/sync/1"_s;
        same.calendarName = u"Ann's diary"_s;
        // The calendarUrl is the same, so the token and the sent item survive while the calendar
        // name changes.
        state.setAccount(same);
    });
    const std::optional<ss::SyncAccount> stored = state.account();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->calendarName, u"Ann's diary"_s);
    EXPECT_EQ(stored->syncToken, u"http://radicale.org/ns/sync/1"_s);
    EXPECT_EQ(stored->userName, u"ann"_s);
    const std::optional<ss::SyncItemState> note = state.item(u"note-20261214@quillmere"_s);
    ASSERT_TRUE(note);
    // markSent was given no kind, yet the item reads back as VJOURNAL.
    EXPECT_EQ(note->kind, u"VJOURNAL"_s);
    EXPECT_EQ(note->etag, u"\"e1\""_s);
    // itemAt finds the same record by its href, the second argument given to markSent.
    EXPECT_EQ(state.itemAt(u"/dav/ann/diary/note-20261214%40quillmere.ics"_s)->uid, note->uid);
    // There are two Sync tables after two account writes, so the second setAccount made no new
    // tables.
    EXPECT_EQ(number(diary.path(), "SELECT count(*) FROM sqlite_master WHERE name LIKE 'Sync%'"),
              2);

    // Another calendar starts afresh.
    connection->write([&] { state.setAccount(account(u"/dav/ann/work/"_s)); });
    // A different calendarUrl clears the items and the sync token.
    EXPECT_TRUE(state.items().isEmpty());
    EXPECT_TRUE(state.account()->syncToken.isEmpty());
}

TEST_F(SyncStateTest, AFileWithCalendarItemsKeepsWorkingAtTheHigherVersion)
{
    qm::test::importText(diary.path(),
                         u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//T//T//EN\n"
                         u"BEGIN:VEVENT\nUID:lunch@example.org\nDTSTAMP:20261201T000000Z\n"
                         u"DTSTART:20261215T120000\nDTEND:20261215T130000\n"
                         u"SUMMARY:Lunch\nEND:VEVENT\nEND:VCALENDAR\n"_s);
    // The import of a timed event leaves the file at version 2.
    EXPECT_EQ(number(diary.path(), "PRAGMA user_version"), 2);
    {
        // This block closes the connection before number reads the version from the file.
        auto connection = qm::store::Connection::open(diary.path(), {});
        ss::SyncState state(*connection);
        connection->write([&] { state.setAccount(account(u"/dav/ann/diary/"_s)); });
    }
    EXPECT_EQ(number(diary.path(), "PRAGMA user_version"), ss::SyncState::kFileVersion);
    // A later import that makes the tables of all-day events does not lower it.
    qm::test::importText(diary.path(),
                         u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//T//T//EN\n"
                         u"BEGIN:VEVENT\nUID:fair@example.org\nDTSTAMP:20261201T000000Z\n"
                         u"DTSTART;VALUE=DATE:20261216\nSUMMARY:Fair\nEND:VEVENT\n"
                         u"END:VCALENDAR\n"_s);
    EXPECT_EQ(number(diary.path(), "PRAGMA user_version"), ss::SyncState::kFileVersion);
    // The all-day event is stored as one row in CalendarDayLines.
    EXPECT_EQ(number(diary.path(), "SELECT count(*) FROM CalendarDayLines"), 1);
    // Both the timed and the all-day event come back as resources.
    EXPECT_EQ(qm::test::resourcesByUid(diary.path()).size(), 2);
}

} // namespace
