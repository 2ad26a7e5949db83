// SPDX-License-Identifier: GPL-3.0-or-later
// A process killed in the middle of its writes leaves a sound file that holds every row it had
// stored.
#include "RawDatabase.h"
#include "StoreFiles.h"
#include "store/Connection.h"
#include "store/StatementUse.h"
#include "store/StoreError.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>

using qm::store::Connection;
using qm::store::StatementUse;
using qm::test::RawDatabase;

namespace
{

// Starts the writer, waits until it has reported at least `rows` stored rows, kills it and gives
// the number of the last row it reported.
int writeAndKill(const QString& path, const QString& tag, int rows)
{
    QProcess writer;
    writer.start(QStringLiteral(QM_STORE_WRITE_HELPER), {path, tag});
    EXPECT_TRUE(writer.waitForStarted(10000));
    int last = -1;
    QByteArray pending;
    QDeadlineTimer deadline(60000);
    while (last < rows && !deadline.hasExpired() && writer.state() == QProcess::Running) {
        writer.waitForReadyRead(1000);
        pending += writer.readAllStandardOutput();
        while (pending.contains('\n')) {
            const qsizetype end = pending.indexOf('\n');
            last = pending.left(end).toInt();
            pending.remove(0, end + 1);
        }
    }
    EXPECT_EQ(writer.state(), QProcess::Running) << writer.readAllStandardError().toStdString();
    writer.kill();
    writer.waitForFinished(10000);
    pending += writer.readAllStandardOutput();
    for (const QByteArray& line : pending.split('\n')) {
        if (!line.isEmpty())
            last = line.toInt();
    }
    return last;
}

TEST(KilledWrite, FileIsSoundAndHoldsEveryStoredRow)
{
    qm::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("KILL.mdb"));
    qm::test::makeProgramFile(path);

    // Three runs on the same file, so the later ones start from a file a kill left behind.
    for (int run = 0; run < 3; ++run) {
        const QString tag = QStringLiteral("run%1").arg(run);
        const int last = writeAndKill(path, tag, 40 + 15 * run);
        ASSERT_GE(last, 40) << "run " << run;
        // The stored rows were in the write-ahead log, not yet in the file itself.
        EXPECT_TRUE(QFile::exists(path + QStringLiteral("-wal"))) << "run " << run;

        RawDatabase raw(path);
        EXPECT_EQ(raw.value(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        const QStringList notes =
            raw.rows(QStringLiteral("SELECT substr(Notes, 1, instr(Notes, ' ') - 1) FROM Master "
                                    "ORDER BY rowid"));
        // A row written just before the kill may be there without having been reported.
        int reported = 0;
        for (int i = 0; i <= last; ++i)
            reported += notes.contains(QStringLiteral("%1-%2").arg(tag).arg(i)) ? 1 : 0;
        EXPECT_EQ(reported, last + 1) << "run " << run;
        EXPECT_LE(notes.filter(tag + u'-').size(), last + 2) << "run " << run;
        EXPECT_EQ(raw.value(QStringLiteral("SELECT count(*) FROM Master WHERE Date IS NULL OR "
                                           "length(Notes) < 20000")),
                  QStringLiteral("0"));
    }
}

// The rows of the run tagged "left" the connection sees.
int leftRowsOf(Connection& connection)
{
    StatementUse count(connection.prepared(
        QStringLiteral("SELECT count(*) FROM Master WHERE Notes LIKE 'left-%'")));
    return count->step() ? static_cast<int>(count->integer(0)) : -1;
}

// A killed program leaves its diary in the write-ahead log's mode, the last commits only in the
// log: the diary opens as usual with all of them, and closed, it is one file again.
TEST(KilledWrite, ADiaryLeftInItsLogOpensWithEveryStoredRow)
{
    qm::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("LEFT.mdb"));
    qm::test::makeProgramFile(path);
    const int last = writeAndKill(path, QStringLiteral("left"), 20);
    ASSERT_GE(last, 20);
    ASSERT_TRUE(QFile::exists(path + QStringLiteral("-wal")));

    // The three files as the kill left them, on media nothing may be written to.
    const QString shelf = dir.file(QStringLiteral("shelf"));
    ASSERT_TRUE(QDir().mkpath(shelf));
    const QString shelved = shelf + QStringLiteral("/LEFT.mdb");
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFile::exists(path + suffix)) {
            ASSERT_TRUE(QFile::copy(path + suffix, shelved + suffix));
        }
        QFile::setPermissions(shelved + suffix, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    }
    QFile::setPermissions(shelf, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                     QFileDevice::ReadOther | QFileDevice::ExeOther);
    {
        // The engine cannot rebuild the log's index where nothing may be written: such a diary
        // is refused with a message, never shown without the commits still in its log.
        qm::test::OrdinaryUser user;
        if (user.active()) {
            try {
                const auto reader = Connection::open(shelved, {.readOnly = true});
                EXPECT_GE(leftRowsOf(*reader), last + 1);
            } catch (const qm::store::StoreError& error) {
                EXPECT_FALSE(error.text().isEmpty());
            }
        }
    }

    {
        const auto writer = Connection::open(path, {});
        EXPECT_GE(leftRowsOf(*writer), last + 1);
        writer->write(
            [&] { writer->execute(QStringLiteral("UPDATE Master SET StyleSet = 'Meeting'")); });
    }
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    RawDatabase raw(path);
    EXPECT_EQ(raw.value(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
    EXPECT_EQ(raw.value(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(raw.value(QStringLiteral("SELECT count(DISTINCT StyleSet) FROM Master")),
              QStringLiteral("1"));
}

} // namespace
