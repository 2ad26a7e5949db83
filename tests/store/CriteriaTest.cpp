// SPDX-License-Identifier: GPL-3.0-or-later
// Record sources and find criteria: the texts the calendar window and the day view send, and the
// refusal of every other text before it reaches the engine.
#include "RawDatabase.h"
#include "StoreFiles.h"
#include "tests/support/TempDir.h"

using namespace qm::store;
using qm::test::openSource;
using qm::test::RawDatabase;
using qm::test::storeErrorOf;

namespace
{

class Criteria : public ::testing::Test
{
protected:
    // Each test gets a fresh file in its own temporary folder, so finds and refused texts start
    // from the same rows.
    void SetUp() override
    {
        path = dir.file(QStringLiteral("CRIT.mdb"));
        qm::test::makeProgramFile(path);
        // Rows stored the way the views hand their texts over: days and keys in several forms.
        auto master = openSource(path, QStringLiteral("Master"));
        // Field names are given in varying letter case; the reads below, which use other cases,
        // show that these name the same fields.
        addRow(master->recordset(),
               {{u"date", u"1996-03-05"}, {u"notes", u"first"}, {u"StyleSet", u"Event"}});
        // No Notes value is set, so this row's Notes read back as null.
        addRow(master->recordset(), {{u"Date", u"3/6/96"}, {u"StyleSet", u"Meeting"}});
        // An empty StyleSet is stored as an empty text, which reads back as not null.
        addRow(master->recordset(),
               {{u"Date", u"01/31/2005"}, {u"Notes", u"later"}, {u"StyleSet", u""}});
        // This is a second row on 1996-03-05, after "first"; finds on that day must give "first",
        // which shows FindFirst keeps the row order.
        addRow(master->recordset(), {{u"date", u"1996-03-05"}, {u"notes", u"second"}});
        auto appoint = openSource(path, QStringLiteral("Appoint"));
        // The day and time are in short month/day/year and twelve-hour forms; the day queries
        // below still find this row under 1996-03-05.
        addRow(appoint->recordset(), {{u"Date", u"3/5/96"},
                                      {u"BeginTime", u"9:00 AM"},
                                      {u"Desc", u"Dentist"},
                                      {u"TagVariant", u"1996-03-01 08:15:30"}});
        addRow(appoint->recordset(), {{u"Date", u"1996-03-06"},
                                      {u"Desc", u"Train"},
                                      {u"TagVariant", u"1996-03-01 08:15:31"}});
        // The key is in the twelve-hour form, with noon written as 12:00:00 PM; it reads back as
        // 1996-03-02 12:00:00.
        addRow(appoint->recordset(), {{u"Date", u"1996-03-05"},
                                      {u"BeginTime", u"14:00"},
                                      {u"Desc", u"Lunch"},
                                      {u"TagVariant", u"3/2/1996 12:00:00 PM"}});
    }

    // AddNew starts a new row, setField fills the named fields and Update stores it; fields that
    // are not named read back as null.
    static void addRow(Recordset& rows,
                       std::initializer_list<std::pair<const char16_t*, const char16_t*>> values)
    {
        rows.AddNew();
        for (const auto& [name, value] : values)
            rows.setField(QString::fromUtf16(name), QString::fromUtf16(value));
        rows.Update();
    }

    // Walks from the current row to the end, so it lists every Desc only for a freshly opened
    // source.
    static QStringList descs(DataSource& source)
    {
        QStringList result;
        for (Recordset& rows = source.recordset(); !rows.isEOF(); rows.MoveNext())
            result.append(rows.field(QStringLiteral("Desc")).toString());
        return result;
    }

    qm::test::TempDir dir;
    QString path;
};

// Two-digit years are read as 1996 for 96 and as 2005 for 05. A time of midnight counts as the
// bare day, and 2096 stays distinct from 1996.
TEST_F(Criteria, FindFirstOverMasterInEveryFormTheCallersUse)
{
    struct Case {
        const char* intent;
        QString criterion;
        QString notes; // empty: no match
    };
    const QList<Case> cases = {
        {"the notes criterion", QStringLiteral("[date] = #1996-03-05#"), QStringLiteral("first")},
        {"the Mark As criterion, four-digit year", QStringLiteral("Date = #03/05/1996#"),
         QStringLiteral("first")},
        {"the Mark As criterion, two-digit year", QStringLiteral("Date = #03/05/96#"),
         QStringLiteral("first")},
        {"other letter case, no leading zeros", QStringLiteral("DATE = #3/5/96#"),
         QStringLiteral("first")},
        {"brackets around other case, no blanks", QStringLiteral("[DaTe]=#1996-3-5#"),
         QStringLiteral("first")},
        {"a two-digit year below 30 is in this century", QStringLiteral("Date = #01/31/05#"),
         QStringLiteral("later")},
        {"midnight is the day itself", QStringLiteral("[date] = #1996-03-05 00:00:00#"),
         QStringLiteral("first")},
        {"a day without a row", QStringLiteral("[date] = #1996-03-07#"), QString()},
        {"a day in another century", QStringLiteral("Date = #03/05/2096#"), QString()},
    };
    auto master = openSource(path, QStringLiteral("Master"));
    Recordset& rows = master->recordset();
    for (const Case& c : cases) {
        // The same recordset is searched for every case, so each FindFirst must search from the
        // first row, whatever the last find left current.
        rows.FindFirst(c.criterion);
        EXPECT_EQ(rows.NoMatch(), c.notes.isEmpty()) << c.intent;
        // A field is read only after a match, since after a failed find no row is current.
        if (!rows.NoMatch()) {
            EXPECT_EQ(rows.field(QStringLiteral("Notes")).toString(), c.notes) << c.intent;
        }
    }
}

TEST_F(Criteria, MarkAsFindsTheRowTheNotesPathStoredAndReadsItsValues)
{
    auto master = openSource(path, QStringLiteral("Master"));
    Recordset& rows = master->recordset();
    rows.FindFirst(QStringLiteral("Date = #03/06/96#"));
    ASSERT_FALSE(rows.NoMatch());
    // The day reads back in ISO form whatever form it was stored in, and a field name in brackets
    // is accepted as well as a bare one.
    EXPECT_EQ(rows.field(QStringLiteral("date")), QVariant(QStringLiteral("1996-03-06")));
    EXPECT_TRUE(rows.field(QStringLiteral("Notes")).isNull());
    EXPECT_EQ(rows.field(QStringLiteral("[StyleSet]")), QVariant(QStringLiteral("Meeting")));

    rows.FindFirst(QStringLiteral("[date] = #2005-01-31#"));
    ASSERT_FALSE(rows.NoMatch());
    // Empty and null stay distinct: the 2005 row has an empty StyleSet, while the 1996-03-06 row
    // has a null Notes.
    const QVariant empty = rows.field(QStringLiteral("StyleSet"));
    EXPECT_FALSE(empty.isNull());
    EXPECT_EQ(empty.toString(), QString());
}

TEST_F(Criteria, DayAndKeyQueriesOverAppoint)
{
    struct Case {
        const char* intent;
        QString source;
        QStringList descs;
    };
    // The key literal 03/02/96 12:00 PM matches the stored 1996-03-02 12:00:00, so 12 PM is noon;
    // a bare table name opens the whole table.
    const QList<Case> cases = {
        {"the day query",
         QStringLiteral("select * from appoint where date = #1996-03-05#"),
         {QStringLiteral("Dentist"), QStringLiteral("Lunch")}},
        {"the day query in other case with brackets and a two-digit year",
         QStringLiteral("SELECT * FROM [Appoint] WHERE [Date] = #3/5/96#"),
         {QStringLiteral("Dentist"), QStringLiteral("Lunch")}},
        {"the key query",
         QStringLiteral("select * from appoint where [TagVariant] = #1996-03-01 08:15:30#"),
         {QStringLiteral("Dentist")}},
        {"the key query with a twelve-hour time",
         QStringLiteral("select * from appoint where tagvariant = #03/02/96 12:00 PM#"),
         {QStringLiteral("Lunch")}},
        {"a day without appointments",
         QStringLiteral("select * from appoint where date = #1996-03-07#"),
         {}},
        {"the whole table",
         QStringLiteral("appoint"),
         {QStringLiteral("Dentist"), QStringLiteral("Train"), QStringLiteral("Lunch")}},
    };
    for (const Case& c : cases) {
        auto source = openSource(path, c.source);
        // An empty result is at its end at once and counts zero rows; rows come in the order they
        // were added.
        EXPECT_EQ(source->recordset().isEOF(), c.descs.isEmpty()) << c.intent;
        EXPECT_EQ(source->recordset().RecordCount(), c.descs.size()) << c.intent;
        EXPECT_EQ(descs(*source), c.descs) << c.intent;
    }
}

TEST_F(Criteria, KeyFoundWithinTheDayQueryOnlyWhenItBelongsToThatDay)
{
    auto source =
        openSource(path, QStringLiteral("select * from appoint where date = #1996-03-05#"));
    Recordset& rows = source->recordset();
    // Lunch is on 1996-03-05 and keyed 1996-03-02 12:00:00, so it is among the day's rows even
    // though its key names another day.
    rows.FindFirst(QStringLiteral("[TagVariant] = #1996-03-02 12:00:00#"));
    ASSERT_FALSE(rows.NoMatch());
    EXPECT_EQ(rows.field(QStringLiteral("Desc")).toString(), QStringLiteral("Lunch"));
    EXPECT_EQ(rows.field(QStringLiteral("BeginTime")).toString(), QStringLiteral("14:00"));
    EXPECT_EQ(rows.field(QStringLiteral("TagVariant")).toString(),
              QStringLiteral("1996-03-02 12:00:00"));

    rows.FindFirst(QStringLiteral("[TagVariant] = #1996-03-01 08:15:31#")); // on 1996-03-06
    EXPECT_TRUE(rows.NoMatch());
    // After a failed find no row is current, so nothing can be changed in a row not asked for.
    EXPECT_EQ(storeErrorOf([&] { rows.Edit(); }), kErrNoCurrentRow);
    // Reading a field fails with the same number as editing does, so neither can touch a row left
    // over from an earlier find.
    EXPECT_EQ(storeErrorOf([&] { rows.field(QStringLiteral("Desc")); }), kErrNoCurrentRow);
}

TEST_F(Criteria, TextsOutsideTheGrammarAreRefusedAndChangeNothing)
{
    struct Case {
        const char* intent;
        QString text;
        bool criterion; // a find criterion over Master, else a record source
        int number;
    };
    // The number tells why a text was refused: a text outside the grammar, a literal that is no
    // real date, a field that is missing or holds no dates, or a table the file lacks. The
    // engine's own schema table counts as missing.
    const QList<Case> cases = {
        {"an empty record source", QString(), false, kErrBadCriterion},
        {"a statement after a table", QStringLiteral("Master; DROP TABLE Master"), false,
         kErrBadCriterion},
        {"a quote-and-comment injection", QStringLiteral("Robert'); DROP TABLE Master;--"), false,
         kErrBadCriterion},
        {"a statement after the query",
         QStringLiteral("select * from appoint where date = #1996-03-05#; delete from appoint"),
         false, kErrBadCriterion},
        {"an always-true tail",
         QStringLiteral("select * from appoint where date = #1996-03-05# or 1=1"), false,
         kErrBadCriterion},
        {"a field list", QStringLiteral("select desc from appoint where date = #1996-03-05#"),
         false, kErrBadCriterion},
        {"a quoted literal", QStringLiteral("select * from appoint where date = '1996-03-05'"),
         false, kErrBadCriterion},
        {"another comparison", QStringLiteral("select * from appoint where date > #1996-03-05#"),
         false, kErrBadCriterion},
        {"a literal that is no date",
         QStringLiteral("select * from appoint where date = #x' OR 1=1#"), false, kErrNotADate},
        {"a field that holds no dates",
         QStringLiteral("select * from appoint where desc = #1996-03-05#"), false,
         kErrNotADateField},
        {"a field the table lacks",
         QStringLiteral("select * from appoint where due = #1996-03-05#"), false, kErrFieldMissing},
        {"a table the file lacks", QStringLiteral("select * from tasks where date = #1996-03-05#"),
         false, kErrTableMissing},
        {"the engine's own table", QStringLiteral("sqlite_schema"), false, kErrTableMissing},
        {"a comment after the criterion", QStringLiteral("[date] = #1996-03-05# --"), true,
         kErrBadCriterion},
        {"an unclosed literal", QStringLiteral("[date] = #1996-03-05"), true, kErrBadCriterion},
        {"an unclosed bracket", QStringLiteral("[date = #1996-03-05#"), true, kErrBadCriterion},
        {"an empty literal", QStringLiteral("[date] = ##"), true, kErrNotADate},
        {"a day that does not exist", QStringLiteral("Date = #02/30/1996#"), true, kErrNotADate},
        {"a subquery", QStringLiteral("date = (select max(date) from master)"), true,
         kErrBadCriterion},
        {"a memo compared with a date", QStringLiteral("notes = #1996-03-05#"), true,
         kErrNotADateField},
    };
    for (const Case& c : cases) {
        // storeErrorOf gives the number of the store error that the call raises, which is compared
        // with the expected number.
        const int number = storeErrorOf([&] {
            // Each criterion is tried on a new Master source and each record source is opened
            // afresh, so no case leans on another case's state.
            if (c.criterion) {
                auto master = openSource(path, QStringLiteral("Master"));
                master->recordset().FindFirst(c.text);
            } else {
                openSource(path, c.text);
            }
        });
        EXPECT_EQ(number, c.number) << c.intent;
    }
    // The file is read directly rather than through the store. The same two tables and the row
    // counts that SetUp left show that no refused text dropped, deleted or added anything.
    RawDatabase raw(path);
    EXPECT_EQ(raw.rows(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                      "ORDER BY rowid")),
              QStringList({QStringLiteral("Appoint"), QStringLiteral("Master")}));
    EXPECT_EQ(raw.value(QStringLiteral("SELECT count(*) FROM Master")), QStringLiteral("4"));
    EXPECT_EQ(raw.value(QStringLiteral("SELECT count(*) FROM Appoint")), QStringLiteral("3"));
}

} // namespace
