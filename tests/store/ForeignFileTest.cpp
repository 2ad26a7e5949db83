// SPDX-License-Identifier: GPL-3.0-or-later
// Files the store did not make, damaged files, and files it may not or cannot write.
#include "RawDatabase.h"
#include "StoreFiles.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

#include "store/Connection.h"

#include <QFile>
#include <QRandomGenerator>

using namespace qm::store;
using qm::test::openSource;
using qm::test::RawDatabase;
using qm::test::storeErrorOf;

namespace
{

// Each test gets its own temporary folder in dir, and file() names a path inside it, so file names
// only need to be unique within one test.
class ForeignFiles : public ::testing::Test
{
protected:
    QString file(const QString& name) const { return dir.file(name); }

    // Every failure of a refresh and a pass over all rows and fields, as a StoreError number.
    static int errorOfReading(const QString& path, const QString& recordSource)
    {
        // The source is opened inside storeErrorOf, so a failure while opening and a failure while
        // reading come back as one StoreError number. The result is 0 when nothing threw, which is
        // what the sound-table check at the end of the refusal test relies on.
        return storeErrorOf([&] {
            auto source = openSource(path, recordSource);
            Recordset& rows = source->recordset();
            // Every field of every row is touched, so a damaged page or a missing field shows up
            // even when the first row alone would read fine.
            for (; !rows.isEOF(); rows.MoveNext()) {
                for (const QString& name : rows.fieldNames())
                    rows.field(name);
            }
        });
    }

    qm::test::TempDir dir;
};

TEST_F(ForeignFiles, DamagedOrAlienFilesFailWithAClearErrorWhenFirstUsed)
{
    const QString random = file(QStringLiteral("RANDOM.mdb"));
    {
        QFile out(random);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The generator's seed is fixed, so the 64 KiB of random bytes are the same on every run
        // and a failure can be repeated.
        QByteArray bytes(64 * 1024, '\0');
        QRandomGenerator generator(42);
        for (char& b : bytes)
            b = char(generator.bounded(256));
        out.write(bytes);
    }

    const QString truncated = file(QStringLiteral("TRUNC.mdb"));
    qm::test::makeProgramFile(truncated);
    {
        RawDatabase raw(truncated);
        // The 2000 inserts go into one transaction so they are written as a single commit rather
        // than 2000 separate ones.
        raw.exec(QStringLiteral("BEGIN"));
        // 2000 notes of 200 characters each make about 400 KB of text, so the file spans many
        // pages before it is cut.
        for (int i = 0; i < 2000; ++i)
            raw.exec(QStringLiteral("INSERT INTO Master (Date, Notes) VALUES ('2000-01-01', "
                                    "'%1')")
                         .arg(QString(200, u'n')));
        raw.exec(QStringLiteral("COMMIT"));
    }
    // Cutting the file to half its size leaves it ending well short of the pages its rows need.
    // Opening it must then fail as not a database, not hand back half the rows.
    QFile::resize(truncated, QFileInfo(truncated).size() / 2);

    const QString other = file(QStringLiteral("SONGS.mdb"));
    // This is a sound database file, but it has only a songs table. Opening Master in it is
    // therefore a missing table, not a damaged file.
    RawDatabase(other).exec(QStringLiteral("CREATE TABLE songs (title TEXT, artist TEXT)"));

    const QString folder = file(QStringLiteral("FOLDER.mdb"));
    // A folder carries a database's name here, so the path exists but cannot be read as a file.
    ASSERT_TRUE(QDir().mkdir(folder));

    struct Case {
        const char* intent;
        QString path;
        QString recordSource;
        int number;
    };
    // Each case is given the error it must produce. The intent text is streamed into the failure
    // message so a failing case names itself.
    const QList<Case> cases = {
        {"random bytes", random, QStringLiteral("Master"), kErrNotADatabase},
        {"a truncated file", truncated, QStringLiteral("Master"), kErrNotADatabase},
        {"a database of another program", other, QStringLiteral("Master"), kErrTableMissing},
        {"a folder with a database's name", folder, QStringLiteral("Appoint"), kErrNotADatabase},
        {"no file at all", file(QStringLiteral("NONE.mdb")), QStringLiteral("Master"),
         kErrFileNotFound},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOfReading(c.path, c.recordSource), c.number) << c.intent;
}

TEST_F(ForeignFiles, AFileOfAnotherToolWithBothTablesIsReadAndWritten)
{
    const QString path = file(QStringLiteral("OTHER.mdb"));
    {
        RawDatabase raw(path);
        // The other tool's tables use lowercase or uppercase names, and APPOINT's columns have no
        // types at all.
        raw.exec(QStringLiteral("CREATE TABLE master (date TEXT, notes TEXT, styleset TEXT)"));
        raw.exec(QStringLiteral("CREATE TABLE APPOINT (DATE, BEGINTIME, ENDTIME, DESC, PICTURE, "
                                "TAGVARIANT)"));
        // The dates are written in several forms: canonical, American month/day/year, canonical
        // with a midnight time, a word, and a bare number.
        raw.exec(QStringLiteral("INSERT INTO master VALUES ('1996-03-05', 'canonical', 'Event'), "
                                "('3/6/1996', 'american', NULL), ('1996-03-07 00:00:00', "
                                "'midnight', NULL), ('someday', 'no date', NULL), (42, 'number', "
                                "NULL)"));
    }
    auto source = openSource(path, QStringLiteral("Master"));
    Recordset& rows = source->recordset();
    // tableName gives the name as the file stores it ("master"), although the source asked for
    // "Master", so the table was matched without regard to case.
    EXPECT_EQ(rows.tableName(), QStringLiteral("master"));
    QStringList dates;
    // The dates come back normalized. '3/6/1996' becomes "1996-03-06" and '1996-03-07 00:00:00'
    // becomes "1996-03-07". 'someday' and the number 42 come back as their plain text.
    for (; !rows.isEOF(); rows.MoveNext())
        dates.append(rows.field(QStringLiteral("Date")).toString());
    EXPECT_EQ(dates, QStringList({QStringLiteral("1996-03-05"), QStringLiteral("1996-03-06"),
                                  QStringLiteral("1996-03-07"), QStringLiteral("someday"),
                                  QStringLiteral("42")}));

    // The date literal has a two-digit year, #03/05/96#, and it finds the row stored as
    // '1996-03-05'.
    rows.FindFirst(QStringLiteral("[date] = #03/05/96#"));
    ASSERT_FALSE(rows.NoMatch());
    EXPECT_EQ(rows.field(QStringLiteral("Notes")).toString(), QStringLiteral("canonical"));

    // The program's rules hold for its fields whatever the other tool declared.
    rows.AddNew();
    // An American date set on a new row is stored in canonical form, '2001-12-24', as the check
    // below reads back.
    rows.setField(QStringLiteral("Date"), QStringLiteral("12/24/2001"));
    // The file declares styleset as plain TEXT, yet 51 characters are still refused as too long.
    // The field is also found as "StyleSet" in spite of the file's lowercase name.
    EXPECT_EQ(storeErrorOf([&] { rows.setField(QStringLiteral("StyleSet"), QString(51, u'x')); }),
              kErrTextTooLong);
    // The refused setField leaves the new row able to be stored. Update succeeds with the date set
    // before it.
    rows.Update();
    // Ordering by rowid descending makes the first value the row just added.
    EXPECT_EQ(
        RawDatabase(path).value(QStringLiteral("SELECT date FROM master ORDER BY rowid DESC")),
        QStringLiteral("2001-12-24"));

    // This record source is a query that names Appoint while the file calls the table APPOINT. It
    // also filters on a date literal. It opens without error, and on the empty table it is at its
    // end at once.
    auto appoint =
        openSource(path, QStringLiteral("select * from Appoint where Date = #1/1/2000#"));
    EXPECT_TRUE(appoint->recordset().isEOF());
}

TEST_F(ForeignFiles, MissingFieldFailsAtTheFirstReferenceThatNeedsIt)
{
    const QString path = file(QStringLiteral("NOSTYLE.mdb"));
    {
        RawDatabase raw(path);
        raw.exec(QStringLiteral("CREATE TABLE Master (Date DATETIME, Notes LONGTEXT)"));
        raw.exec(QStringLiteral("CREATE TABLE Appoint (Date DATETIME, Desc VARCHAR(50))"));
        raw.exec(QStringLiteral("INSERT INTO Master VALUES ('1996-03-05', 'note')"));
    }
    // Opening Master succeeds even though the file has no StyleSet field. The failure waits until
    // something actually asks for that field.
    auto master = openSource(path, QStringLiteral("Master"));
    EXPECT_EQ(master->recordset().field(QStringLiteral("Notes")).toString(),
              QStringLiteral("note"));
    // Only asking for StyleSet fails, and it fails with kErrFieldMissing. Notes on the same row
    // read normally above.
    EXPECT_EQ(storeErrorOf([&] { master->recordset().field(QStringLiteral("StyleSet")); }),
              kErrFieldMissing);
    // A query record source that filters on a field Appoint lacks fails as a missing field too,
    // not as a malformed query.
    EXPECT_EQ(errorOfReading(path, QStringLiteral("select * from appoint where [TagVariant] = "
                                                  "#1996-03-05 10:00:00#")),
              kErrFieldMissing);
    // The same missing field is requested again to check the message: it names both the file and
    // the field.
    try {
        master->recordset().field(QStringLiteral("StyleSet"));
    } catch (const StoreError& error) {
        EXPECT_TRUE(error.text().contains(QStringLiteral("NOSTYLE.mdb"))) << error.what();
        EXPECT_TRUE(error.text().contains(QStringLiteral("StyleSet"))) << error.what();
    }
}

TEST_F(ForeignFiles, AFileOpenedForReadingOnlyRefusesWritesClearly)
{
    const QString path = file(QStringLiteral("RO.mdb"));
    qm::test::makeProgramFile(path);
    RawDatabase(path).exec(QStringLiteral("INSERT INTO Master VALUES ('1996-03-05', 'n', '')"));

    DataSource source(QStringLiteral("Data1"));
    source.DatabaseName = path;
    source.RecordSource = QStringLiteral("Master");
    // ReadOnly is set before Refresh, so the source is opened read-only from the start.
    source.ReadOnly = -1;
    source.Refresh();
    Recordset& rows = source.recordset();
    EXPECT_EQ(rows.field(QStringLiteral("Notes")).toString(), QStringLiteral("n"));
    // AddNew and setField are both accepted on a read-only source. The refusal comes only when
    // Update tries to store the row.
    rows.AddNew();
    rows.setField(QStringLiteral("Notes"), QStringLiteral("new"));
    EXPECT_EQ(storeErrorOf([&] { rows.Update(); }), kErrReadOnly);
    // The comma operator runs MoveFirst and then Delete inside one lambda. Delete is refused with
    // the same error that Update got.
    EXPECT_EQ(storeErrorOf([&] { rows.MoveFirst(), rows.Delete(); }), kErrReadOnly);
    // The count is still 1, which shows that neither the added row nor the delete reached the
    // file.
    EXPECT_EQ(RawDatabase(path).value(QStringLiteral("SELECT count(*) FROM Master")),
              QStringLiteral("1"));
}

TEST_F(ForeignFiles, AReadOnlyFileOrFolderRefusesWritesClearly)
{
    // The superuser writes into read-only files and folders: the case runs as an ordinary user,
    // in a folder of that user's own.
    qm::test::OrdinaryUser user;
    ASSERT_TRUE(user.active()) << "cannot run as an ordinary user";
    qm::test::TempDir own;
    const QString folder = own.file(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/RO.mdb");
    qm::test::makeProgramFile(path);
    // These are the owner's full permissions. They are restored after each case so that the next
    // case starts from a writable file and folder.
    const auto writable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

    struct Case {
        const char* intent;
        QString locked; // made read-only
        QFile::Permissions permissions;
    };
    // The first case locks the file itself. The second leaves the file writable but takes away
    // write access to its folder, so the engine cannot create its journal beside the file.
    const QList<Case> cases = {
        {"a read-only file", path, QFile::ReadOwner},
        {"a writable file in a read-only folder (no room for its journal)", folder,
         QFile::ReadOwner | QFile::ExeOwner},
    };
    for (const Case& c : cases) {
        // Permissions are changed before the source is opened. The open still succeeds, and the
        // refusal shows up only at Update.
        QFile::setPermissions(c.locked, c.permissions);
        auto source = openSource(path, QStringLiteral("Master"));
        Recordset& rows = source->recordset();
        rows.AddNew();
        rows.setField(QStringLiteral("Notes"), QStringLiteral("new"));
        EXPECT_EQ(storeErrorOf([&] { rows.Update(); }), kErrReadOnly) << c.intent;
        // The source is unloaded before permissions are restored, so the next case opens the file
        // afresh instead of reusing this connection.
        source->Unload();
        QFile::setPermissions(c.locked, writable);
    }
    // A count of 0 shows that neither case stored its row.
    EXPECT_EQ(RawDatabase(path).value(QStringLiteral("SELECT count(*) FROM Master")),
              QStringLiteral("0"));
}

TEST_F(ForeignFiles, AFileHeldByAnotherProgramFailsAfterAWaitAndWorksOnceLetGo)
{
    const QString path = file(QStringLiteral("HELD.mdb"));
    qm::test::makeProgramFile(path);
    auto source = openSource(path, QStringLiteral("Master"));
    Recordset& rows = source->recordset();

    RawDatabase other(path);
    // A second, separate connection holds an exclusive transaction, so the program's write has to
    // wait for it and then give up.
    other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    rows.AddNew();
    rows.setField(QStringLiteral("Notes"), QStringLiteral("waiting"));
    // After its wait, Update fails with kErrLocked instead of blocking for good.
    EXPECT_EQ(storeErrorOf([&] { rows.Update(); }), kErrLocked);
    EXPECT_TRUE(rows.editMode()); // the typed row is still there to try again
    // Once the other connection commits, the very same pending row is stored by a second Update,
    // with nothing typed again.
    other.exec(QStringLiteral("COMMIT"));
    rows.Update();
    EXPECT_EQ(RawDatabase(path).value(QStringLiteral("SELECT Notes FROM Master")),
              QStringLiteral("waiting"));
}

// A file made elsewhere may declare what would let one change land on every row, or run its own
// commands with the program's writes; such tables are refused before anything is read or written.
TEST_F(ForeignFiles, TablesWhoseRowsCannotBeAddressedSafelyAreRefused)
{
    // These are sound definitions of each table. Every case pairs one of them with a faulty
    // version of the other table.
    const QString appoint = QStringLiteral(
        "CREATE TABLE Appoint (Date, BeginTime, EndTime, Desc, Picture, TagVariant)");
    const QString master = QStringLiteral("CREATE TABLE Master (Date, Notes, StyleSet)");
    struct Case {
        const char* intent;
        QStringList schema;
        QString table;
    };
    // Columns named rowid, _ROWID_ or Oid shadow the engine's row number, whatever their letter
    // case. A WITHOUT ROWID table has no row number at all. Each trigger runs its own write
    // whenever the program writes.
    const QList<Case> cases = {
        {"a Master field named rowid",
         {appoint, QStringLiteral("CREATE TABLE Master (Date, Notes, StyleSet, rowid TEXT)")},
         QStringLiteral("Master")},
        {"a Master field named _rowid_",
         {appoint, QStringLiteral("CREATE TABLE Master (_ROWID_ INTEGER, Date, Notes, StyleSet)")},
         QStringLiteral("Master")},
        {"an Appoint field named oid",
         {master, QStringLiteral("CREATE TABLE Appoint (Date, BeginTime, EndTime, Desc, Picture, "
                                 "TagVariant, Oid INTEGER)")},
         QStringLiteral("Appoint")},
        {"a table without row numbers",
         {appoint, QStringLiteral("CREATE TABLE Master (Date TEXT PRIMARY KEY, Notes, StyleSet) "
                                  "WITHOUT ROWID")},
         QStringLiteral("Master")},
        {"a trigger that loops on every write",
         {appoint, master,
          QStringLiteral("CREATE TRIGGER again AFTER UPDATE ON Master BEGIN UPDATE Master SET "
                         "Notes = Notes || 'x'; END")},
         QStringLiteral("Master")},
        {"a trigger that deletes appointments on a note write",
         {appoint, master,
          QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON master BEGIN DELETE FROM Appoint; "
                         "END")},
         QStringLiteral("Master")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intent);
        // The case's intent, with spaces turned into underscores, becomes its file name, for
        // example "a_Master_field_named_rowid.mdb". Each case gets its own file, and the error
        // text can be checked for that name.
        const QString path =
            file(QString::fromLatin1(c.intent).replace(u' ', u'_') + QStringLiteral(".mdb"));
        {
            RawDatabase raw(path);
            for (const QString& statement : c.schema)
                raw.exec(statement);
        }
        try {
            // openSource itself must throw. Reaching the next line means the table was accepted.
            openSource(path, c.table);
            ADD_FAILURE() << "the table was used";
        } catch (const StoreError& error) {
            EXPECT_EQ(error.number(), kErrUnusableTable);
            // path.section(u'/', -1) keeps only the file name, which the error text must contain.
            EXPECT_TRUE(error.text().contains(path.section(u'/', -1))) << error.what();
        }
        // The other table of the file stays usable where it is sound.
        const QString other = c.table == QStringLiteral("Master") ? QStringLiteral("Appoint")
                                                                  : QStringLiteral("Master");
        // The sound table in the same file must read through without any error, so a refusal
        // applies to one table and not the whole file.
        EXPECT_EQ(errorOfReading(path, other), 0);
    }
}

TEST_F(ForeignFiles, AStepThatRunsTooLongIsStoppedAndItsWriteRolledBack)
{
    const QString path = file(QStringLiteral("SLOW.mdb"));
    {
        // Rows made without the program's indexes, so that a find walks the whole table.
        RawDatabase raw(path);
        // No index is created, so looking up a date must scan every row.
        raw.exec(QStringLiteral("CREATE TABLE Master (Date DATETIME, Notes LONGTEXT, StyleSet "
                                "VARCHAR(50))"));
        raw.exec(QStringLiteral("CREATE TABLE Appoint (Date, BeginTime, EndTime, Desc, Picture, "
                                "TagVariant)"));
        // The recursive query makes 300000 rows with notes 'n1' to 'n300000'. Scanning them all
        // takes far longer than the time limit set below.
        raw.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i < 300000) INSERT INTO Master SELECT '1996-03-05', 'n' || "
                                "i, '' FROM n"));
    }
    const auto limit = Connection::stepTimeLimit();
    // The limit is lowered to 1 ms only while the source is opened, and restored right after. The
    // later FindFirst still fails as too slow, so the connection keeps the limit it was opened
    // with. Other opens are not affected.
    Connection::setStepTimeLimit(std::chrono::milliseconds(1));
    auto source = openSource(path, QStringLiteral("Master"));
    Connection::setStepTimeLimit(limit);
    Recordset& rows = source->recordset();

    // The edit runs inside a transaction. Notes of the current row become "changed" before the
    // slow find.
    source->BeginTrans();
    rows.Edit();
    rows.setField(QStringLiteral("Notes"), QStringLiteral("changed"));
    rows.Update();
    try {
        // No row has this date, so the find must walk the whole table and run past the limit.
        rows.FindFirst(QStringLiteral("[date] = #2001-01-01#"));
        ADD_FAILURE() << "the find ran to its end";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.number(), kErrTooSlow);
        EXPECT_TRUE(error.text().contains(QStringLiteral("SLOW.mdb"))) << error.what();
        // Rolling back inside the handler undoes the edit. The check below then still reads 'n1'
        // for the first row.
        source->Rollback();
    }
    EXPECT_EQ(RawDatabase(path).value(QStringLiteral("SELECT Notes FROM Master WHERE rowid = 1")),
              QStringLiteral("n1"));
}

TEST_F(ForeignFiles, AFileDeletedOrMovedWhileOpenIsToldAsSuch)
{
    for (bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved" : "deleted");
        // Each pass reuses the same name. The previous pass left that name either deleted or moved
        // away.
        const QString path = file(QStringLiteral("GONE.mdb"));
        qm::test::makeProgramFile(path);
        auto source = openSource(path, QStringLiteral("Master"));
        Recordset& rows = source->recordset();
        // The file is moved or deleted while the source still has it open, and before anything is
        // written.
        if (moved)
            ASSERT_TRUE(QFile::rename(path, file(QStringLiteral("ELSEWHERE.mdb"))));
        else
            ASSERT_TRUE(QFile::remove(path));
        rows.AddNew();
        rows.setField(QStringLiteral("Notes"), QStringLiteral("lost?"));
        try {
            // Update must fail with kErrFileGone, not report success for a write that went
            // nowhere.
            rows.Update();
            ADD_FAILURE() << "the write went nowhere without a word";
        } catch (const StoreError& error) {
            EXPECT_EQ(error.number(), kErrFileGone);
            EXPECT_TRUE(error.text().contains(QStringLiteral("deleted or moved"))) << error.what();
        }
        source->Unload();
        // This removes the moved copy so nothing is left over. After the deleted pass there is no
        // such file, and nothing is removed.
        QFile::remove(file(QStringLiteral("ELSEWHERE.mdb")));
    }
}

TEST_F(ForeignFiles, AFileOfAnotherToolGetsTheLookupIndexesOnlyWithTheFirstChangeStored)
{
    const QString path = file(QStringLiteral("NOINDEX.mdb"));
    {
        RawDatabase raw(path);
        raw.exec(QStringLiteral("CREATE TABLE master (date TEXT, notes TEXT, styleset TEXT)"));
        raw.exec(QStringLiteral("CREATE TABLE Appoint (Date, BeginTime, EndTime, Desc, Picture, "
                                "TagVariant)"));
        // An index of its own that already leads with the appointment's date.
        raw.exec(QStringLiteral("CREATE INDEX by_day ON Appoint (Date, BeginTime)"));
    }
    // This query lists index names in sorted order, so the list can be compared to a fixed one.
    const QString indexes =
        QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index' ORDER BY name");
    // The whole file is read so it can be compared byte for byte. The result is empty if the file
    // cannot be opened.
    const auto bytes = [&] {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    {
        DataSource reading(QStringLiteral("Data1"));
        reading.DatabaseName = path;
        reading.ReadOnly = -1;
        // The source is read-only and was never refreshed, so addMissingIndexes must not touch the
        // file.
        reading.addMissingIndexes();
    }
    {
        // Opened to look, as the calendar window opens it: not a byte changes.
        auto source = openSource(path, QStringLiteral("Master"));
        // Even on a source opened for writing, addMissingIndexes only reads as long as nothing is
        // stored.
        source->addMissingIndexes();
        for (Recordset& rows = source->recordset(); !rows.isEOF(); rows.MoveNext())
            rows.field(QStringLiteral("Notes"));
        source->Unload();
    }
    // The file is byte-identical after both opens, and only the tool's own index is there.
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(RawDatabase(path).rows(indexes), QStringList{QStringLiteral("by_day")});

    // The first change the user stores brings them along.
    auto source = openSource(path, QStringLiteral("Master"));
    source->addMissingIndexes();
    Recordset& rows = source->recordset();
    rows.AddNew();
    rows.setField(QStringLiteral("Date"), QStringLiteral("12/24/2001"));
    // Storing the first row brings the program's indexes with it. On Appoint, the date index is
    // not duplicated beside by_day, and Master's index takes the file's lowercase name:
    // master_date_styleset.
    rows.Update();
    const QStringList all{QStringLiteral("Appoint_TagVariant"), QStringLiteral("by_day"),
                          QStringLiteral("master_date_styleset")};
    EXPECT_EQ(RawDatabase(path).rows(indexes), all);
    // The new row is there alongside the indexes, so both landed in the same write.
    EXPECT_EQ(RawDatabase(path).value(QStringLiteral("SELECT count(*) FROM master")),
              QStringLiteral("1"));
    source->Unload();

    // A file of the program's own that lacks one gets it as soon as it is opened to write.
    const QString own = file(QStringLiteral("OWN.mdb"));
    qm::test::makeProgramFile(own);
    // This is a file of the program's own kind with one index dropped.
    RawDatabase(own).exec(QStringLiteral("DROP INDEX Appoint_TagVariant"));
    auto ownSource = openSource(own, QStringLiteral("Master"));
    // Here addMissingIndexes adds the index at once, with no stored change needed.
    ownSource->addMissingIndexes();
    EXPECT_TRUE(RawDatabase(own).rows(indexes).contains(QStringLiteral("Appoint_TagVariant")));
}

} // namespace
