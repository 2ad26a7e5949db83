// Files the store did not make, damaged files, and files it may not or cannot write.
#include "RawDatabase.h"
#include "StoreFiles.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QRandomGenerator>

using namespace qm::store;
using qm::test::openSource;
using qm::test::RawDatabase;
using qm::test::storeErrorOf;

namespace
{

class ForeignFiles : public ::testing::Test
{
protected:
    QString file(const QString& name) const { return dir.file(name); }

    // Every failure of a refresh and a pass over all rows and fields, as a StoreError number.
    static int errorOfReading(const QString& path, const QString& recordSource)
    {
        return storeErrorOf([&] {
            auto source = openSource(path, recordSource);
            Recordset& rows = source->recordset();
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
        raw.exec(QStringLiteral("BEGIN"));
        for (int i = 0; i < 2000; ++i)
            raw.exec(QStringLiteral("INSERT INTO Master (Date, Notes) VALUES ('2000-01-01', "
                                    "'%1')")
                         .arg(QString(200, u'n')));
        raw.exec(QStringLiteral("COMMIT"));
    }
    QFile::resize(truncated, QFileInfo(truncated).size() / 2);

    const QString other = file(QStringLiteral("SONGS.mdb"));
    RawDatabase(other).exec(QStringLiteral("CREATE TABLE songs (title TEXT, artist TEXT)"));

    const QString folder = file(QStringLiteral("FOLDER.mdb"));
    ASSERT_TRUE(QDir().mkdir(folder));

    struct Case {
        const char* intent;
        QString path;
        QString recordSource;
        int number;
    };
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
        raw.exec(QStringLiteral("CREATE TABLE master (date TEXT, notes TEXT, styleset TEXT)"));
        raw.exec(QStringLiteral("CREATE TABLE APPOINT (DATE, BEGINTIME, ENDTIME, DESC, PICTURE, "
                                "TAGVARIANT)"));
        raw.exec(QStringLiteral("INSERT INTO master VALUES ('1996-03-05', 'canonical', 'Event'), "
                                "('3/6/1996', 'american', NULL), ('1996-03-07 00:00:00', "
                                "'midnight', NULL), ('someday', 'no date', NULL), (42, 'number', "
                                "NULL)"));
    }
    auto source = openSource(path, QStringLiteral("Master"));
    Recordset& rows = source->recordset();
    EXPECT_EQ(rows.tableName(), QStringLiteral("master"));
    QStringList dates;
    for (; !rows.isEOF(); rows.MoveNext())
        dates.append(rows.field(QStringLiteral("Date")).toString());
    EXPECT_EQ(dates, QStringList({QStringLiteral("1996-03-05"), QStringLiteral("1996-03-06"),
                                  QStringLiteral("1996-03-07"), QStringLiteral("someday"),
                                  QStringLiteral("42")}));

    rows.FindFirst(QStringLiteral("[date] = #03/05/96#"));
    ASSERT_FALSE(rows.NoMatch());
    EXPECT_EQ(rows.field(QStringLiteral("Notes")).toString(), QStringLiteral("canonical"));

    // The program's rules hold for its fields whatever the other tool declared.
    rows.AddNew();
    rows.setField(QStringLiteral("Date"), QStringLiteral("12/24/2001"));
    EXPECT_EQ(storeErrorOf([&] { rows.setField(QStringLiteral("StyleSet"), QString(51, u'x')); }),
              kErrTextTooLong);
    rows.Update();
    EXPECT_EQ(
        RawDatabase(path).value(QStringLiteral("SELECT date FROM master ORDER BY rowid DESC")),
        QStringLiteral("2001-12-24"));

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
    auto master = openSource(path, QStringLiteral("Master"));
    EXPECT_EQ(master->recordset().field(QStringLiteral("Notes")).toString(),
              QStringLiteral("note"));
    EXPECT_EQ(storeErrorOf([&] { master->recordset().field(QStringLiteral("StyleSet")); }),
              kErrFieldMissing);
    EXPECT_EQ(errorOfReading(path, QStringLiteral("select * from appoint where [TagVariant] = "
                                                  "#1996-03-05 10:00:00#")),
              kErrFieldMissing);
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
    source.ReadOnly = -1;
    source.Refresh();
    Recordset& rows = source.recordset();
    EXPECT_EQ(rows.field(QStringLiteral("Notes")).toString(), QStringLiteral("n"));
    rows.AddNew();
    rows.setField(QStringLiteral("Notes"), QStringLiteral("new"));
    EXPECT_EQ(storeErrorOf([&] { rows.Update(); }), kErrReadOnly);
    EXPECT_EQ(storeErrorOf([&] { rows.MoveFirst(), rows.Delete(); }), kErrReadOnly);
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
    const auto writable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

    struct Case {
        const char* intent;
        QString locked; // made read-only
        QFile::Permissions permissions;
    };
    const QList<Case> cases = {
        {"a read-only file", path, QFile::ReadOwner},
        {"a writable file in a read-only folder (no room for its journal)", folder,
         QFile::ReadOwner | QFile::ExeOwner},
    };
    for (const Case& c : cases) {
        QFile::setPermissions(c.locked, c.permissions);
        auto source = openSource(path, QStringLiteral("Master"));
        Recordset& rows = source->recordset();
        rows.AddNew();
        rows.setField(QStringLiteral("Notes"), QStringLiteral("new"));
        EXPECT_EQ(storeErrorOf([&] { rows.Update(); }), kErrReadOnly) << c.intent;
        source->Unload();
        QFile::setPermissions(c.locked, writable);
    }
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
    other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    rows.AddNew();
    rows.setField(QStringLiteral("Notes"), QStringLiteral("waiting"));
    EXPECT_EQ(storeErrorOf([&] { rows.Update(); }), kErrLocked);
    EXPECT_TRUE(rows.editMode()); // the typed row is still there to try again
    other.exec(QStringLiteral("COMMIT"));
    rows.Update();
    EXPECT_EQ(RawDatabase(path).value(QStringLiteral("SELECT Notes FROM Master")),
              QStringLiteral("waiting"));
}

} // namespace
