// SPDX-License-Identifier: GPL-3.0-or-later
// Opening to write reads every page of a file only when someone may have changed it since it was
// last known whole.
#include "RawDatabase.h"
#include "StoreFiles.h"
#include "tests/support/DamagedFiles.h"
#include "tests/support/TempDir.h"

#include "store/Connection.h"
#include "store/StoreError.h"
#include "store/WholeFileRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

using namespace qm::store;
using qm::test::RawDatabase;

namespace
{

// The record path is asked for with the resolved path; QFileInfo gives an empty string when the
// file does not exist, so this is called only while it does.
QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

void writeThroughTheProgram(const QString& path, const QString& note)
{
    // Opening to write and writing through Connection is the program's own change, which must
    // leave the file known whole.
    auto connection = Connection::open(path, {});
    connection->write([&] {
        Statement& insert =
            connection->prepared(QStringLiteral("INSERT INTO Master (Date, Notes) VALUES (?, ?)"));
        insert.bind(1, QStringLiteral("2025-03-06"));
        insert.bind(2, note);
        insert.step();
        insert.reset();
    });
}

// One thing done to the file between two opens to write, and whether the next open must read every
// page again.
struct Between {
    const char* name;
    std::function<void(const QString& path)> change;
    bool checked;
};

TEST(WholeFile, PagesAreReadAgainOnlyWhenTheFileMayHaveChangedSinceItWasLastKnownWhole)
{
    const Between cases[] = {
        {"nothing happened", [](const QString&) {}, false},
        {"the program wrote and closed the file",
         [](const QString& path) {
             writeThroughTheProgram(path, QStringLiteral("ours"));
             writeThroughTheProgram(path, QStringLiteral("ours again"));
         },
         false},
        {"opened to read only",
         [](const QString& path) { Connection::open(path, {.readOnly = true}); }, false},
        {"another program wrote",
         [](const QString& path) {
             // Writing straight through SQLite goes around Connection, so the next open must read
             // the file through.
             RawDatabase(path).exec(QStringLiteral(
                 "INSERT INTO Master (Date, Notes) VALUES ('2025-03-07', 'theirs')"));
         },
         true},
        {"another program wrote while the program had it open",
         [](const QString& path) {
             // The Connection stays open while the other write happens, and that write still
             // counts.
             auto connection = Connection::open(path, {});
             RawDatabase(path).exec(QStringLiteral(
                 "INSERT INTO Master (Date, Notes) VALUES ('2025-03-07', 'theirs')"));
         },
         true},
        {"replaced by a copy",
         [](const QString& path) {
             // The copy has the same contents, yet replacing the file makes the next open read it
             // through.
             const QString copy = path + QStringLiteral(".copy");
             ASSERT_TRUE(QFile::copy(path, copy));
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::rename(copy, path));
         },
         true},
        {"the record damaged",
         [](const QString& path) {
             // The record's path comes from the diary's resolved path; overwriting its contents
             // leaves the file no longer known whole.
             QFile record(WholeFileRecord::recordPath(canonical(path)));
             ASSERT_TRUE(record.open(QIODevice::WriteOnly));
             record.write("1,2,3,4,5;-; -\n");
         },
         true},
        {"the record removed",
         [](const QString& path) {
             ASSERT_TRUE(QFile::remove(WholeFileRecord::recordPath(canonical(path))));
         },
         true},
    };
    for (const Between& between : cases) {
        SCOPED_TRACE(between.name);
        qm::test::TempDir dir;
        const QString path = dir.file(QStringLiteral("DIARY.mdb"));
        qm::test::makeProgramFile(path);
        // pageChecks counts full reads, so the difference across each open tells whether that open
        // read every page.
        int before = Connection::pageChecks();
        Connection::open(path, {});
        ASSERT_EQ(Connection::pageChecks(), before + 1) << "a file never seen is read through";
        // The record is the program's own, never beside the diary.
        EXPECT_FALSE(WholeFileRecord::recordPath(canonical(path)).startsWith(dir.path()));

        between.change(path);
        before = Connection::pageChecks();
        Connection::open(path, {});
        // checked decides the step: 1 extra read for outside writes, replacement and record
        // damage, 0 for the rest.
        EXPECT_EQ(Connection::pageChecks(), before + (between.checked ? 1 : 0));
        // A file once read through is known whole again.
        before = Connection::pageChecks();
        Connection::open(path, {});
        EXPECT_EQ(Connection::pageChecks(), before);
    }
}

TEST(WholeFile, ALargeDiaryChangedOnlyJustIsToldByItsHeaders)
{
    qm::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("DIARY.mdb"));
    qm::test::makeProgramFile(path);
    RawDatabase(path).exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) INSERT "
        "INTO Master (Date, Notes) SELECT '2025-03-06', printf('%.4000c', 'x') FROM n"));
    // 400 notes of 4000 characters make about 1.6 MB, well over 1 << 20 = 1,048,576 bytes; printf
    // with %.4000c repeats 'x' 4000 times.
    ASSERT_GT(QFileInfo(path).size(), 1 << 20);
    int before = Connection::pageChecks();
    Connection::open(path, {});
    Connection::open(path, {});
    EXPECT_EQ(Connection::pageChecks(), before + 1);
    // One note in the first row changes; even in a file this size that must be caught and cost one
    // full read.
    RawDatabase(path).exec(
        QStringLiteral("UPDATE Master SET Notes = 'theirs' WHERE rowid = (SELECT min(rowid) FROM "
                       "Master)"));
    before = Connection::pageChecks();
    Connection::open(path, {});
    EXPECT_EQ(Connection::pageChecks(), before + 1);
}

TEST(WholeFile, AFileDamagedAfterItWasKnownWholeIsRefusedAsBefore)
{
    qm::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("DIARY.mdb"));
    qm::test::makeProgramFile(path);
    writeThroughTheProgram(path, QStringLiteral("kept"));
    // This open finds the file known whole, so the damage that follows happens after it was last
    // read through.
    Connection::open(path, {});
    qm::test::damageAPage(path);
    try {
        // Known whole before or not, the damaged file must be refused with the same number and
        // text as any damaged file.
        Connection::open(path, {});
        ADD_FAILURE() << "a damaged file was opened to write";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.number(), kErrNotADatabase);
        EXPECT_EQ(error.text(), damagedFileText(path));
    }
    // And it stays refused: a refusal records nothing.
    EXPECT_EQ(qm::test::storeErrorOf([&] { Connection::open(path, {}); }), kErrNotADatabase);
}

} // namespace
