// SPDX-License-Identifier: GPL-3.0-or-later
// A process killed in the middle of its writes leaves a sound file that holds every row it had
// stored.
#include "RawDatabase.h"
#include "StoreFiles.h"
#include "tests/support/TempDir.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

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

} // namespace
