// SPDX-License-Identifier: GPL-3.0-or-later
// An import of the File menu is one step of the Edit menu: undo takes out everything it wrote
// (notes appended and made, categories, appointments added, changed by a later version or
// removed by a cancellation, the calendar items and their table), redo puts it back exactly, and
// the same file imported again after an undo comes in again; the window shows each state.
#include "tests/calendar/CalendarWindowFixture.h"
#include "tests/support/Wait.h"

#include "calendar/CalendarSearch.h"
#include "calendar/EditHistory.h"
#include "calendar/FileMenu.h"
#include "calendar/FileTask.h"
#include "calendar/SearchResultDelegate.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "exchange/CalendarImport.h"
#include "history/History.h"
#include "search/DiaryIndex.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using qm::calendar::frmCalendar;
using qm::calendar::TabStrip;

namespace qm::test
{

namespace
{

// Imported once before the window opens: the events the window's import changes and cancels.
const char* const kEarlier = R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Tests//Undo//EN
BEGIN:VEVENT
UID:visit@example.org
DTSTAMP:20261101T100000Z
SEQUENCE:1
DTSTART:20261208T100000
DTEND:20261208T110000
SUMMARY:Site visit
LOCATION:Gate 4
END:VEVENT
BEGIN:VEVENT
UID:call@example.org
DTSTAMP:20261101T100000Z
DTSTART:20261209T160000
DTEND:20261209T163000
SUMMARY:Call the bank
END:VEVENT
END:VCALENDAR
)";

// What the window imports: a journal entry for a day with a note and one for a day without, a
// new event with a category and a location, a later version of one event and the cancellation
// of the other.
const char* const kImported = R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Tests//Undo//EN
BEGIN:VJOURNAL
UID:tickets@example.org
DTSTAMP:20261201T100000Z
DTSTART;VALUE=DATE:20261205
DESCRIPTION:Bring the tickets
END:VJOURNAL
BEGIN:VJOURNAL
UID:quiet@example.org
DTSTAMP:20261201T100000Z
DTSTART;VALUE=DATE:20261206
DESCRIPTION:A quiet day
END:VJOURNAL
BEGIN:VEVENT
UID:lunch@example.org
DTSTAMP:20261201T100000Z
DTSTART:20261207T120000
DTEND:20261207T130000
SUMMARY:Lunch with Ada
LOCATION:Harbour kitchen
CATEGORIES:Vacation
END:VEVENT
BEGIN:VEVENT
UID:visit@example.org
DTSTAMP:20261201T100000Z
SEQUENCE:2
DTSTART:20261208T140000
DTEND:20261208T150000
SUMMARY:Site visit, moved
LOCATION:Gate 4
END:VEVENT
BEGIN:VEVENT
UID:call@example.org
DTSTAMP:20261201T100000Z
SEQUENCE:1
DTSTART:20261209T160000
DTEND:20261209T163000
SUMMARY:Call the bank
STATUS:CANCELLED
END:VEVENT
END:VCALENDAR
)";

// A repeating event: the import makes the tables of series and their occurrences as well.
const char* const kSeries = R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Elsewhere//EN
BEGIN:VEVENT
UID:choir-practice@elsewhere.example
DTSTAMP:20261101T100000Z
DTSTART:20261201T190000
DTEND:20261201T210000
RRULE:FREQ=WEEKLY;COUNT=4
SUMMARY:Choir practice
LOCATION:Church hall
END:VEVENT
END:VCALENDAR
)";

// An all-day event: the import makes the table of the days it covers as well.
const char* const kAllDay = R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Elsewhere//EN
BEGIN:VEVENT
UID:harbour-festival@elsewhere.example
DTSTAMP:20261101T100000Z
DTSTART;VALUE=DATE:20261211
DTEND;VALUE=DATE:20261213
SUMMARY:Harbour festival
CATEGORIES:Event
END:VEVENT
END:VCALENDAR
)";

// A repeating all-day event: lines in the notes of its days, one item with its days.
const char* const kAllDaySeries = R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Elsewhere//EN
BEGIN:VEVENT
UID:market-day@elsewhere.example
DTSTAMP:20261101T100000Z
DTSTART;VALUE=DATE:20261203
RRULE:FREQ=WEEKLY;COUNT=4
SUMMARY:Market day
CATEGORIES:Event
END:VEVENT
END:VCALENDAR
)";

// The appointment of the event the import cancels.
const char* const kCancelled = "SELECT Desc FROM Appoint WHERE Desc = 'Call the bank'";

QStringList rowsOf(const QString& path, const char* sql)
{
    QStringList rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &select, nullptr) == SQLITE_OK) {
        while (sqlite3_step(select) == SQLITE_ROW) {
            QStringList fields;
            for (int i = 0; i < sqlite3_column_count(select); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, i));
                fields << (text ? QString::fromUtf8(text) : u"<null>"_s);
            }
            rows << fields.join(u'|');
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

// Every row of the diary's tables with its number, the items' table and the file's schema and
// user_version: an undo must give back exactly what was there.
QStringList fileState(const QString& path)
{
    return rowsOf(path, "PRAGMA user_version") +
           rowsOf(path, "SELECT type, name, sql FROM sqlite_master ORDER BY name") +
           rowsOf(path, "SELECT rowid, Date, Notes, StyleSet FROM Master ORDER BY rowid") +
           rowsOf(path, "SELECT rowid, Date, BeginTime, EndTime, Desc, Picture, TagVariant FROM "
                        "Appoint ORDER BY rowid") +
           rowsOf(path, "SELECT * FROM CalendarItems ORDER BY id") +
           rowsOf(path, "SELECT * FROM CalendarSeries ORDER BY rowid") +
           rowsOf(path, "SELECT * FROM CalendarOccurrences ORDER BY rowid") +
           rowsOf(path, "SELECT * FROM CalendarDayLines ORDER BY rowid") +
           rowsOf(path, "SELECT * FROM CalendarSeriesDays ORDER BY rowid");
}

// The same without the row numbers: what an import made again may lie under other numbers.
QStringList fileContent(const QString& path)
{
    QStringList rows =
        rowsOf(path, "SELECT Date, Notes, StyleSet FROM Master") +
        rowsOf(path, "SELECT Date, BeginTime, EndTime, Desc, TagVariant FROM Appoint") +
        rowsOf(path, "SELECT uid, component, appointment_key, day, begin_time, end_time, summary, "
                     "day_category FROM CalendarItems");
    rows.sort();
    return rows;
}

void writeFile(const QString& path, const char* text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

class ImportUndoTest : public CalendarWindowFixture
{
protected:
    void SetUp() override
    {
        CalendarWindowFixture::SetUp();
        addMasterRows(path, {{u"2026-12-05"_s, u"Concert tonight"_s, QVariant()}});
        imported = dir.file(u"imported.ics"_s);
        writeFile(imported, kImported);
    }

    // The File menu's import of the file, its message box answered.
    void importThroughMenu(frmCalendar* w, const QString& file)
    {
        platform.pickedFiles.push_back(file);
        w->fileMenu().actImportIcs->trigger();
        static_cast<void>(
            QTest::qWaitFor([w] { return !w->fileMenu().task().isRunning(); }, 60000));
        ASSERT_FALSE(w->fileMenu().task().isRunning());
    }

    static QAction* undoAction(frmCalendar* w) { return w->editHistory().actUndo; }
    static QAction* redoAction(frmCalendar* w) { return w->editHistory().actRedo; }

    // What the window shows of the days the import touched: the category in both views, the
    // marks, and the day view's list of the shown day; then the days the search finds.
    QStringList shown(frmCalendar* w, const QString& word)
    {
        QStringList state;
        for (int d = 5; d <= 9; ++d) {
            const QDate day(2026, 12, d);
            const QString text = day.toString(Qt::ISODate);
            const widgets::DayMark mark = w->SSMonth1->dayMarks().markOf(day);
            state << u"%1 %2/%3 note %4 appointments %5"_s
                         .arg(text, w->SSMonth1->Day(text).Styleset(),
                              w->SSYear1->Day(text).Styleset())
                         .arg(mark.note)
                         .arg(mark.appointments);
        }
        const widgets::TaskList& tasks = w->SSDay1->Tasks();
        for (int i = 0; i < tasks.Count(); ++i)
            state << tasks.item(i).BeginTime() + u' ' + tasks.item(i).Text();
        search::DiaryIndex& index = w->search()->index();
        auto* field = w->findChild<QLineEdit*>(u"txtSearch"_s);
        auto* list = w->findChild<QListWidget*>(u"lstSearchResults"_s);
        EXPECT_TRUE(field && list);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, word);
        waitUntil([&] { return !index.isBuilding(); });
        QTest::keyClick(field, Qt::Key_Return);
        for (int i = 0; i < list->count(); ++i)
            state
                << u"found "_s +
                       list->item(i)->data(calendar::SearchResultDelegate::kHeadingRole).toString();
        QTest::keyClick(list, Qt::Key_Escape);
        return state;
    }

    QString imported;
};

TEST_F(ImportUndoTest, AnImportIsOneStepTakenOutWholeAndPutBackExactly)
{
    const QString earlier = dir.file(u"earlier.ics"_s);
    writeFile(earlier, kEarlier);
    ASSERT_TRUE(exchange::importCalendar(path, earlier).ok);
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickTab(w, TabStrip::Day);
    clickMonthDay(w, QDate(2026, 12, 7));
    ASSERT_EQ(w->SSMonth1->CurrentDate(), u"2026-12-07"_s);
    ASSERT_EQ(rowsOf(path, kCancelled), QStringList{u"Call the bank"_s});
    const QStringList before = fileState(path);
    const QStringList shownBefore = shown(w, u"harbour"_s);

    importThroughMenu(w, imported);
    const QStringList after = fileState(path);
    const QStringList shownAfter = shown(w, u"harbour"_s);
    const QStringList contentAfter = fileContent(path);
    ASSERT_NE(after, before);
    // The window shows what came in: the day view lists the new event, the search finds it.
    EXPECT_TRUE(shownAfter.contains(u"12:00 Lunch with Ada"_s))
        << shownAfter.join(u'\n').toStdString();
    EXPECT_TRUE(shownAfter.contains(u"2026-12-07 Vacation/Vacation note 0 appointments 1"_s))
        << shownAfter.join(u'\n').toStdString();
    EXPECT_EQ(shownAfter.filter(u"found "_s).size(), 1);
    EXPECT_EQ(shownBefore.filter(u"found "_s).size(), 0);
    // Each part of the import reached the file.
    const QString content = fileContent(path).join(u'\n');
    for (const QString& part : {u"Concert tonight\nBring the tickets"_s, u"A quiet day"_s,
                                u"Lunch with Ada"_s, u"Vacation"_s, u"Site visit, moved"_s})
        EXPECT_TRUE(content.contains(part)) << part.toStdString();
    EXPECT_EQ(rowsOf(path, kCancelled), QStringList());
    EXPECT_TRUE(undoAction(w)->isEnabled());
    EXPECT_EQ(undoAction(w)->text(), u"&Undo Import"_s);

    undoAction(w)->trigger();
    EXPECT_EQ(fileState(path), before);
    EXPECT_EQ(shown(w, u"harbour"_s), shownBefore);
    EXPECT_EQ(redoAction(w)->text(), u"&Redo Import"_s);

    redoAction(w)->trigger();
    EXPECT_EQ(fileState(path), after);
    EXPECT_EQ(shown(w, u"harbour"_s), shownAfter);

    // Taken out again, the same file comes in again as it did the first time.
    undoAction(w)->trigger();
    EXPECT_EQ(fileState(path), before);
    importThroughMenu(w, imported);
    EXPECT_EQ(fileContent(path), contentAfter);
    EXPECT_EQ(shown(w, u"harbour"_s), shownAfter);
    EXPECT_EQ(undoAction(w)->text(), u"&Undo Import"_s);
    // Only the box telling the imports' results was shown.
    for (const QString& message : platform.messages())
        EXPECT_TRUE(message.contains(u"[Import from iCalendar]"_s)) << message.toStdString();
    close(w);
}

// A diary that never had calendar items: the import makes their table and raises the file's
// version; undo takes both back, redo makes them again.
TEST_F(ImportUndoTest, TheItemsTableAnImportMadeGoesWithItsUndoAndComesBackWithRedo)
{
    // Events make the items' table; journal entries and all-day events the table of their days
    // too, a repeating event the tables of series, a repeating all-day event the table of its
    // days as well.
    const struct {
        const char* text;
        QStringList tables;
    } cases[] = {
        {kImported, {u"CalendarDayLines"_s, u"CalendarItems"_s}},
        {kSeries, {u"CalendarItems"_s, u"CalendarOccurrences"_s, u"CalendarSeries"_s}},
        {kAllDay, {u"CalendarDayLines"_s, u"CalendarItems"_s}},
        {kAllDaySeries,
         {u"CalendarDayLines"_s, u"CalendarItems"_s, u"CalendarOccurrences"_s, u"CalendarSeries"_s,
          u"CalendarSeriesDays"_s}},
    };
    const char* const tablesMade = "SELECT name FROM sqlite_master WHERE type = 'table' AND name "
                                   "LIKE 'Calendar%' ORDER BY name";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tables.join(u' ').toStdString());
        writeFile(imported, c.text);
        frmCalendar* w = open();
        ASSERT_NE(w, nullptr);
        const QStringList before = fileState(path);
        ASSERT_EQ(rowsOf(path, tablesMade), QStringList());
        importThroughMenu(w, imported);
        const QStringList after = fileState(path);
        ASSERT_EQ(rowsOf(path, tablesMade), c.tables);
        ASSERT_NE(rowsOf(path, "PRAGMA user_version"), rowsOf(path, "SELECT 0"));

        undoAction(w)->trigger();
        EXPECT_EQ(fileState(path), before);
        redoAction(w)->trigger();
        EXPECT_EQ(fileState(path), after);
        undoAction(w)->trigger();
        EXPECT_EQ(fileState(path), before);
        close(w);
    }
}

// A row the import wrote that another program changed since: the undo is refused whole, that
// change and everything else the import wrote stay, and the step leaves the Edit menu.
TEST_F(ImportUndoTest, AnImportWhoseRowsChangedSinceIsNotUndoneAndLeavesTheMenu)
{
    const struct {
        const char* name;
        const char* change;
    } cases[] = {
        {"the note it appended", "UPDATE Master SET Notes = 'Concert moved' WHERE Date = "
                                 "'2026-12-05'"},
        {"the appointment it added", "UPDATE Appoint SET Desc = 'Lunch with Bo' WHERE Desc = "
                                     "'Lunch with Ada'"},
        {"an item it stored", "UPDATE CalendarItems SET summary = 'x' WHERE uid = "
                              "'lunch@example.org'"},
    };
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray pristine = original.readAll();
    original.close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the diary as it was.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(pristine);
        file.close();
        frmCalendar* w = open();
        ASSERT_NE(w, nullptr);
        importThroughMenu(w, imported);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.change, nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_changes(db), 1);
        sqlite3_close(db);
        const QStringList changed = fileState(path);
        platform.clearLog();

        undoAction(w)->trigger();
        EXPECT_EQ(fileState(path), changed);
        const QStringList messages = platform.messages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(u"\"Import\" can no longer be undone"_s))
            << messages[0].toStdString();
        EXPECT_FALSE(undoAction(w)->isEnabled());
        EXPECT_EQ(undoAction(w)->text(), u"&Undo"_s);
        close(w);
    }
}

} // namespace

} // namespace qm::test
