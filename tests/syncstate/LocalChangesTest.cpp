// SPDX-License-Identifier: GPL-3.0-or-later
// The diary's own changes since the last sync, found by hash whoever made them.
#include "syncstate/LocalChanges.h"
#include "CalendarFiles.h"
#include "DiaryFixture.h"
#include "SyncFiles.h"
#include "store/Connection.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::test::Diary;
namespace ss = qm::syncstate;

namespace
{

// Returns the UIDs sorted, so a comparison does not depend on the order in which the changes were
// found.
QStringList uidsOf(const QList<ss::DiaryResource>& resources)
{
    QStringList uids;
    for (const ss::DiaryResource& resource : resources)
        uids.append(resource.uid);
    uids.sort();
    return uids;
}

QStringList uidsOf(const QList<ss::SyncItemState>& states)
{
    QStringList uids;
    for (const ss::SyncItemState& state : states)
        uids.append(state.uid);
    uids.sort();
    return uids;
}

// Looks for changes with the test diary's zone, so items derived from times come out the same on
// any machine.
ss::LocalChanges changesOf(const QString& path)
{
    ss::ResourceOptions options;
    options.localZone = qm::test::diaryZone();
    return ss::findLocalChanges(path, options);
}

// Records every resource of the diary as sent, as a first sync does.
void sendAll(const QString& path)
{
    // The changes are computed before the connection is opened. The later write records each added
    // or changed resource under a fixed ETag and an href in /ann/diary/, all in one transaction.
    const ss::LocalChanges changes = changesOf(path);
    auto connection = qm::store::Connection::open(path, {});
    ss::SyncState state(*connection);
    connection->write([&] {
        // The account is created only when missing, so a second call keeps the account made by the
        // first.
        if (!state.account()) {
            ss::SyncAccount account;
            account.serverUrl = u"http://127.0.0.1:5232/"_s;
            account.calendarUrl = u"/ann/diary/"_s;
            state.setAccount(account);
        }
        for (const ss::DiaryResource& resource : changes.added + changes.changed)
            state.markSent({resource.uid, resource.kind,
                            u"/ann/diary/"_s + resource.uid + u".ics"_s, u"\"1\""_s,
                            resource.hash});
        // An item that is gone from the diary is dropped from the state, so it is not reported
        // again.
        for (const ss::SyncItemState& gone : changes.gone)
            state.remove(gone.uid);
    });
}

TEST(LocalChangesTest, NewChangedAndGoneWhoeverMadeThem)
{
    qm::test::TempDir dir;
    Diary diary(dir.file(u"DIARY.mdb"_s));
    diary.addDay(u"2026-12-14"_s, u"Dentist at nine"_s, u"Meeting"_s);
    diary.addDay(u"2026-12-15"_s, u"Market"_s, QVariant());
    diary.addAppointment(u"2026-12-14"_s, u"10:00"_s, u"11:00"_s, u"Call Bob"_s,
                         u"2026-12-01 08:30:00"_s);
    diary.addAppointment(u"2026-12-16"_s, u"09:00"_s, u"09:30"_s, u"Standup"_s,
                         u"2026-12-01 08:31:00"_s);

    ss::LocalChanges changes = changesOf(diary.path());
    // Two notes and two appointments: four resources, none of them known to the state yet.
    EXPECT_EQ(uidsOf(changes.added).size(), 4); // nothing synced yet: all new
    sendAll(diary.path());
    // The recorded hashes now match the diary, so no change is reported.
    EXPECT_TRUE(changesOf(diary.path()).isEmpty());

    // The window adds an appointment; another program rewrites a note and deletes a row; an
    // import brings an event from elsewhere.
    diary.addAppointment(u"2026-12-17"_s, u"12:00"_s, u"13:00"_s, u"Lunch"_s,
                         u"2026-12-02 10:00:00"_s);
    qm::test::runSql(diary.path(),
                     u"UPDATE Master SET Notes = 'Dentist at ten' WHERE Date = '2026-12-14'; "
                     u"DELETE FROM Appoint WHERE [Desc] = 'Standup'"_s);
    qm::test::importText(diary.path(),
                         u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//T//T//EN\nBEGIN:VEVENT\n"
                         u"UID:fair@example.org\nDTSTAMP:20261201T000000Z\n"
                         u"DTSTART:20261218T100000\nSUMMARY:Fair\nEND:VEVENT\nEND:VCALENDAR\n"_s);

    changes = changesOf(diary.path());
    // The new appointment's UID is built from its creation stamp (2026-12-02 10:00:00 gives
    // 20261202T100000). The imported event keeps the UID it came with.
    EXPECT_EQ(uidsOf(changes.added),
              QStringList({u"appointment-20261202T100000@quillmere"_s, u"fair@example.org"_s}));
    EXPECT_EQ(uidsOf(changes.changed), QStringList({u"note-20261214@quillmere"_s}));
    EXPECT_EQ(uidsOf(changes.gone), QStringList({u"appointment-20261201T083100@quillmere"_s}));
    // The href of a gone item comes from the state that sendAll recorded, because the diary no
    // longer holds the row.
    EXPECT_EQ(changes.gone.front().href, u"/ann/diary/appointment-20261201T083100@quillmere.ics"_s);

    // Once sent and deleted, nothing is left to do.
    sendAll(diary.path());
    // The second sendAll recorded the new and changed items and dropped the gone one, so the state
    // matches the diary again.
    EXPECT_TRUE(changesOf(diary.path()).isEmpty());
}

} // namespace
