// SPDX-License-Identifier: GPL-3.0-or-later
// Moving through rows, adding, changing and deleting them, and the values fields take and give.
#include "RawDatabase.h"
#include "StoreFiles.h"
#include "tests/support/TempDir.h"

#include <QDate>
#include <QDateTime>

using namespace qm::store;
using qm::test::openSource;
using qm::test::RawDatabase;
using qm::test::storeErrorOf;

namespace
{

const QString kDate = QStringLiteral("Date");
const QString kNotes = QStringLiteral("Notes");
const QString kStyleSet = QStringLiteral("StyleSet");
const QString kDesc = QStringLiteral("Desc");

// Each test gets its own temporary directory with a fresh program file whose Appoint and Master
// tables are empty, so rowids and counts start from nothing.
class Rows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.file(QStringLiteral("ROWS.mdb"));
        qm::test::makeProgramFile(path);
    }

    // Adds a Master row for each day from 1990-01-01 on, with the day's number as its note.
    void addDays(int count)
    {
        // The rows go in through SQLite directly, before any data source opens. BEGIN and COMMIT
        // make all inserts one transaction. For i = 2 the row is Date '1990-01-03', Notes '2'.
        RawDatabase raw(path);
        raw.exec(QStringLiteral("BEGIN"));
        for (int i = 0; i < count; ++i)
            raw.exec(QStringLiteral("INSERT INTO Master (Date, Notes) VALUES ('%1', '%2')")
                         .arg(QDate(1990, 1, 1).addDays(i).toString(Qt::ISODate))
                         .arg(i));
        raw.exec(QStringLiteral("COMMIT"));
    }

    qm::test::TempDir dir;
    QString path;
};

TEST_F(Rows, PassOverMoreRowsThanOneReadKeepsTheirOrder)
{
    // 600 rows is more than one read, so the walk crosses into a second read; each note must equal
    // its position, which shows the order holds across that boundary.
    addDays(600);
    auto source = openSource(path, QStringLiteral("Master"));
    Recordset& rows = source->recordset();
    EXPECT_EQ(rows.RecordCount(), 600);
    int seen = 0;
    for (; !rows.isEOF(); rows.MoveNext()) {
        ASSERT_EQ(rows.field(kNotes).toString(), QString::number(seen));
        ++seen;
    }
    EXPECT_EQ(seen, 600);
    // Past the last row, both moving on and reading a field raise kErrNoCurrentRow.
    EXPECT_EQ(storeErrorOf([&] { rows.MoveNext(); }), kErrNoCurrentRow);
    EXPECT_EQ(storeErrorOf([&] { rows.field(kNotes); }), kErrNoCurrentRow);
    rows.MoveFirst();
    EXPECT_EQ(rows.field(kDate).toString(), QStringLiteral("1990-01-01"));
}

TEST_F(Rows, UpdateWritesTheRowAndKeepsItCurrent)
{
    addDays(3);
    auto source = openSource(path, QStringLiteral("Master"));
    Recordset& rows = source->recordset();

    rows.AddNew();
    EXPECT_TRUE(rows.editMode());
    EXPECT_TRUE(rows.field(kDate).isNull());
    // Field names match regardless of case, and 12/25/99 is taken as month/day/two-digit year,
    // coming back as 1999-12-25.
    rows.setField(QStringLiteral("date"), QStringLiteral("12/25/99"));
    rows.setField(QStringLiteral("notes"), QStringLiteral("Christmas"));
    // Update stores the new row and leaves it current, so the reads below see the stored values
    // and the count grows from 3 to 4.
    rows.Update();
    EXPECT_FALSE(rows.editMode());
    EXPECT_EQ(rows.field(kDate).toString(), QStringLiteral("1999-12-25"));
    EXPECT_EQ(rows.field(kNotes).toString(), QStringLiteral("Christmas"));
    EXPECT_EQ(rows.RecordCount(), 4);

    // Enter in the notes editor stores, then edits the same row again.
    rows.Edit();
    rows.setField(QStringLiteral("notes"), QStringLiteral("Christmas\nwith family"));
    rows.Update();
    // A second Edit right after Update works on the same row, and the style change must not lose
    // the note stored a step before.
    rows.Edit();
    rows.setField(kStyleSet, QStringLiteral("Vacation"));
    rows.Update();
    EXPECT_EQ(rows.field(kNotes).toString(), QStringLiteral("Christmas\nwith family"));
    rows.MoveNext();
    EXPECT_TRUE(rows.isEOF());

    // rowid 4 follows from addDays giving the three days rowids 1 to 3 in the fresh file; the line
    // break reaches the file unchanged.
    RawDatabase raw(path);
    EXPECT_EQ(raw.rows(QStringLiteral("SELECT Date, Notes, StyleSet FROM Master WHERE rowid = 4")),
              QStringList(QStringLiteral("1999-12-25|Christmas\nwith family|Vacation")));
}

TEST_F(Rows, CancelAndMovesDropAnOpenChange)
{
    addDays(2);
    auto source = openSource(path, QStringLiteral("Master"));
    Recordset& rows = source->recordset();
    rows.Edit();
    rows.setField(kNotes, QStringLiteral("changed"));
    EXPECT_EQ(rows.field(kNotes).toString(), QStringLiteral("changed"));
    // CancelUpdate throws the pending value away, and the field reads the first day's stored "0"
    // again.
    rows.CancelUpdate();
    EXPECT_EQ(rows.field(kNotes).toString(), QStringLiteral("0"));
    rows.Edit();
    rows.setField(kNotes, QStringLiteral("changed"));
    // Moving while an edit is open drops the edit as well.
    rows.MoveNext();
    rows.MoveFirst();
    EXPECT_EQ(rows.field(kNotes).toString(), QStringLiteral("0"));

    // With no edit open, Update, CancelUpdate and setField each raise kErrNoEditOpen; a field the
    // table lacks raises kErrFieldMissing even on a read.
    EXPECT_EQ(storeErrorOf([&] { rows.Update(); }), kErrNoEditOpen);
    EXPECT_EQ(storeErrorOf([&] { rows.CancelUpdate(); }), kErrNoEditOpen);
    EXPECT_EQ(storeErrorOf([&] { rows.setField(kNotes, QStringLiteral("x")); }), kErrNoEditOpen);
    EXPECT_EQ(storeErrorOf([&] { rows.field(QStringLiteral("Colour")); }), kErrFieldMissing);
    EXPECT_EQ(RawDatabase(path).value(QStringLiteral("SELECT group_concat(Notes) FROM Master")),
              QStringLiteral("0,1"));
}

TEST_F(Rows, DeleteLeavesNoCurrentRowUntilTheNextMove)
{
    addDays(600);
    auto source = openSource(path, QStringLiteral("Master"));
    Recordset& rows = source->recordset();
    // 1990-01-01 plus 255 days is 1990-09-13 (243 days through August, then 12 more).
    rows.FindFirst(QStringLiteral("[date] = #1990-09-13#")); // day 255, the end of a read
    rows.Delete();
    // After Delete the cursor sits on no row: reading and deleting again both raise
    // kErrNoCurrentRow.
    EXPECT_EQ(storeErrorOf([&] { rows.field(kNotes); }), kErrNoCurrentRow);
    EXPECT_EQ(storeErrorOf([&] { rows.Delete(); }), kErrNoCurrentRow);
    // The next move lands on the row after the deleted one, note 256.
    rows.MoveNext();
    EXPECT_EQ(rows.field(kNotes).toString(), QStringLiteral("256"));
    EXPECT_EQ(rows.RecordCount(), 599);

    // 365 days of 1990 plus 234 into 1991 gives day 599; deleting it and moving on reaches the
    // end, and the file holds 600 - 2 = 598 rows.
    rows.FindFirst(QStringLiteral("[date] = #1991-08-23#")); // day 599, the last row
    rows.Delete();
    rows.MoveNext();
    EXPECT_TRUE(rows.isEOF());
    EXPECT_EQ(RawDatabase(path).value(QStringLiteral("SELECT count(*) FROM Master")),
              QStringLiteral("598"));
}

TEST_F(Rows, QueryRecordsetWritesRowsOutsideItsCriterion)
{
    // The record source is SQL with a #date# literal; the fresh file has no appointments, so the
    // set opens empty.
    auto source =
        openSource(path, QStringLiteral("select * from appoint where date = #1996-03-05#"));
    Recordset& rows = source->recordset();
    ASSERT_TRUE(rows.isEOF());

    // The new row's date, 1996-03-08, lies outside the query's criterion, yet after Update the row
    // stays current and can still be edited and deleted.
    rows.AddNew();
    rows.setField(kDate, QStringLiteral("1996-03-08"));
    rows.setField(kDesc, QStringLiteral("Elsewhere"));
    rows.setField(QStringLiteral("[TagVariant]"), QStringLiteral("1996-03-01 10:00:00"));
    rows.Update();
    EXPECT_EQ(rows.field(kDesc).toString(), QStringLiteral("Elsewhere"));
    EXPECT_FALSE(rows.isEOF());

    rows.Edit();
    rows.setField(kDesc, QStringLiteral("Moved"));
    rows.Update();
    EXPECT_EQ(rows.field(kDate).toString(), QStringLiteral("1996-03-08"));

    RawDatabase raw(path);
    // Picture was never set, so it is stored as SQL NULL, shown here as <null>.
    EXPECT_EQ(raw.rows(QStringLiteral("SELECT Date, Desc, Picture, TagVariant FROM Appoint")),
              QStringList(QStringLiteral("1996-03-08|Moved|<null>|1996-03-01 10:00:00")));
    rows.Delete();
    EXPECT_EQ(raw.value(QStringLiteral("SELECT count(*) FROM Appoint")), QStringLiteral("0"));
}

TEST_F(Rows, ValuesFieldsTakeAndRefuse)
{
    auto source = openSource(path, QStringLiteral("Master"));
    Recordset& rows = source->recordset();
    const QString fifty(50, u'x');
    // Over 70,000 characters with CR LF, umlauts and an emoji, beginning with 1e5 so that SQLite
    // could take it for a number.
    const QString note =
        QStringLiteral("1e5") + QString(70000, u'n') + QStringLiteral("\r\nZeile zwei: Grüße 😀\n");
    // Fifty emoji take 100 UTF-16 units yet are stored, while 51 'x' are refused below, so the 50
    // limit counts characters, not QString length.
    const QString fiftyEmoji = QString(50, u'.').replace(u'.', QStringLiteral("😀"));

    struct Stored {
        const char* intent;
        QString field;
        QVariant value;
        QVariant readBack;
    };
    const QList<Stored> stored = {
        {"a day as text", kDate, QStringLiteral("3/5/96"), QStringLiteral("1996-03-05")},
        {"a day and time", kDate, QStringLiteral("1996-03-05 2:03:07 PM"),
         QStringLiteral("1996-03-05 14:03:07")},
        {"a QDate", kDate, QDate(2100, 12, 31), QStringLiteral("2100-12-31")},
        {"a QDateTime", kDate, QDateTime(QDate(1990, 1, 1), QTime(23, 59, 59)),
         QStringLiteral("1990-01-01 23:59:59")},
        {"a time alone", kDate, QStringLiteral("9:30 AM"), QStringLiteral("09:30")},
        {"Null in a date", kDate, QVariant(), QVariant()},
        {"Null in a text", kStyleSet, QVariant(), QVariant()},
        {"the empty text", kStyleSet, QString(), QString()},
        {"fifty characters", kStyleSet, fifty, fifty},
        {"fifty characters outside the basic plane", kStyleSet, fiftyEmoji, fiftyEmoji},
        {"a long memo with line breaks and Unicode that looks like a number", kNotes, note, note},
    };
    // Each case adds its own row; the second check also compares nullness, so a Null case must
    // read back Null and the others must not.
    for (const Stored& s : stored) {
        rows.AddNew();
        rows.setField(s.field, s.value);
        rows.Update();
        EXPECT_EQ(rows.field(s.field), s.readBack) << s.intent;
        EXPECT_EQ(rows.field(s.field).isNull(), s.readBack.isNull()) << s.intent;
    }

    struct Refused {
        const char* intent;
        QString field;
        QVariant value;
        int number;
    };
    // The empty text is stored in StyleSet above but refused in a date, and 2/30/1996 is refused
    // though it has the form of a date.
    const QList<Refused> refused = {
        {"fifty-one characters", kStyleSet, QString(51, u'x'), kErrTextTooLong},
        {"a text that is no date", kDate, QStringLiteral("tomorrow"), kErrNotADate},
        {"the empty text in a date", kDate, QString(), kErrNotADate},
        {"a day that does not exist", kDate, QStringLiteral("2/30/1996"), kErrNotADate},
    };
    for (const Refused& r : refused) {
        rows.AddNew();
        EXPECT_EQ(storeErrorOf([&] { rows.setField(r.field, r.value); }), r.number) << r.intent;
        // CancelUpdate drops each refused row, so the file ends with just the 11 stored rows.
        rows.CancelUpdate();
    }

    RawDatabase raw(path);
    EXPECT_EQ(raw.value(QStringLiteral("SELECT count(*) FROM Master")),
              QString::number(stored.size()));
    // A note that looks like a number stays text.
    EXPECT_EQ(raw.value(QStringLiteral("SELECT typeof(Notes) FROM Master WHERE Notes LIKE '1e5%'")),
              QStringLiteral("text"));
}

TEST_F(Rows, UnloadStoresAnOpenRowOnlyWhenAskedAndSomethingWasSet)
{
    struct Case {
        const char* intent;
        int saveFlag; // what the window's Validate answers
        bool setNote;
        int rowsAfter;
    };
    // Only a row that is asked to be saved and holds a typed value reaches the file; an untouched
    // new row is dropped even when saving is asked.
    const QList<Case> cases = {
        {"asked to save a row with a note", -1, true, 1},
        {"not asked to save", 0, true, 0},
        {"asked to save an empty new row", -1, false, 0},
    };
    for (const Case& c : cases) {
        RawDatabase(path).exec(QStringLiteral("DELETE FROM Master"));
        QList<int> actions;
        {
            auto source = openSource(path, QStringLiteral("Master"));
            // Validate gets save as 0, and the case's answer goes back through the reference;
            // actions records each call, so a second call would show.
            source->Validate = [&](int action, int& save) {
                actions.append(action);
                EXPECT_EQ(save, 0);
                save = c.saveFlag;
            };
            source->recordset().AddNew();
            if (c.setNote)
                source->recordset().setField(kNotes, QStringLiteral("typed"));
            // The second Unload finds nothing open and must not call Validate again, which the
            // one-entry actions list checks.
            source->Unload();
            EXPECT_FALSE(source->hasRecordset());
            source->Unload(); // closed already: no second notification
        }
        EXPECT_EQ(actions, QList<int>{11}) << c.intent;
        EXPECT_EQ(RawDatabase(path).value(QStringLiteral("SELECT count(*) FROM Master")),
                  QString::number(c.rowsAfter))
            << c.intent;
    }

    // The destructor unloads too.
    {
        // No Unload is called here; leaving the scope destroys the source, and the kept note shows
        // the destructor went through the same save path.
        auto source = openSource(path, QStringLiteral("Master"));
        source->Validate = [](int, int& save) {
            save = -1;
        };
        source->recordset().AddNew();
        source->recordset().setField(kNotes, QStringLiteral("kept"));
    }
    EXPECT_EQ(RawDatabase(path).value(QStringLiteral("SELECT Notes FROM Master")),
              QStringLiteral("kept"));
}

TEST_F(Rows, DataSourceNeedsAFileAndARefresh)
{
    // With neither file nor record source there is no recordset, and the errors come in order: no
    // recordset, no database name, file not found.
    DataSource source(QStringLiteral("Data2"));
    EXPECT_FALSE(source.hasRecordset());
    EXPECT_EQ(storeErrorOf([&] { source.recordset(); }), kErrNoRecordset);
    source.RecordSource = QStringLiteral("Appoint");
    EXPECT_EQ(storeErrorOf([&] { source.Refresh(); }), kErrNoDatabaseName);
    source.DatabaseName = dir.file(QStringLiteral("MISSING.mdb"));
    EXPECT_EQ(storeErrorOf([&] { source.Refresh(); }), kErrFileNotFound);

    // The record source is read anew at each refresh; an open add is dropped then.
    source.DatabaseName = path;
    source.Refresh();
    source.recordset().AddNew();
    source.recordset().setField(kDesc, QStringLiteral("dropped"));
    source.RecordSource = QStringLiteral("select * from appoint where date = #1/1/2000#");
    source.Refresh();
    EXPECT_FALSE(source.recordset().editMode());
    EXPECT_EQ(RawDatabase(path).value(QStringLiteral("SELECT count(*) FROM Appoint")),
              QStringLiteral("0"));

    // A reference taken before a refresh reads the new rows, and a failed refresh leaves it
    // closed rather than on the old rows.
    Recordset& kept = source.recordset();
    // A row inserted behind the store's back shows only once Refresh reads the source again,
    // through the same Recordset reference.
    RawDatabase(path).exec(QStringLiteral("INSERT INTO Appoint (Date, Desc) VALUES "
                                          "('2000-01-01', 'later')"));
    source.Refresh();
    EXPECT_EQ(kept.field(kDesc).toString(), QStringLiteral("later"));
    // #someday# is no date, so this Refresh fails; the old rows are closed rather than kept, and
    // the earlier reference reports kErrNoRecordset.
    source.RecordSource = QStringLiteral("select * from appoint where date = #someday#");
    EXPECT_EQ(storeErrorOf([&] { source.Refresh(); }), kErrNotADate);
    EXPECT_FALSE(source.hasRecordset());
    EXPECT_EQ(storeErrorOf([&] { kept.field(kDesc); }), kErrNoRecordset);
}

} // namespace

namespace
{

// Several writes of one user action: stored together, or not at all.
TEST_F(Rows, WritesBetweenBeginAndCommitAreStoredTogetherOrNotAtAll)
{
    addDays(2);
    auto source = openSource(path, QStringLiteral("Master"));
    auto storeTwo = [&](const QString& style) {
        source->BeginTrans();
        Recordset& rows = source->recordset();
        for (const char16_t* day : {u"1990-01-01", u"1990-01-02"}) {
            rows.FindFirst(QStringLiteral("Date = #%1#").arg(QString::fromUtf16(day)));
            rows.Edit();
            rows.setField(kStyleSet, style);
            rows.Update();
        }
    };
    // A second data source reads the file, so it sees only what was committed; a StyleSet never
    // set reads Null, which toString makes empty text.
    auto stylesOnFile = [&] {
        auto reader = openSource(path, QStringLiteral("Master"));
        QStringList styles;
        for (Recordset& rows = reader->recordset(); !rows.isEOF(); rows.MoveNext())
            styles << rows.field(kStyleSet).toString();
        return styles;
    };

    storeTwo(QStringLiteral("Vacation"));
    // Rollback undoes both writes and closes the recordset, which might still show them, so a
    // Refresh is needed before the next use.
    source->Rollback();
    EXPECT_EQ(stylesOnFile(), QStringList({QString(), QString()}));
    EXPECT_EQ(storeErrorOf([&] { source->recordset(); }), kErrNoRecordset)
        << "rows that may show undone writes are closed";

    source->Refresh();
    storeTwo(QStringLiteral("Event"));
    source->CommitTrans();
    EXPECT_EQ(stylesOnFile(), QStringList({QStringLiteral("Event"), QStringLiteral("Event")}));
    // After the commit each write is its own transaction again.
    Recordset& rows = source->recordset();
    // With no transaction open, this single Update is on the file as soon as it returns.
    rows.MoveFirst();
    rows.Edit();
    rows.setField(kStyleSet, QStringLiteral("Other"));
    rows.Update();
    EXPECT_EQ(stylesOnFile().constFirst(), QStringLiteral("Other"));
}

} // namespace
