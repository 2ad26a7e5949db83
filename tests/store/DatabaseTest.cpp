// SPDX-License-Identifier: GPL-3.0-or-later
// Making new database files: the layout the Create command's calls give, and its failures.
#include "RawDatabase.h"
#include "StoreFiles.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace qm::store;
using qm::test::RawDatabase;
using qm::test::storeErrorOf;
using qm::test::TempDir;

namespace
{

// The locale text handed to every CreateDatabase call here; the cases check the layout and the
// failures, not what this text changes.
const QString kLocale = QStringLiteral(";LANGID=0x0809;CP=1252;COUNTRY=0");

TEST(Database, FreshFileHasBothTablesWithTheirFieldsInOrderAndNoRows)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("TEST.mdb"));
    qm::test::makeProgramFile(path);

    RawDatabase raw(path);
    // Ordered by rowid, the tables come in the order they were created: Appoint before Master.
    EXPECT_EQ(raw.rows(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                      "ORDER BY rowid")),
              QStringList({QStringLiteral("Appoint"), QStringLiteral("Master")}));
    // Each row is name|type, which fixes both the field order and the declared type of each field.
    EXPECT_EQ(raw.rows(QStringLiteral("SELECT name, type FROM pragma_table_info('Appoint')")),
              QStringList({QStringLiteral("Date|DATETIME"), QStringLiteral("BeginTime|DATETIME"),
                           QStringLiteral("EndTime|DATETIME"), QStringLiteral("Desc|VARCHAR(50)"),
                           QStringLiteral("Picture|VARCHAR(50)"),
                           QStringLiteral("TagVariant|DATETIME")}));
    EXPECT_EQ(raw.rows(QStringLiteral("SELECT name, type FROM pragma_table_info('Master')")),
              QStringList({QStringLiteral("Date|DATETIME"), QStringLiteral("Notes|LONGTEXT"),
                           QStringLiteral("StyleSet|VARCHAR(50)")}));
    EXPECT_EQ(raw.value(QStringLiteral("SELECT count(*) FROM Appoint")), QStringLiteral("0"));
    EXPECT_EQ(raw.value(QStringLiteral("SELECT count(*) FROM Master")), QStringLiteral("0"));
    // application_id and user_version are header fields of the SQLite file; they are checked so
    // that a fresh file carries the store's mark and layout number.
    EXPECT_EQ(raw.value(QStringLiteral("PRAGMA application_id")),
              QString::number(Database::kApplicationId));
    EXPECT_EQ(raw.value(QStringLiteral("PRAGMA user_version")), QStringLiteral("1"));
    // A rollback journal leaves no side files next to the database once it is closed.
    EXPECT_EQ(raw.value(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
    // Only the database itself is in the folder, with no journal file left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList(QStringLiteral("TEST.mdb")));

    // The store opens its own fresh file on either table with no rows.
    for (const QString& table : {QStringLiteral("Master"), QStringLiteral("Appoint")}) {
        // The fresh tables are opened through the store itself, not raw SQL, and each is at its
        // end with zero rows.
        auto source = qm::test::openSource(path, table);
        EXPECT_TRUE(source->recordset().isEOF()) << table.toStdString();
        EXPECT_EQ(source->recordset().RecordCount(), 0);
    }
}

TEST(Database, CreateFailsWithANumberAndLeavesNoFile)
{
    TempDir dir;
    const QString existing = dir.file(QStringLiteral("OLD.mdb"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // An existing file with known content, to show that Create neither overwrites it nor
        // removes it.
        file.write("keep me");
    }
    const QString missingFolder = dir.file(QStringLiteral("nowhere/TEST.mdb"));

    // The folder of this path was never made, so Create fails without making any file.
    EXPECT_EQ(storeErrorOf([&] { Database::CreateDatabase(missingFolder, kLocale, 1); }),
              kErrFolderMissing);
    EXPECT_FALSE(QFileInfo::exists(missingFolder));

    EXPECT_EQ(storeErrorOf([&] { Database::CreateDatabase(existing, kLocale, 1); }),
              kErrFileExists);
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep me"));
}

TEST(Database, CreateInAReadOnlyFolderFails)
{
    // The superuser writes into read-only folders: the case runs as an ordinary user, in a
    // folder of that user's own.
    qm::test::OrdinaryUser user;
    // Without an ordinary user the case cannot show the refusal, so it stops here.
    ASSERT_TRUE(user.active()) << "cannot run as an ordinary user";
    TempDir dir;
    const QString folder = dir.file(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // The owner may list and enter the folder but not write in it, so no file can be made there.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const QString path = folder + QStringLiteral("/TEST.mdb");
    EXPECT_EQ(storeErrorOf([&] { Database::CreateDatabase(path, kLocale, 1); }), kErrCannotCreate);
    // Write permission is given back so the temporary folder can be removed afterwards.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(Database, DefinitionsThatCannotBeMadeAreRefused)
{
    TempDir dir;
    // Master is made first so that one refused case can clash with an existing table.
    auto db = Database::CreateDatabase(dir.file(QStringLiteral("T.mdb")), kLocale, 1);
    TableDef master = db->CreateTableDef(QStringLiteral("Master"));
    master.appendField(db->CreateField(QStringLiteral("Date"), dbDate, 15));
    db->appendTableDef(master);

    struct Case {
        const char* intent;
        QString table;
        QList<FieldDef> fields;
    };
    const FieldDef date{QStringLiteral("Date"), dbDate, 15};
    const QList<Case> cases = {
        {"a table without a name", QString(), {date}},
        {"a table without fields", QStringLiteral("Empty"), {}},
        {"a table that exists, in other letter case", QStringLiteral("MASTER"), {date}},
        {"a field twice", QStringLiteral("Twice"), {date, {QStringLiteral("date"), dbMemo, 0}}},
        {"an unknown type", QStringLiteral("Odd"), {{QStringLiteral("Count"), 4, 0}}},
        {"a text field of size 0", QStringLiteral("Odd"), {{QStringLiteral("Desc"), dbText, 0}}},
        {"a text field over 255", QStringLiteral("Odd"), {{QStringLiteral("Desc"), dbText, 256}}},
        {"a field without a name", QStringLiteral("Odd"), {{QString(), dbMemo, 0}}},
    };
    for (const Case& c : cases) {
        // Nothing is checked while the definition is built or filled; the refusal comes from
        // appendTableDef.
        TableDef table = db->CreateTableDef(c.table);
        for (const FieldDef& f : c.fields)
            table.appendField(f);
        EXPECT_EQ(storeErrorOf([&] { db->appendTableDef(table); }), kErrBadDefinition) << c.intent;
    }
    // A second Close is allowed, and appending after it fails with kErrDatabaseClosed.
    db->Close();
    db->Close();
    EXPECT_EQ(storeErrorOf([&] { db->appendTableDef(master); }), kErrDatabaseClosed);

    // Only Master is in the file, so no refused definition left a table behind, not even the one
    // named MASTER.
    RawDatabase raw(dir.file(QStringLiteral("T.mdb")));
    EXPECT_EQ(raw.rows(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table'")),
              QStringList(QStringLiteral("Master")));
}

} // namespace
