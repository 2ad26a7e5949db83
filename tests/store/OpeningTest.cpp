// SPDX-License-Identifier: GPL-3.0-or-later
// What opening a file finds out before anything is written: damaged pages, a change cut short,
// names the engine cannot open, and copies of the program that have the file open already.
#include "RawDatabase.h"
#include "StoreFiles.h"
#include "tests/support/DamagedFiles.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

#include "store/Connection.h"
#include "store/DatabaseLock.h"
#include "store/StatementUse.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace qm::store;
using qm::test::RawDatabase;
using qm::test::storeErrorOf;

namespace
{

// This returns the whole file's bytes, or an empty array if the file cannot be opened. The tests
// use it to show that a refused open wrote nothing.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Opening, ADamagedFileIsRefusedForWritingAndLeftAsItWas)
{
    qm::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("DAMAGED.mdb"));
    qm::test::makeProgramFile(path);
    RawDatabase(path).exec(
        QStringLiteral("INSERT INTO Master (Date, Notes) VALUES ('2025-03-05', 'kept')"));
    // The page is damaged after the row is stored, and before is taken from the damaged file. The
    // comparison below therefore shows that no repair or write was attempted.
    qm::test::damageAPage(path);
    const QByteArray before = bytesOf(path);

    // Opening for writing is refused straight away with kErrNotADatabase.
    EXPECT_EQ(storeErrorOf([&] { Connection::open(path, {}); }), kErrNotADatabase);
    // Nor through a data source, as the calendar window opens it.
    EXPECT_EQ(storeErrorOf([&] {
                  auto source = qm::test::openSource(path, QStringLiteral("Master"));
                  // Writing through a data source also fails with the same number, whichever step
                  // first touches the damaged file.
                  source->recordset().AddNew();
                  source->recordset().setField(QStringLiteral("Notes"), QStringLiteral("lost"));
                  source->recordset().Update();
              }),
              kErrNotADatabase);
    EXPECT_EQ(bytesOf(path), before);
    // Reading what is still whole stays possible.
    EXPECT_EQ(storeErrorOf([&] { Connection::open(path, {.readOnly = true}); }), 0);
}

TEST(Opening, AChangeCutShortIsUndoneOnOpeningToReadOrToldAsNeedingRecovery)
{
    qm::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("DIARY.mdb"));
    const QString copy = dir.file(QStringLiteral("COPY.mdb"));
    qm::test::makeProgramFile(path);
    RawDatabase(path).exec(
        QStringLiteral("INSERT INTO Master (Date, Notes) VALUES ('2025-03-05', 'kept')"));
    // The copy holds a change stopped partway, with its rollback journal beside it. The line after
    // checks that the copy really differs from the original.
    qm::test::copyMidChange(path, copy);
    ASSERT_NE(bytesOf(copy), bytesOf(path)) << "the change never reached the file";
    const QString journal = copy + QStringLiteral("-journal");

    {
        // Where nothing may be written the journal cannot be played back: say so.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);
        qm::test::OrdinaryUser user;
        // Without an ordinary user, this part is passed over, and the test goes on with the
        // runner's own rights.
        if (user.active()) {
            try {
                Connection::open(copy, {.readOnly = true});
                ADD_FAILURE() << "a file with a change cut short was read as it stands";
            } catch (const StoreError& error) {
                EXPECT_EQ(error.number(), kErrNeedsRecovery) << error.what();
                EXPECT_TRUE(error.text().contains(QStringLiteral("needs to be recovered")));
            }
        }
    }
    // The refused open left the journal in place.
    ASSERT_TRUE(QFile::exists(journal));

    // With write access to the folder, even a read-only open plays the journal back. The journal
    // disappears, and only the stored row 'kept' remains.
    const auto reader = Connection::open(copy, {.readOnly = true});
    EXPECT_FALSE(QFile::exists(journal));
    EXPECT_EQ(RawDatabase(copy).rows(QStringLiteral("SELECT Date || ' ' || Notes FROM Master")),
              QStringList{QStringLiteral("2025-03-05 kept")});
    EXPECT_EQ(RawDatabase(copy).value(QStringLiteral("PRAGMA integrity_check")),
              QStringLiteral("ok"));
}

// The log is folded back by whichever of the program's connections to the diary closes last,
// though it was opened only to read.
TEST(Opening, ADiaryIsOneFileAgainWhenAReaderClosesAfterItsWriter)
{
    qm::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("DIARY.mdb"));
    qm::test::makeProgramFile(path);
    auto writer = qm::test::openSource(path, QStringLiteral("Master"));
    writer->recordset().AddNew();
    writer->recordset().setField(QStringLiteral("Notes"), QStringLiteral("stored"));
    writer->recordset().Update();
    // The first stored change puts the diary into its write-ahead log.
    ASSERT_TRUE(QFile::exists(path + QStringLiteral("-wal")));
    auto reader = Connection::open(path, {.readOnly = true});
    writer->Unload();
    writer.reset();
    // The writer is gone, but the reader still has the diary open, so the log stays.
    EXPECT_TRUE(QFile::exists(path + QStringLiteral("-wal")));
    reader.reset();
    // The reader closes last, and it folds the log back even though it was opened only to read.
    // Both side files vanish, and the journal mode reads back as delete.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-shm")));
    EXPECT_EQ(RawDatabase(path).value(QStringLiteral("PRAGMA journal_mode")),
              QStringLiteral("delete"));
    EXPECT_EQ(RawDatabase(path).value(QStringLiteral("SELECT Notes FROM Master")),
              QStringLiteral("stored"));
}

// A diary the program has written keeps its commits in a write-ahead log while open; closed, it is
// one file with a rollback journal again, as earlier versions left it, which opens to be read from
// a folder nothing may be written to.
TEST(Opening, AWrittenDiaryOnReadOnlyMediaOpensToBeRead)
{
    qm::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("DIARY.mdb"));
    qm::test::makeProgramFile(path);
    {
        auto source = qm::test::openSource(path, QStringLiteral("Master"));
        source->recordset().AddNew();
        source->recordset().setField(QStringLiteral("Notes"), QStringLiteral("stored"));
        source->recordset().Update();
        EXPECT_TRUE(QFile::exists(path + QStringLiteral("-wal")));
        source->Unload();
    }
    // Closing the only source folds the log back, leaving one file in delete journal mode.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-shm")));
    EXPECT_EQ(RawDatabase(path).value(QStringLiteral("PRAGMA journal_mode")),
              QStringLiteral("delete"));

    // Both the file and its folder become read-only for everyone, and the folder can still be
    // listed and entered.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther);
    qm::test::OrdinaryUser user;
    if (!user.active())
        GTEST_SKIP() << "cannot run as an ordinary user";
    // The read-only open needs no side files, so it works here and reads the stored note.
    const auto reader = Connection::open(path, {.readOnly = true});
    StatementUse notes(reader->prepared(QStringLiteral("SELECT Notes FROM Master")));
    ASSERT_TRUE(notes->step());
    EXPECT_EQ(notes->text(0), QStringLiteral("stored"));
}

TEST(Opening, NamesTheEngineCannotOpenAreToldForWhatTheyAre)
{
    qm::test::TempDir dir;
    // A name that is no valid UTF-8, made through the C library as another program would.
    const QByteArray rawName = QFile::encodeName(dir.path()) + "/DIARY\xff\xfe.mdb";
    const int fd = ::open(rawName.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // decodeName gives the QString form of that raw name, which the program then receives as a
    // path.
    const QString decoded = QFile::decodeName(rawName);

    QString deep = dir.path();
    // Folders of 100 characters are nested until the encoded path is past 600 bytes.
    while (QFile::encodeName(deep).size() < 600)
        deep += QStringLiteral("/") + QString(100, u'f');
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString longPath = deep + QStringLiteral("/DIARY.mdb");
    qm::test::makeProgramFile(dir.file(QStringLiteral("SHORT.mdb")));
    // A real program file is copied to the long path, so a refusal there is due to the length and
    // not the file's contents.
    ASSERT_TRUE(QFile::copy(dir.file(QStringLiteral("SHORT.mdb")), longPath));

    const struct {
        const char* intent;
        QString path;
        int number;
    } cases[] = {
        {"a name that is not valid text", decoded, kErrBadFileName},
        {"a path longer than the engine takes", longPath, kErrPathTooLong},
        {"a name that is not there", dir.file(QStringLiteral("NONE.mdb")), kErrFileNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
        // Each name must fail with the same number whether it is opened for writing or only for
        // reading.
        for (bool readOnly : {false, true})
            EXPECT_EQ(storeErrorOf([&] { Connection::open(c.path, {.readOnly = readOnly}); }),
                      c.number);
    }
    // The folder's removal cannot name it either.
    ::unlink(rawName.constData());
}

TEST(Opening, EveryNameOfAFileMeetsTheSameLock)
{
    qm::test::TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("a")));
    const QString path = dir.file(QStringLiteral("a/DIARY.mdb"));
    qm::test::makeProgramFile(path);
    const QString link = dir.file(QStringLiteral("LINK.mdb"));
    ASSERT_TRUE(QFile::link(path, link));
    const QString hard = dir.file(QStringLiteral("HARD.mdb"));
    // A hard link is a second name for the same file that shares nothing in its path with the
    // first.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(hard).constData()), 0);

    const struct {
        const char* intent;
        QString other;
    } cases[] = {
        {"a symbolic link", link},
        {"a path through ..", dir.file(QStringLiteral("a/../a/DIARY.mdb"))},
        {"a relative path", QDir::current().relativeFilePath(path)},
        {"a hard link", hard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
        // Both locks are scoped to one iteration, so each case starts with the file free.
        DatabaseLock mine(path);
        ASSERT_EQ(mine.tryLock(), DatabaseLock::Outcome::Held);
        DatabaseLock other(c.other);
        // The other name must find the lock held, although both locks are in this process. The
        // refusal then names this process's own pid.
        EXPECT_EQ(other.tryLock(), DatabaseLock::Outcome::HeldByOther);
        EXPECT_TRUE(other.refusalText().contains(
            QStringLiteral("is already open in another copy of Quillmere (process %1 on host ")
                .arg(QCoreApplication::applicationPid())))
            << other.refusalText().toStdString();
    }
    // Let go, the file is free by every name again.
    DatabaseLock again(link);
    // After the loop every lock is gone, so a lock taken through the link is granted.
    EXPECT_EQ(again.tryLock(), DatabaseLock::Outcome::Held);
}

TEST(Opening, AStaleLockOfAnotherUserIsToldAsStaleWithWhoseItIs)
{
    qm::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("DIARY.mdb"));
    qm::test::makeProgramFile(path);
    QProcess gone;
    // The shell prints its own pid and exits, which gives the pid of a process that is no longer
    // running.
    gone.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    ASSERT_TRUE(gone.waitForFinished());
    const QByteArray pid = gone.readAllStandardOutput().trimmed();
    const QString lockPath = DatabaseLock::lockPath(path);
    {
        QFile lock(lockPath);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        // The lock file records a pid, a name and this machine's host name, one per line.
        lock.write(pid + "\nquillmere\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    // The lock belongs to another user (the daemon account) and may be read, not written.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    // The lock is given to user and group 1, which the expected text below calls daemon.
    ASSERT_EQ(::chown(QFile::encodeName(lockPath).constData(), 1, 1), 0);
    // The owner may read and write the lock file, and others only read it. The folder is also
    // closed to writes by others, so the ordinary user can neither rewrite nor remove the stale
    // lock.
    QFile::setPermissions(lockPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadOther);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    QString refusal;
    {
        qm::test::OrdinaryUser user;
        ASSERT_TRUE(user.active());
        DatabaseLock lock(path);
        // The process named in the lock has ended, so the lock counts as left behind rather than
        // held by another copy.
        EXPECT_EQ(lock.tryLock(), DatabaseLock::Outcome::LeftBehind);
        refusal = lock.refusalText();
    }
    // The refusal names the pid and the owning user, gives the lock file's path in native form,
    // and does not call the file already open.
    EXPECT_TRUE(refusal.contains(
        QStringLiteral("carries a stale lock: process %1 of the user daemon left it behind")
            .arg(QString::fromLatin1(pid))))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QDir::toNativeSeparators(lockPath)));
    EXPECT_FALSE(refusal.contains(QStringLiteral("already open")));
}

} // namespace
