// SPDX-License-Identifier: GPL-3.0-or-later
// Categories: painted from the table each time the window becomes active, chosen for one or
// several days with "Mark As" and stored in the days' rows.
#include "tests/calendar/CalendarWindowFixture.h"

#include "calendar/DayCategories.h"
#include "calendar/EditHistory.h"
#include "calendar/MarkAsGroup.h"
#include "calendar/NotesEditor.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"

#include "calendar/widgets/SSDay.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <functional>
#include <sqlite3.h>
#include <string>

using namespace Qt::StringLiterals;
using qm::calendar::DayCategories;
using qm::calendar::frmCalendar;
using qm::calendar::TabStrip;

namespace qm::test
{

namespace
{

// The colours the month and year views paint for the four categories: the tests below pair Event
// with red, Meeting with yellow, Vacation with green and Other with magenta.
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kGreen(0, 255, 0);
const QColor kMagenta(255, 0, 255);

// Formats a day the way the views' Day() lookups and the table's Date column take it, e.g.
// QDate(2026, 12, 9) gives "2026-12-09".
QString text(QDate day)
{
    return day.toString(u"yyyy-MM-dd");
}

// Takes notes and style set as QVariant so a case can give a null value ({}), an empty string or a
// non-text value such as qint64(3), each of which the window treats differently.
MasterRow row(const QString& date, const QVariant& notes, const QVariant& styleSet)
{
    return {QVariant(date), notes, styleSet};
}

// Every day of the year that the view shows with a style set, as "date=name".
QStringList styledDays(frmCalendar* w, int year)
{
    QStringList days;
    // The loop ends once addDays carries the date into the next year, so leap years are covered
    // without counting days.
    for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
        const QString month = w->SSMonth1->Day(text(d)).Styleset();
        const QString inYear = w->SSYear1->Day(text(d)).Styleset();
        // A day is listed if either view styles it, so a day styled in only one view shows up with
        // one side empty, e.g. "2026-12-24=Other/".
        if (!month.isEmpty() || !inYear.isEmpty())
            days << text(d) + u'=' + month + u'/' + inYear;
    }
    return days;
}

// Adds nothing to the fixture: each test starts from an empty calendar file at `path`.
class DayCategoriesTest : public CalendarWindowFixture
{
};

TEST_F(DayCategoriesTest, ActivatePaintsEveryStoredCategoryInBothViews)
{
    // Rows with a null or empty style set leave their day unpainted; dates far from the shown year
    // (1990, 2100) are painted too.
    addMasterRows(path, {
                            row(u"2026-12-01"_s, {}, u"Event"_s),
                            row(u"2026-12-02"_s, u"n"_s, u"Meeting"_s),
                            row(u"2026-12-03"_s, {}, u"Vacation"_s),
                            row(u"1990-01-01"_s, {}, u"Other"_s),
                            row(u"2100-12-31"_s, {}, u"Event"_s),
                            row(u"2026-12-04"_s, u"n"_s, {}),
                            row(u"2026-12-05"_s, u"n"_s, u""_s),
                            // Of two rows for one day the later decides.
                            row(u"2026-12-06"_s, {}, u"Event"_s),
                            row(u"2026-12-06"_s, {}, u"Vacation"_s),
                        });
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // An empty optional means the day must show no colour; 2026-12-07 has no row at all.
    const struct {
        const char16_t* day;
        std::optional<QColor> colour;
    } cases[] = {{u"2026-12-01", kRed},     {u"2026-12-02", kYellow}, {u"2026-12-03", kGreen},
                 {u"1990-01-01", kMagenta}, {u"2100-12-31", kRed},    {u"2026-12-04", {}},
                 {u"2026-12-05", {}},       {u"2026-12-06", kGreen},  {u"2026-12-07", {}}};
    // Both views are checked for each day because activation paints them separately.
    for (const auto& c : cases) {
        const QString day = QString::fromUtf16(c.day);
        EXPECT_EQ(monthColour(w, day), c.colour) << day.toStdString();
        EXPECT_EQ(yearColour(w, day), c.colour) << day.toStdString();
    }
}

// What the month view, the year view and the counts show when the window is first shown: on a
// real display its first paint may come before it is activated, so everything is in by then.
class FirstShow : public QObject
{
public:
    // Set on the first matching event and never cleared, so later Show or Paint events cannot
    // overwrite what was captured.
    bool seen = false;
    std::optional<QColor> month, year;
    QString counts;

protected:
    // Installed on the application, the filter sees every object's events; qobject_cast keeps only
    // those of the calendar window.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<frmCalendar*>(watched);
        if (!seen && w && (event->type() == QEvent::Show || event->type() == QEvent::Paint)) {
            seen = true;
            // The style-set name of 2026-12-05 is turned into a colour through each view's own
            // table, as the later comparisons with kRed expect.
            month = w->SSMonth1->StyleSets().colourOf(w->SSMonth1->Day(u"2026-12-05"_s).Styleset());
            year = w->SSYear1->StyleSets().colourOf(w->SSYear1->Day(u"2026-12-05"_s).Styleset());
            counts = w->statusLine->findChild<QLabel*>(u"lblCounts"_s)->text();
        }
        // The event is passed on unchanged, so watching does not alter how the window shows or
        // paints.
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(DayCategoriesTest, TheFirstPaintShowsTheCategoriesMarksAndCounts)
{
    addMasterRows(path, {row(u"2026-12-05"_s, u"A note"_s, u"Event"_s),
                         row(u"2026-12-09"_s, {}, u"Meeting"_s)});
    FirstShow first;
    // The filter is installed before open() and removed right after it, so only events raised
    // while the window opens are captured.
    qApp->installEventFilter(&first);
    frmCalendar* w = open();
    qApp->removeEventFilter(&first);
    ASSERT_NE(w, nullptr);
    // Without this the captured values would be their defaults and the checks below would say
    // nothing.
    ASSERT_TRUE(first.seen);
    EXPECT_EQ(first.month, kRed);
    EXPECT_EQ(first.year, kRed);
    // The counts label must already name each category with its number and the notes count, one
    // note being on 2026-12-05.
    EXPECT_TRUE(first.counts.contains(u"Event 1"_s)) << first.counts.toStdString();
    EXPECT_TRUE(first.counts.contains(u"Meeting 1"_s)) << first.counts.toStdString();
    EXPECT_TRUE(first.counts.contains(u"Notes 1"_s)) << first.counts.toStdString();
    // The activation that follows finds nothing new to read.
    EXPECT_EQ(w->categories().passes(), 1);
}

TEST_F(DayCategoriesTest, TheRepaintPaintsEachRowsOwnDateOrSkipsTheRow)
{
    // Only two rows carry a usable text date: a null date, text that is not a date, an integer, a
    // blob each have to be skipped without a message.
    addMasterRows(path, {
                            row(u"2026-12-01"_s, {}, u"Event"_s),
                            {QVariant(), u"no date"_s, u"Vacation"_s},
                            row(u"not a date"_s, {}, u"Meeting"_s),
                            {QVariant(qint64(20261202)), {}, u"Other"_s},
                            {QVariant(QByteArray("\x01\x02", 2)), {}, u"Other"_s},
                            row(u"2026-12-08"_s, {}, qint64(3)),
                        });
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // A second activation after open() runs the repaint again over the same rows.
    w->Form_Activate();
    // The style set stored as the integer 3 reaches both views as the name "3".
    EXPECT_EQ(styledDays(w, 2026), (QStringList{u"2026-12-01=Event/Event"_s, u"2026-12-08=3/3"_s}));
    // "3" names no category, so the day gets no colour although it has a style set.
    EXPECT_EQ(monthColour(w, u"2026-12-08"_s), std::nullopt);
    EXPECT_TRUE(platform.messages().isEmpty());
}

TEST_F(DayCategoriesTest, ActivateLeavesDaysWithoutARowAndEnablesMarking)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // A style set put on by hand with no row behind it must survive activation.
    w->SSMonth1->Day(u"2026-12-24"_s).setStyleset(u"Other"_s);
    // A null MarkEnabled counts as not enabled; activation has to set it to true.
    w->MarkEnabled = QVariant();
    w->Form_Activate();
    EXPECT_TRUE(frmCalendar::isTrue(w->MarkEnabled));
    EXPECT_EQ(styledDays(w, 2026), (QStringList{u"2026-12-24=Other/"_s}));
}

TEST_F(DayCategoriesTest, ActivatePaintsWhatChangedInTheFileSinceTheLastPass)
{
    addMasterRows(path,
                  {row(u"2026-12-06"_s, {}, u"Event"_s), row(u"2026-12-06"_s, {}, u"Meeting"_s)});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // Of Event and Meeting for the same day the later row, Meeting, gives yellow.
    EXPECT_EQ(monthColour(w, u"2026-12-06"_s), kYellow);

    // Another program adds a row.
    QTest::qWait(5);
    // The row is written straight into the file while the window is open, as another program
    // would.
    addMasterRows(path, {row(u"2026-12-07"_s, {}, u"Other"_s)});
    w->Form_Activate();
    EXPECT_EQ(yearColour(w, u"2026-12-07"_s), kMagenta);

    // "Mark As" changes the first of the day's two rows and paints the day at once. The window's
    // own write costs no pass at the next activation; another program's change does, and there
    // the later row still decides.
    const int passes = w->categories().passes();
    clickMonthDay(w, QDate(2026, 12, 6));
    // Option 3 is Vacation, painted green at once without waiting for an activation.
    clickOption(w, 3);
    EXPECT_EQ(monthColour(w, u"2026-12-06"_s), kGreen);
    w->Form_Activate();
    EXPECT_EQ(w->categories().passes(), passes);
    EXPECT_EQ(monthColour(w, u"2026-12-06"_s), kGreen);
    // Only the first of the two 2026-12-06 rows was rewritten; the second still says Meeting.
    EXPECT_EQ(masterRowsOf(path, u"2026-12-06"_s),
              (QList<MasterRow>{row(u"2026-12-06"_s, {}, u"Vacation"_s),
                                row(u"2026-12-06"_s, {}, u"Meeting"_s)}));
    addMasterRows(path, {row(u"2026-12-08"_s, {}, u"Event"_s)});
    w->Form_Activate();
    // The outside write costs exactly one pass, and re-reading lets the later Meeting row win
    // again.
    EXPECT_EQ(w->categories().passes(), passes + 1);
    EXPECT_EQ(monthColour(w, u"2026-12-06"_s), kYellow);
    EXPECT_EQ(yearColour(w, u"2026-12-08"_s), kRed);
}

TEST_F(DayCategoriesTest, TheWindowsOwnWritesCostNoPassAtTheNextActivation)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // Opening the window runs one pass.
    const int passes = w->categories().passes();
    EXPECT_EQ(passes, 1);
    const struct {
        const char* write;
        std::function<void()> act;
    } writes[] = {
        {"a note stored with Enter",
         [&] {
             clickMonthDay(w, QDate(2026, 12, 3));
             typeNote(w, u"note"_s);
             pressEnter(w);
         }},
        {"a category on two days",
         [&] {
             clickMonthDay(w, QDate(2026, 12, 4));
             clickMonthDay(w, QDate(2026, 12, 5), Qt::ControlModifier);
             clickOption(w, 2);
         }},
        {"an appointment",
         [&] {
             clickTab(w, TabStrip::Day);
             w->SSDay1->setFocus();
             // The letter goes to the day view and Return to its editor, storing an appointment.
             QTest::keyClick(w->SSDay1, Qt::Key_A);
             QTest::keyClick(w->SSDay1->editor(), Qt::Key_Return);
             clickTab(w, TabStrip::Month);
         }},
    };
    // Each write is followed by an activation, so a pass caused by any one of them would show as a
    // count above `passes`.
    for (const auto& write : writes) {
        SCOPED_TRACE(write.write);
        write.act();
        w->Form_Activate();
        EXPECT_EQ(w->categories().passes(), passes);
    }
    // Option 2, Meeting, was put on the 4th and 5th.
    EXPECT_EQ(monthColour(w, u"2026-12-05"_s), kYellow);
    // The note row for the 3rd and the rows for the 4th and 5th; the appointment adds no row to
    // the table read here.
    EXPECT_EQ(masterRows(path).size(), 3);
}

TEST_F(DayCategoriesTest, OnlyCtrlAloneSelectsSeveralDays)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    const struct {
        int shift;
        int multiSelect;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 0}, {6, 0}, {2, 1}, {7, 0}};
    for (const auto& c : cases) {
        // Emits the month view's mouse-down signal directly with the shift value under test
        // instead of simulating a click.
        Q_EMIT w->SSMonth1->DayMouseDown(1, c.shift, 0, 0);
        EXPECT_EQ(w->SSMonth1->MultiSelect(), c.multiSelect) << c.shift;
    }
}

TEST_F(DayCategoriesTest, MarkAsWritesTheSelectedDaysRow)
{
    const QString day = u"2026-12-10"_s;
    const struct {
        const char* why;
        std::optional<MasterRow> before;
        int option;
        MasterRow after;
        std::optional<QColor> colour;
    } cases[] = {
        {"a category for a day without a row", {}, 1, row(day, {}, u"Event"_s), kRed},
        {"a category for a day with a note", row(day, u"keep"_s, u""_s), 2,
         row(day, u"keep"_s, u"Meeting"_s), kYellow},
        {"None for a marked day",
         row(day, u"keep"_s, u"Vacation"_s),
         0,
         row(day, u"keep"_s, u""_s),
         {}},
        {"None for a day without a row", {}, 0, row(day, {}, u""_s), {}},
        {"Other over Event", row(day, {}, u"Event"_s), 4, row(day, {}, u"Other"_s), kMagenta},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts from reset forms and a new file, so rows and window state from an
        // earlier case cannot leak in.
        Forms::reset();
        path = dir.file(u"mark%1.mdb"_s.arg(++n));
        createCalendarFile(path);
        if (c.before)
            addMasterRows(path, {*c.before});

        frmCalendar* w = open();
        ASSERT_NE(w, nullptr);
        clickMonthDay(w, QDate(2026, 12, 10));
        clickOption(w, c.option);

        // One row is expected even for None on a day without a row: it is written with an empty
        // style set.
        EXPECT_EQ(masterRows(path), QList<MasterRow>{c.after});
        EXPECT_EQ(monthColour(w, day), c.colour);
        EXPECT_EQ(yearColour(w, day), c.colour);
        EXPECT_TRUE(frmCalendar::isTrue(w->MarkEnabled));
        // The day is selected again, alone, and shows what was stored.
        EXPECT_EQ(w->SSMonth1->CurrentDate(), day);
        EXPECT_EQ(w->SSMonth1->SelectedDays().Count(), 1);
        // The option group is set back to the option just stored, e.g. 4 after "Other over Event".
        EXPECT_EQ(w->Frame3D1->value(), c.option);
        // A null notes value converts to an empty string, which is what the editor must then show.
        EXPECT_EQ(w->Text1->toPlainText(), c.after.notes.toString());
    }
}

TEST_F(DayCategoriesTest, NoneOnADayWithoutARowLeavesTheViewsAsTheyAre)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // The day is styled by hand while the file has no row for it.
    w->SSMonth1->Day(u"2026-12-10"_s).setStyleset(u"Other"_s);
    clickMonthDay(w, QDate(2026, 12, 10));
    clickOption(w, 0);
    // None writes an empty style set but leaves the hand-set Other, so the day stays magenta.
    EXPECT_EQ(monthColour(w, u"2026-12-10"_s), kMagenta);
}

TEST_F(DayCategoriesTest, CtrlClickedDaysAreMarkedInTheirOrder)
{
    addMasterRows(path, {row(u"2026-12-15"_s, u"has a note"_s, u"Event"_s)});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, QDate(2026, 12, 22));
    clickMonthDay(w, QDate(2026, 12, 15), Qt::ControlModifier);
    clickMonthDay(w, QDate(2026, 12, 1), Qt::ControlModifier);
    ASSERT_EQ(w->SSMonth1->SelectedDays().Count(), 3);
    // Option 3 is Vacation.
    clickOption(w, 3);

    // The existing row for the 15th is updated in place, note kept; rows for the 22nd and the 1st
    // are appended in click order.
    EXPECT_EQ(masterRows(path),
              (QList<MasterRow>{row(u"2026-12-15"_s, u"has a note"_s, u"Vacation"_s),
                                row(u"2026-12-22"_s, {}, u"Vacation"_s),
                                row(u"2026-12-01"_s, {}, u"Vacation"_s)}));
    for (const QString& day : {u"2026-12-22"_s, u"2026-12-15"_s, u"2026-12-01"_s}) {
        EXPECT_EQ(monthColour(w, day), kGreen) << day.toStdString();
        EXPECT_EQ(yearColour(w, day), kGreen) << day.toStdString();
    }
    // The selection is emptied; the current day is selected again on its own.
    EXPECT_EQ(w->SSMonth1->SelectedDays().Count(), 1);
    // The current day is the last one clicked.
    EXPECT_EQ(w->SSMonth1->CurrentDate(), u"2026-12-01"_s);
}

TEST_F(DayCategoriesTest, AClickThatCannotStoreEveryDayStoresNoneAndShowsThemAsBefore)
{
    {
        // The file refuses a row for the 1st, the last of the selected days: its table Master
        // has a check of its own.
        sqlite3* db = nullptr;
        // The Master table is rebuilt before any rows are added, so dropping it loses nothing.
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        sqlite3_stmt* read = nullptr;
        // Reads the CREATE statement that made the table, to rebuild it with one extra constraint.
        sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_schema WHERE name = 'Master'", -1, &read,
                           nullptr);
        ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
        std::string table = reinterpret_cast<const char*>(sqlite3_column_text(read, 0));
        sqlite3_finalize(read);
        // The check goes in before the last ')', which closes the column list, and refuses only
        // 2026-12-01.
        table.insert(table.rfind(')'), ", CHECK (Date IS NOT '2026-12-01')");
        // Drop and re-create run in one transaction, so the file never lacks the table.
        EXPECT_EQ(sqlite3_exec(db, ("BEGIN; DROP TABLE Master; " + table + "; COMMIT").c_str(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    addMasterRows(path, {row(u"2026-12-15"_s, u"has a note"_s, u"Event"_s),
                         row(u"2026-12-08"_s, {}, u"Meeting"_s)});
    const QList<MasterRow> before = masterRows(path);
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    const QStringList shownBefore = styledDays(w, 2026);
    ASSERT_EQ(shownBefore,
              (QStringList{u"2026-12-08=Meeting/Meeting"_s, u"2026-12-15=Event/Event"_s}));
    // Both a category (3, Vacation) and None (0) must fail as a whole.
    for (int k : {3, 0}) {
        SCOPED_TRACE(k);
        clickMonthDay(w, QDate(2026, 12, 15));
        clickMonthDay(w, QDate(2026, 12, 22), Qt::ControlModifier);
        clickMonthDay(w, QDate(2026, 12, 8), Qt::ControlModifier);
        // The refused day is selected last, so writes already made for the 15th, 22nd and 8th must
        // be undone.
        clickMonthDay(w, QDate(2026, 12, 1), Qt::ControlModifier);
        ASSERT_EQ(w->SSMonth1->SelectedDays().Count(), 4);
        // Emptying the log makes the count below see only this click's messages.
        platform.clearLog();
        clickOption(w, k);
        EXPECT_EQ(masterRows(path), before);
        EXPECT_EQ(styledDays(w, 2026), shownBefore);
        EXPECT_EQ(monthColour(w, u"2026-12-15"_s), kRed);
        EXPECT_EQ(yearColour(w, u"2026-12-08"_s), kYellow);
        ASSERT_EQ(platform.messages().size(), 1);
        EXPECT_TRUE(
            platform.messages()[0].contains(u"The category was not stored for any selected day."_s))
            << platform.messages()[0].toStdString();
        // The next click acts again.
        EXPECT_TRUE(frmCalendar::isTrue(w->MarkEnabled));
    }
    // A single day the check allows is then stored normally, one row more than before.
    clickMonthDay(w, QDate(2026, 12, 22));
    clickOption(w, 4);
    EXPECT_EQ(monthColour(w, u"2026-12-22"_s), kMagenta);
    EXPECT_EQ(masterRows(path).size(), before.size() + 1);
}

TEST_F(DayCategoriesTest, ADayTakenOutOfTheSelectionIsNotTheEditorsDay)
{
    addMasterRows(path, {row(u"2026-12-15"_s, u"dentist at 9"_s, {}),
                         row(u"2026-12-22"_s, u"taken out"_s, {})});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, QDate(2026, 12, 15));
    // The Ctrl+click moves the editor to the newly selected day.
    clickMonthDay(w, QDate(2026, 12, 22), Qt::ControlModifier);
    ASSERT_EQ(w->Text1->toPlainText(), u"taken out"_s);
    // A second Ctrl+click takes 22 out: the editor and SelectedDate go to the day still selected.
    clickMonthDay(w, QDate(2026, 12, 22), Qt::ControlModifier);
    ASSERT_EQ(w->SSMonth1->SelectedDays().Count(), 1);
    EXPECT_EQ(w->SelectedDate, u"2026-12-15"_s);
    EXPECT_EQ(w->Text1->toPlainText(), u"dentist at 9"_s);
    // "Mark As" marks exactly the day the editor shows.
    clickOption(w, 1);
    EXPECT_EQ(masterRows(path),
              (QList<MasterRow>{row(u"2026-12-15"_s, u"dentist at 9"_s, u"Event"_s),
                                row(u"2026-12-22"_s, u"taken out"_s, {})}));
}

TEST_F(DayCategoriesTest, AClickWithNoSelectedDayWritesNothing)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    w->SSMonth1->setCurrentDate(u"2026-12-09"_s);
    // Empties the selection while the current date stays the 9th.
    w->SSMonth1->SelectedDays().RemoveAll();
    clickOption(w, 1);
    EXPECT_TRUE(masterRows(path).isEmpty());
    EXPECT_TRUE(frmCalendar::isTrue(w->MarkEnabled));
    EXPECT_EQ(w->SSMonth1->CurrentDate(), u"2026-12-09"_s);
    // After the click the current day is selected again on its own.
    EXPECT_EQ(w->SSMonth1->SelectedDays().Count(), 1);
}

TEST_F(DayCategoriesTest, AClickWhileMarkingIsHeldOnlyReleasesIt)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, QDate(2026, 12, 9));
    // Both false and null mean marking is held.
    for (const QVariant& held : {QVariant(frmCalendar::kFalse), QVariant()}) {
        w->MarkEnabled = held;
        // The click only releases the hold: nothing is written and the day stays unpainted.
        clickOption(w, 1);
        EXPECT_TRUE(masterRows(path).isEmpty());
        EXPECT_TRUE(frmCalendar::isTrue(w->MarkEnabled));
        EXPECT_EQ(monthColour(w, u"2026-12-09"_s), std::nullopt);
    }
    // With marking released, the same click now writes the row.
    clickOption(w, 1);
    EXPECT_EQ(masterRows(path), (QList<MasterRow>{row(u"2026-12-09"_s, {}, u"Event"_s)}));
}

// A two-digit year cannot tell 1995 from 2095; the criterion names the day exactly.
TEST_F(DayCategoriesTest, MarkAsFindsTheDaysRowAnywhereInTheRange)
{
    // 1995 and 2095 share a day and month and differ only by century.
    const QStringList days{u"1990-01-01"_s, u"1995-06-15"_s, u"2029-12-31"_s,
                           u"2030-01-01"_s, u"2095-06-15"_s, u"2100-12-31"_s};
    QList<MasterRow> rows;
    for (const QString& day : days)
        rows << row(day, u"note of "_s + day, u""_s);
    addMasterRows(path, rows);

    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    for (qsizetype i = 0; i < days.size(); ++i) {
        SCOPED_TRACE(days[i].toStdString());
        // The current date is set directly, without a click, before each mark.
        w->SSMonth1->setCurrentDate(days[i]);
        clickOption(w, 4);
        // Only the row of this day changes, to Other; its note stays.
        rows[i].styleSet = u"Other"_s;
        EXPECT_EQ(masterRows(path), rows);
    }
    // The criterion spells out a four-digit year in month/day/year order.
    EXPECT_EQ(DayCategories::markCriterion(u"2095-06-15"_s), u"Date = #06/15/2095#"_s);
}

TEST_F(DayCategoriesTest, OnTheYearTabMarkAsMarksTheDaySelectedThere)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // A Month-tab selection of two days, which must not carry over to the Year tab.
    clickMonthDay(w, QDate(2026, 12, 3));
    clickMonthDay(w, QDate(2026, 12, 4), Qt::ControlModifier);
    clickTab(w, TabStrip::Year);
    clickYearDay(w, QDate(2026, 6, 15));
    clickOption(w, 2);

    // Only the day clicked on the Year tab is written.
    EXPECT_EQ(masterRows(path), (QList<MasterRow>{row(u"2026-06-15"_s, {}, u"Meeting"_s)}));
    EXPECT_EQ(styledDays(w, 2026), (QStringList{u"2026-06-15=Meeting/Meeting"_s}));
    EXPECT_EQ(w->SSYear1->CurrentDate(), u"2026-06-15"_s);
    EXPECT_EQ(w->SelectedDate, u"2026-06-15"_s);
    EXPECT_EQ(w->Frame3D1->value(), 2);
    EXPECT_TRUE(frmCalendar::isTrue(w->MarkEnabled));
}

TEST_F(DayCategoriesTest, MarkAsMarksEveryDayOfARangeChosenWithShift)
{
    addMasterRows(path, {row(u"2026-06-30"_s, u"has a note"_s, u"Event"_s)});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // On the Month tab from a click to a Shift+click, on the Year tab backwards by a Shift+arrow.
    clickMonthDay(w, QDate(2026, 12, 8));
    clickMonthDay(w, QDate(2026, 12, 10), Qt::ShiftModifier);
    // SelectedDate follows the end of the range, the Shift+clicked day.
    EXPECT_EQ(w->SelectedDate, u"2026-12-10"_s);
    clickOption(w, 1);
    clickTab(w, TabStrip::Year);
    clickYearDay(w, QDate(2026, 7, 1));
    w->SSYear1->setFocus();
    QTest::keyClick(w->SSYear1, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(w->SSYear1, Qt::Key_Left, Qt::ShiftModifier);
    // Two Shift+Left steps from 2026-07-01 reach 2026-06-29, so the range is the 29th to the 1st.
    EXPECT_EQ(w->SelectedDate, u"2026-06-29"_s);
    clickOption(w, 3);

    // The June 30th row is updated in place; 2026-07-01 and 2026-06-29 are appended from the
    // clicked day backwards.
    EXPECT_EQ(masterRows(path),
              (QList<MasterRow>{
                  row(u"2026-06-30"_s, u"has a note"_s, u"Vacation"_s),
                  row(u"2026-12-08"_s, {}, u"Event"_s), row(u"2026-12-09"_s, {}, u"Event"_s),
                  row(u"2026-12-10"_s, {}, u"Event"_s), row(u"2026-07-01"_s, {}, u"Vacation"_s),
                  row(u"2026-06-29"_s, {}, u"Vacation"_s)}));
    EXPECT_EQ(styledDays(w, 2026),
              (QStringList{u"2026-06-29=Vacation/Vacation"_s, u"2026-06-30=Vacation/Vacation"_s,
                           u"2026-07-01=Vacation/Vacation"_s, u"2026-12-08=Event/Event"_s,
                           u"2026-12-09=Event/Event"_s, u"2026-12-10=Event/Event"_s}));
    // The range is undone as one step, and the day reached stays selected on its own.
    EXPECT_EQ(w->SSYear1->selectedDays(), QList<QDate>{QDate(2026, 6, 29)});
    // One undo reverts every day of the Year range: the 30th back to Event, the 1st to no style
    // set.
    w->editHistory().undo();
    EXPECT_EQ(w->SSYear1->Day(u"2026-06-30"_s).Styleset(), u"Event"_s);
    EXPECT_EQ(w->SSYear1->Day(u"2026-07-01"_s).Styleset(), QString());
}

TEST_F(DayCategoriesTest, TheDayViewsBandShowsTheDaysCategory)
{
    addMasterRows(path, {row(u"2026-12-10"_s, u"has a note"_s, u"Meeting"_s)});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // Joins the day view's category name with its colour, or "none"; a day without a category
    // gives " none" with a leading space.
    auto band = [&] {
        const std::optional<QColor> colour = w->SSDay1->categoryColour();
        return w->SSDay1->category() + u' ' + (colour ? colour->name() : u"none"_s);
    };
    clickMonthDay(w, QDate(2026, 12, 10));
    clickTab(w, TabStrip::Day);
    EXPECT_EQ(band(), u"Meeting #ffff00"_s);
    // The caption is the day's, as without a category.
    EXPECT_EQ(w->SSDay1->Caption(), u"Thursday, December 10, 2026"_s);

    // A day without one, and back.
    QTest::keyClick(w->SSDay1, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(band(), u" none"_s);
    QTest::keyClick(w->SSDay1, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(band(), u"Meeting #ffff00"_s);

    // "Mark As" on the Month tab, then undo and redo, each shown at once.
    clickTab(w, TabStrip::Month);
    // Option 1, Event, goes to the 10th, which is still the current day on the Month tab.
    clickOption(w, 1);
    EXPECT_EQ(band(), u"Event #ff0000"_s);
    w->editHistory().undo();
    EXPECT_EQ(band(), u"Meeting #ffff00"_s);
    w->editHistory().redo();
    EXPECT_EQ(band(), u"Event #ff0000"_s);
    // Option 0, None, clears the band at once.
    clickOption(w, 0);
    EXPECT_EQ(band(), u" none"_s);
}

} // namespace

} // namespace qm::test
