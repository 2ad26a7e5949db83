// SPDX-License-Identifier: GPL-3.0-or-later
// Backups: a copy made with the online backup API is an ordinary diary the store opens; it shows
// the last committed state while a writer is busy; a failed copy leaves nothing behind; the
// rotating backups keep the newest ten in a folder of the database's own in the user's data
// folder, or beside the database when the user chose so; the runner makes them off the calling
// thread.
#include "backup/BackupRunner.h"
#include "backup/DatabaseCopy.h"
#include "backup/RotatingBackup.h"
#include "store/Connection.h"
#include "tests/exchange/DiaryFixture.h"
#include "tests/support/DesktopDataFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

using namespace Qt::StringLiterals;
using qm::test::Diary;
namespace bk = qm::backup;

namespace
{

// Each test gets a fresh temporary folder holding DIARY.mdb with one appointment and one day row.
// The counts asserted below (one day, then two, then three) start from these rows.
class Backups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        diary = std::make_unique<Diary>(dir.file(u"DIARY.mdb"_s));
        diary->addAppointment(u"2024-03-05"_s, u"09:00"_s, u"10:00"_s, u"Dentist"_s,
                              u"2024-03-01 12:00:00"_s);
        diary->addDay(u"2024-03-05"_s, u"Bring the card"_s, u"Event"_s);
    }

    // Hidden files are listed too, and the names are sorted. Comparing against an exact expected
    // list therefore also catches any journal, log or partial file a copy might leave beside its
    // target.
    QStringList filesIn(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // An unreadable or missing file yields an empty array. A comparison with an earlier snapshot
    // then fails plainly instead of aborting the test.
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    qm::test::TempDir dir;
    std::unique_ptr<Diary> diary;
    // The user's data folder of these tests, in the test's own folder.
    bk::RotationPolicy inData = [this] {
        bk::RotationPolicy policy;
        policy.dataFolder = dir.file(u"data"_s);
        return policy;
    }();
};

// While alive, no file of this process may grow beyond a size: a disk that fills up.
class FileSizeLimit
{
public:
    // SIGXFSZ is ignored first. Going past the limit then makes the write fail with EFBIG instead
    // of killing the test process. Only the soft limit is lowered: an unprivileged process could
    // not raise a lowered hard limit again, so the destructor could not restore it.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        const rlimit limit{bytes, m_old.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The size limit is restored before the handler. No write still under the limit can run while
    // the default, process-ending action is back in place.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // A copy would restore the old limit and handler a second time when destroyed, so copying is
    // forbidden.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// A successful copy reports the absolute target path and holds the same appointments and days. No
// other file appears next to it.
TEST_F(Backups, CopyIsADiaryTheStoreOpensLikeAnyOther)
{
    const QString target = dir.file(u"COPY.mdb"_s);
    const bk::BackupResult result = bk::copyDatabase(diary->path(), target);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.path, QFileInfo(target).absoluteFilePath());
    EXPECT_EQ(qm::test::appointmentRows(target), diary->appointments());
    EXPECT_EQ(qm::test::dayRows(target), diary->days());
    EXPECT_EQ(filesIn(dir.path()), (QStringList{u"COPY.mdb"_s, u"DIARY.mdb"_s}));
}

// A raw SQLite connection keeps a write transaction open across the whole copyDatabase call. The
// commit and close happen before any ASSERT, so the handle is closed even when the result check
// fails.
TEST_F(Backups, CopyShowsTheLastCommittedStateWhileAWriterIsBusy)
{
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(diary->path()).constData(), &writer), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once. The copy therefore runs while a writer holds
    // it, with one inserted row not yet committed.
    ASSERT_EQ(sqlite3_exec(writer,
                           "BEGIN IMMEDIATE; INSERT INTO Master (Date, Notes) "
                           "VALUES ('2024-03-06', 'not yet committed')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const QString target = dir.file(u"COPY.mdb"_s);
    const bk::BackupResult result = bk::copyDatabase(diary->path(), target);
    sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(writer);

    ASSERT_TRUE(result.ok) << result.message.toStdString();
    // Only the row from SetUp: the insert was still uncommitted when the copy ran.
    EXPECT_EQ(qm::test::dayRows(target).size(), 1);
    // Two rows: SetUp's and the insert, committed after the copy returned.
    EXPECT_EQ(diary->days().size(), 2);
}

// The program's commits sit in the write-ahead log until a checkpoint: a copy taken meanwhile
// holds them all the same.
TEST_F(Backups, CopyHoldsWhatIsStillOnlyInTheLog)
{
    // The store's own connection is used so its commits land in the write-ahead log as the
    // program's would.
    const auto program = qm::store::Connection::open(diary->path(), {});
    // The first change brings in the log; the second is written into it.
    for (int i = 0; i < 2; ++i)
        program->write([&] {
            program->execute(
                u"INSERT INTO Master (Date, Notes) VALUES ('2024-03-06', 'in the log')"_s);
        });
    // A non-empty -wal file shows the inserts have not yet been folded into the main file. A byte
    // copy of the main file alone would miss them.
    ASSERT_GT(QFileInfo(diary->path() + u"-wal"_s).size(), 0);

    const QString target = dir.file(u"COPY.mdb"_s);
    const bk::BackupResult result = bk::copyDatabase(diary->path(), target);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    // Three rows: the one from SetUp plus the two inserts made through the program's connection.
    EXPECT_EQ(qm::test::dayRows(target).size(), 3);
    EXPECT_EQ(qm::test::dayRows(target), diary->days());
    // The copy stands on its own, with no log file beside it.
    EXPECT_FALSE(QFile::exists(target + u"-wal"_s));
}

TEST_F(Backups, FailedCopyLeavesTheTargetAsItWasAndNoFileBehind)
{
    const QString target = dir.file(u"COPY.mdb"_s);
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("yesterday's copy");
    }
    const QString notADiary = dir.file(u"NOTES.mdb"_s);
    {
        QFile text(notADiary);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        // The file is a full 4096 bytes of 'x' rather than empty, because SQLite treats a
        // zero-length file as an empty database and would open it.
        text.write(QByteArray(4096, 'x'));
    }
    const bk::BackupResult failed = bk::copyDatabase(notADiary, target);
    EXPECT_FALSE(failed.ok);
    // A failure message starts with "No backup of " and carries the reason, here that the source
    // is no database.
    EXPECT_TRUE(failed.message.startsWith(u"No backup of "_s)) << failed.message.toStdString();
    EXPECT_TRUE(failed.message.contains(u"not a database file"_s)) << failed.message.toStdString();
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "yesterday's copy");
    // The old target keeps its bytes and no temporary file is left beside it.
    EXPECT_EQ(filesIn(dir.path()), (QStringList{u"COPY.mdb"_s, u"DIARY.mdb"_s, u"NOTES.mdb"_s}));

    // A good copy replaces the old one whole.
    ASSERT_TRUE(bk::copyDatabase(diary->path(), target).ok);
    EXPECT_EQ(qm::test::appointmentRows(target), diary->appointments());

    // Copying a database onto itself must fail. The next call must fail because the missing folder
    // is not created for the target.
    EXPECT_FALSE(bk::copyDatabase(diary->path(), diary->path()).ok);
    EXPECT_FALSE(bk::copyDatabase(diary->path(), dir.file(u"missing/COPY.mdb"_s)).ok);
    // The diary still has its one appointment after the refused self-copy.
    EXPECT_EQ(qm::test::appointmentRows(diary->path()).size(), 1);
}

TEST_F(Backups, CopyThatRunsOutOfRoomKeepsTheEarlierOneAndSaysSo)
{
    const QString target = dir.file(u"COPY.mdb"_s);
    ASSERT_TRUE(bk::copyDatabase(diary->path(), target).ok);
    const QByteArray before = bytesOf(target);
    // The earlier copy is larger than 8192 bytes, so the 4096-byte limit below cannot hold a new
    // copy of the same diary.
    ASSERT_GT(before.size(), 8192);

    bk::BackupResult result;
    {
        // The limit covers every file of the process for the life of this block. It is lifted
        // before the assertions and before bytesOf reads the target.
        const FileSizeLimit full(4096);
        result = bk::copyDatabase(diary->path(), target);
    }
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(u"No backup of "_s)) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(u"the file would be larger than the system allows"_s))
        << result.message.toStdString();
    // The earlier copy is byte-for-byte unchanged and no other file was left behind. The failed
    // copy did not write into the target in place.
    EXPECT_EQ(bytesOf(target), before);
    EXPECT_EQ(filesIn(dir.path()), (QStringList{u"COPY.mdb"_s, u"DIARY.mdb"_s}));
}

// With umask 022 a newly created file would get 0666 & ~022 = 0644. The 0600 and 0640 cases
// therefore show the copy takes the diary's permissions rather than the process default.
TEST_F(Backups, CopyIsNoMoreReadableThanTheDiary)
{
    const mode_t mask = ::umask(022);
    const struct {
        const char* intent;
        mode_t diary;
        mode_t copy;
    } cases[] = {
        {"a private diary", 0600, 0600},
        {"a diary its group reads", 0640, 0640},
        {"a diary everyone reads", 0644, 0644},
    };
    // Each case writes a new file (COPY1.mdb, COPY2.mdb, COPY3.mdb), so the permissions seen are
    // those of a file created by that copy.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
        ASSERT_EQ(::chmod(QFile::encodeName(diary->path()).constData(), c.diary), 0);
        const QString copy = dir.file(u"COPY%1.mdb"_s.arg(++n));
        const bk::BackupResult result = bk::copyDatabase(diary->path(), copy);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        struct stat made {
        };
        ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &made), 0);
        // Masking with 0777 drops the file-type bits and keeps only the permission bits.
        EXPECT_EQ(made.st_mode & 0777, c.copy);
    }
    ::umask(mask);
}

TEST_F(Backups, UnfinishedCopyOfAKilledBackupGoesWithTheNextOneButALiveOneStays)
{
    const QString folder = bk::backupFolderFor(diary->path(), inData);
    ASSERT_FALSE(folder.isEmpty());
    // The lambda returns a value, and gtest's ASSERT macros only work in functions returning void,
    // so EXPECT is used here.
    const auto make = [&](const QString& name) {
        QFile file(QDir(folder).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(100, 'x'));
        return QDir(folder).filePath(name);
    };
    // The name follows this diary's backup pattern plus a six-character suffix and .partial, and
    // no lock is held on it. It counts as left by a killed backup.
    const QString killed = make(u"DIARY-20240101-120000000.mdb.Ab12Cd.partial"_s);
    // A partial file of another database's name must survive this diary's cleanup.
    const QString stranger = make(u"OTHER-20240101-120000000.mdb.Ab12Cd.partial"_s);
    // One being written right now by another backup holds its lock.
    QFile live(make(u"DIARY-20240101-120000001.mdb.Xy34Zw.partial"_s));
    ASSERT_TRUE(live.open(QIODevice::ReadWrite));
    // flock is held on this open file description. A backup that opens the file itself cannot take
    // the lock and must leave the file alone.
    ASSERT_EQ(::flock(live.handle(), LOCK_EX | LOCK_NB), 0);

    const bk::BackupResult result = bk::makeRotatingBackup(diary->path(), inData);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_FALSE(QFile::exists(killed));
    EXPECT_TRUE(QFile::exists(stranger));
    EXPECT_TRUE(QFile::exists(live.fileName()));

    // A copy where the user chose: the leftover of an earlier one of that name goes as well.
    const QString target = dir.file(u"COPY.mdb"_s);
    // The leftover is named after the target plus a six-character suffix and .partial.
    // copyDatabase clears it as well.
    const QString leftover = dir.file(u"COPY.mdb.Qw12Er.partial"_s);
    {
        QFile file(leftover);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(bk::copyDatabase(diary->path(), target).ok);
    EXPECT_FALSE(QFile::exists(leftover));
}

TEST_F(Backups, RotationKeepsTheNewestTenAndNothingElseIsTouched)
{
    const QString folder = bk::backupFolderFor(diary->path(), inData);
    ASSERT_FALSE(folder.isEmpty());
    // These names resemble backups but are not ones: DIARY-old.mdb has no timestamp, OTHER-...
    // belongs to another name, and notes.txt is no .mdb.
    const QStringList strangers = {u"DIARY-old.mdb"_s, u"OTHER-20240101-000000000.mdb"_s,
                                   u"notes.txt"_s};
    for (const QString& name : strangers) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Twelve backups, 13 seconds apart, from 23:58:00 on 31 December. The last is 143 s later at
    // 00:00:23 on 1 January 2025, giving DIARY-20250101-000023000.mdb and crossing the year.
    const QDateTime first(QDate(2024, 12, 31), QTime(23, 58, 0));
    QStringList made;
    for (int i = 0; i < 12; ++i) {
        bk::RotationPolicy policy = inData;
        // policy.now sets the time the backup's name is taken from.
        policy.now = first.addSecs(i * 13);
        const bk::BackupResult result = bk::makeRotatingBackup(diary->path(), policy);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        made.append(QFileInfo(result.path).fileName());
    }
    EXPECT_EQ(made.first().toStdString(), "DIARY-20241231-235800000.mdb");
    EXPECT_EQ(made.last().toStdString(), "DIARY-20250101-000023000.mdb");

    const QStringList kept = bk::rotatedBackups(folder, diary->path());
    // Twelve made, ten kept. rotatedBackups lists oldest first, so the kept ones are made[2] to
    // made[11] and the two oldest are gone.
    ASSERT_EQ(kept.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(QFileInfo(kept[i]).fileName().toStdString(), made[i + 2].toStdString());
    for (const QString& name : strangers)
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(name))) << name.toStdString();
    EXPECT_EQ(qm::test::dayRows(kept.last()), diary->days());

    // Two backups within the same millisecond get names of their own.
    bk::RotationPolicy same = inData;
    // first + 600 s is 00:08:00, newer than every backup above. Both calls below get the same
    // timestamp.
    same.now = first.addSecs(600);
    const QString one = bk::makeRotatingBackup(diary->path(), same).path;
    const QString two = bk::makeRotatingBackup(diary->path(), same).path;
    EXPECT_NE(one, two);
    EXPECT_TRUE(QFile::exists(one) && QFile::exists(two));
}

// With skipWhenUnchanged, a backup is made only when the newest one does not hold the data as it
// is: each row's step comes before that backup.
TEST_F(Backups, AnUnchangedDiaryIsNotBackedUpAgain)
{
    // Each step runs before that step's backup. made says whether the backup must produce a new
    // file or be skipped.
    bk::RotationPolicy policy = inData;
    policy.skipWhenUnchanged = true;
    const QString folder = bk::backupFolderFor(diary->path(), policy);
    const struct {
        const char* step;
        std::function<void()> run;
        bool made;
    } steps[] = {
        {"first backup", [] {}, true},
        {"nothing changed", [] {}, false},
        {"the program writes (into its log)",
         [&] {
             const auto program = qm::store::Connection::open(diary->path(), {});
             program->write([&] {
                 program->execute(
                     u"UPDATE Master SET Notes = 'changed' WHERE Date = '2024-03-05'"_s);
             });
         },
         true},
        {"nothing changed after the log was folded in", [] {}, false},
        {"another program writes", [&] { diary->addDay(u"2024-03-07"_s, u"x"_s, u""_s); }, true},
        {"the newest backup was deleted",
         [&] { QFile::remove(bk::rotatedBackups(folder, diary->path()).last()); }, true},
        {"the record of the newest is damaged",
         [&] {
             // DIARY.newest in the backup folder is overwritten with garbage. A backup must then
             // be made anyway.
             QFile record(QDir(folder).filePath(u"DIARY.newest"_s));
             ASSERT_TRUE(record.open(QIODevice::WriteOnly));
             record.write("nonsense");
         },
         true},
        {"nothing changed again", [] {}, false},
    };
    QDateTime when(QDate(2024, 12, 31), QTime(23, 0, 0));
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.run();
        const QStringList before = bk::rotatedBackups(folder, diary->path());
        // Each round is one minute later, so a new backup always sorts last and never shares a
        // name with an earlier one.
        policy.now = when = when.addSecs(60);
        const bk::BackupResult result = bk::makeRotatingBackup(diary->path(), policy);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        // skipped is set exactly when no new file was made. result.path still names the newest
        // backup, which holds the current data.
        EXPECT_EQ(result.skipped, !step.made);
        const QStringList after = bk::rotatedBackups(folder, diary->path());
        EXPECT_EQ(after.size(), before.size() + (step.made ? 1 : 0));
        EXPECT_EQ(result.path, after.last());
        EXPECT_EQ(qm::test::dayRows(after.last()), diary->days());
    }
}

TEST_F(Backups, EachDatabaseHasAFolderOfItsOwnInTheUsersDataFolder)
{
    const qm::test::DesktopDataFolder data(dir.file(u"share"_s));
    // Backups made beside the database before stay where they are, untouched.
    const QString earlier = dir.file(u"Backups/DIARY-20240101-120000000.mdb"_s);
    ASSERT_TRUE(QDir().mkpath(dir.file(u"Backups"_s)));
    ASSERT_TRUE(bk::copyDatabase(diary->path(), earlier).ok);
    const QByteArray earlierBytes = bytesOf(earlier);

    // With no policy given, the backup goes into the user's data folder, which the expected folder
    // below places under share.
    const bk::BackupResult result = bk::makeRotatingBackup(diary->path());
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    // The folder name is the database's base name, a dash, and the first 8 hex digits of the SHA-1
    // of its canonical path. canonicalFilePath resolves links and "..", so every route to one file
    // hashes the same, while a namesake elsewhere gets another folder.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(QFileInfo(diary->path()).canonicalFilePath().toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(8));
    const QString folder = dir.file(u"share/quillmere/backups/DIARY-"_s + hash);
    EXPECT_EQ(QFileInfo(result.path).absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_EQ(bk::rotatedBackups(folder, diary->path()), QStringList{result.path});
    EXPECT_EQ(qm::test::appointmentRows(result.path), diary->appointments());
    EXPECT_EQ(filesIn(dir.file(u"Backups"_s)), QStringList{QFileInfo(earlier).fileName()});
    EXPECT_EQ(bytesOf(earlier), earlierBytes);

    // The same database by another name (a link to it, a link to its folder, "..") keeps its
    // folder; a database of the same name elsewhere has one of its own.
    ASSERT_TRUE(QFile::link(diary->path(), dir.file(u"LINK.mdb"_s)));
    ASSERT_TRUE(QFile::link(dir.path(), dir.file(u"linked-folder"_s)));
    for (const QString& name :
         {u"LINK.mdb"_s, u"linked-folder/DIARY.mdb"_s, u"share/../DIARY.mdb"_s}) {
        const QString other = bk::backupFolderFor(dir.file(name));
        EXPECT_EQ(other, folder) << name.toStdString();
    }
    // A backup made through the link is one of the database's own, named after it.
    const bk::BackupResult linked = bk::makeRotatingBackup(dir.file(u"LINK.mdb"_s));
    ASSERT_TRUE(linked.ok) << linked.message.toStdString();
    // The backup made through LINK.mdb is listed under the diary's own path, so it is named after
    // DIARY, not LINK.
    EXPECT_EQ(bk::rotatedBackups(folder, diary->path()), (QStringList{result.path, linked.path}));
    qm::test::TempDir elsewhere;
    const Diary namesake(elsewhere.file(u"DIARY.mdb"_s));
    const QString its = bk::backupFolderFor(namesake.path());
    EXPECT_TRUE(QFileInfo(its).fileName().startsWith(u"DIARY-"_s));
    EXPECT_NE(QFileInfo(its).absoluteFilePath(), QFileInfo(folder).absoluteFilePath());
    // The namesake's backup folder was only asked for, and nothing was created beside it.
    EXPECT_FALSE(QFileInfo::exists(elsewhere.file(u"Backups"_s)));
}

TEST_F(Backups, TheChosenPlaceFirstAndTheOtherWhenItTakesNoFiles)
{
    enum class Place { Data, Beside, None };
    struct Case {
        bool besideDatabase;
        bool besideBlocked;
        bool dataBlocked;
        Place expected;
    };
    // For example, {true, true, false}: the user chose beside the database, but Backups is a plain
    // file there, so the backup goes to the data folder. With both places blocked, no backup is
    // made.
    const Case cases[] = {
        {false, false, false, Place::Data},  {false, true, false, Place::Data},
        {false, false, true, Place::Beside}, {true, false, false, Place::Beside},
        {true, false, true, Place::Beside},  {true, true, false, Place::Data},
        {false, true, true, Place::None},    {true, true, true, Place::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "beside " << c.besideDatabase << ", beside blocked "
                                          << c.besideBlocked << ", data blocked " << c.dataBlocked);
        qm::test::TempDir here;
        const Diary one(here.file(u"ONE.mdb"_s));
        // A plain file where a folder would have to be made.
        const auto block = [&](const QString& name) {
            QFile blocker(here.file(name));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        };
        if (c.besideBlocked)
            block(u"Backups"_s);
        // Blocking data, the parent of data/backups, stops the data folder from being made at all.
        if (c.dataBlocked)
            block(u"data"_s);
        bk::RotationPolicy policy;
        policy.besideDatabase = c.besideDatabase;
        policy.dataFolder = here.file(u"data/backups"_s);

        const bk::BackupResult result = bk::makeRotatingBackup(one.path(), policy);
        const QString folder = QFileInfo(result.path).absolutePath();
        switch (c.expected) {
        case Place::Data:
            ASSERT_TRUE(result.ok) << result.message.toStdString();
            // The backup sits in a folder of its own, named after ONE, directly inside
            // data/backups.
            EXPECT_EQ(QFileInfo(folder).absolutePath(), here.file(u"data/backups"_s));
            EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(u"ONE-"_s));
            break;
        case Place::Beside:
            ASSERT_TRUE(result.ok) << result.message.toStdString();
            EXPECT_EQ(folder, here.file(u"Backups"_s));
            break;
        case Place::None:
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.message,
                      u"No backup of %1 was made: neither its folder nor the user's data folder "
                      u"can be written to."_s.arg(one.path()));
            break;
        }
        if (result.ok) {
            EXPECT_EQ(bk::rotatedBackups(folder, one.path()), QStringList{result.path});
            EXPECT_EQ(qm::test::dayRows(result.path), one.days());
        }
    }
}

TEST_F(Backups, RunnerCopiesOffTheCallingThreadAndReportsWhenDone)
{
    bk::BackupRunner runner;
    QSignalSpy finished(&runner, &bk::BackupRunner::finished);

    // The job waits on this future, so isRunning and the refusal of a second start are checked
    // while the job is certainly still busy.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread::id jobThread;
    ASSERT_TRUE(runner.start([&] {
        jobThread = std::this_thread::get_id();
        released.wait();
        return bk::copyDatabase(diary->path(), dir.file(u"COPY.mdb"_s));
    }));
    EXPECT_TRUE(runner.isRunning());
    // A second start while a job runs returns false and does not queue it.
    EXPECT_FALSE(runner.startRotatingBackup(diary->path(), inData)) << "one backup at a time";
    release.set_value();

    // This waits up to 10 s for finished, processing events meanwhile. The job ran on another
    // thread, as the id check then shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 10000));
    EXPECT_NE(jobThread, std::this_thread::get_id());
    // The first emission's first argument is the job's BackupResult.
    const auto result = finished.first().first().value<bk::BackupResult>();
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_FALSE(runner.isRunning());

    ASSERT_TRUE(runner.startRotatingBackup(diary->path(), inData));
    // wait blocks until the job ends and returns its result. finished is still emitted for that
    // job, making two emissions in all.
    const bk::BackupResult rotated = runner.wait();
    EXPECT_TRUE(rotated.ok) << rotated.message.toStdString();
    EXPECT_EQ(QFileInfo(rotated.path).absolutePath(), bk::backupFolderFor(diary->path(), inData));
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished.count() == 2; }, 10000));
}

} // namespace
