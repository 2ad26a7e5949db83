// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar window as a whole: what its load prepares, the Month and Year tabs with the date
// handed from one view to the other, the data sources' Validate, the ways out, and files that are
// no calendar database.
#include "tests/calendar/CalendarWindowFixture.h"
#include "tests/support/Wait.h"

#include "calendar/ContentArea.h"
#include "calendar/MarkAsGroup.h"
#include "calendar/NotesEditor.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/CurrentDatabase.h"
#include "common/Forms.h"
#include "common/Twips.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;
using qm::calendar::frmCalendar;
using qm::calendar::TabStrip;

namespace qm::test
{

namespace
{

// Adds nothing to CalendarWindowFixture, so every test here works through the fixture's open,
// clickTab, path, dir, platform and its two counters, mainWindowShows and programEnded.
class CalendarWindowTest : public CalendarWindowFixture
{
};

TEST_F(CalendarWindowTest, OpensOnTheMonthTabWithEverythingPrepared)
{
    // The year view starts with other headings and another type than the load gives it, so that
    // what is checked below is the load's doing and not the view's own start.
    Forms::registerForm(u"frmCalendar"_s, [] {
        // The factory registered under frmCalendar builds the window that open() then loads, so
        // whatever is set on the year view here is in place before the load runs.
        auto* window = new frmCalendar;
        // DayofWeek is indexed from 1 to 7, the same range the headings loop below reads back;
        // giving every heading "?" means any other caption found later was written by the load.
        for (int i = 1; i <= 7; ++i)
            window->SSYear1->DayofWeek(i).setCaption(u"?"_s);
        // Both the font name and the size differ from the Small Fonts at 6.0 expected below, so a
        // load that skipped either one fails its check.
        window->SSYear1->setYearFontName(u"DejaVu Serif"_s);
        window->SSYear1->setYearFontSize(11);
        return window;
    });
    // open() returns null when the load fails, as the test with bad files expects, so the ASSERT
    // stops before w is used.
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);

    // The caption names the open file.
    EXPECT_EQ(w->windowTitle(),
              u"Quillmere - 32-Bit Personal Information Manager \u2014 P1996.mdb"_s);
    // 9060 by 6795 twips is the content area's designed size; converting it with twips::toPixels
    // keeps the check right at any screen resolution.
    EXPECT_EQ(w->contentArea()->size(), twips::toPixels(QSize(9060, 6795)));
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    // Each control is looked up by its objectName anywhere among the window's children; the text
    // after << names the one that is missing.
    for (const char16_t* name :
         {u"TabImage", u"Image2_0", u"Image2_1", u"Image2_2", u"DayTab", u"MonthTab", u"YearTab",
          u"SSMonth1", u"SSYear1", u"SSDay1", u"Line1", u"Label1", u"Label2", u"Label3", u"Text1",
          u"Frame3D1", u"Option3D1_0", u"Option3D1_4", u"btnExit"})
        EXPECT_NE(w->findChild<QWidget*>(QString::fromUtf16(name)), nullptr)
            << QString::fromUtf16(name).toStdString();
    EXPECT_EQ(w->Label3->text(),
              u"Hold down the <Ctrl> Key and check on days to select more than one at a time."_s);
    EXPECT_EQ(w->Frame3D1->title(), u"Mark As"_s);
    EXPECT_EQ(w->btnExit->text(), u"&Exit"_s);

    // shownPicture is compared by address, so the Month picture object itself must be shown, not
    // one that merely looks the same; its device pixel ratio must also match the window's.
    EXPECT_TRUE(w->isMonthTab());
    EXPECT_EQ(w->tabs().shownPicture(), &w->tabs().picture(TabStrip::Month));
    EXPECT_DOUBLE_EQ(w->tabs().picture(TabStrip::Month).devicePixelRatio(), w->devicePixelRatioF());
    // On the Month tab only the month view of the three is visible, together with the Mark As
    // group and the hint about the Ctrl key.
    EXPECT_TRUE(w->SSMonth1->isVisible());
    EXPECT_FALSE(w->SSYear1->isVisible());
    EXPECT_FALSE(w->SSDay1->isVisible());
    EXPECT_TRUE(w->Frame3D1->isVisible());
    EXPECT_TRUE(w->Label3->isVisible());
    // The day view starts with no caption, and the month and year views both start on 2026-12-13.
    EXPECT_EQ(w->SSDay1->Caption(), QString());
    EXPECT_EQ(w->SSMonth1->CurrentDate(), u"2026-12-13"_s);
    EXPECT_EQ(w->SSYear1->CurrentDate(), u"2026-12-13"_s);

    // Read back after the factory set them all to "?": the load must give single letters starting
    // from Sunday.
    QStringList headings;
    for (int i = 1; i <= 7; ++i)
        headings << w->SSYear1->DayofWeek(i).Caption();
    EXPECT_EQ(headings, (QStringList{u"S"_s, u"M"_s, u"T"_s, u"W"_s, u"T"_s, u"F"_s, u"S"_s}));
    EXPECT_EQ(w->SSYear1->YearFontName(), u"Small Fonts"_s);
    EXPECT_EQ(w->SSYear1->YearFontSize(), 6.0);

    // The start values; the first activation leaves MarkEnabled true.
    EXPECT_EQ(w->SelectedDate, QString());
    // MarkEnabled is checked through frmCalendar::isTrue rather than against one value, while the
    // two counters must be exactly 0.
    EXPECT_EQ(w->NewTask, 0);
    EXPECT_EQ(w->NotesRecordExists, 0);
    EXPECT_TRUE(frmCalendar::isTrue(w->MarkEnabled));
}

TEST_F(CalendarWindowTest, CategoryColoursAreSetInBothViews)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // Each category name must resolve to the same colour in the month view's StyleSets and in the
    // year view's, so the two views agree.
    const struct {
        const char16_t* name;
        QColor colour;
    } cases[] = {{u"Event", QColor(255, 0, 0)},
                 {u"Meeting", QColor(255, 255, 0)},
                 {u"Vacation", QColor(0, 255, 0)},
                 {u"Other", QColor(255, 0, 255)}};
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(w->SSMonth1->StyleSets().colourOf(name), c.colour) << name.toStdString();
        EXPECT_EQ(w->SSYear1->StyleSets().colourOf(name), c.colour) << name.toStdString();
    }
}

TEST_F(CalendarWindowTest, TabsHandTheDateOverAndShowTheirView)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);

    // A date chosen in the month view moves the year view there.
    w->SSMonth1->setCurrentDate(u"1996-03-05"_s);
    clickTab(w, TabStrip::Year);
    EXPECT_TRUE(w->isYearTab());
    EXPECT_EQ(w->SSYear1->CurrentDate(), u"1996-03-05"_s);
    EXPECT_TRUE(w->SSYear1->isVisible());
    EXPECT_FALSE(w->SSMonth1->isVisible());
    EXPECT_TRUE(w->Frame3D1->isVisible());
    EXPECT_FALSE(w->Label3->isVisible());
    // The focus follows the view that is now shown, so keys go straight to the year view.
    EXPECT_TRUE(w->SSYear1->hasFocus());

    // The Year tab again hands nothing over, even when the month view was moved meanwhile.
    w->SSMonth1->setCurrentDate(u"1999-01-01"_s);
    clickTab(w, TabStrip::Year);
    // Because the Year tab already shows, the 1999-01-01 set on the month view is not handed over.
    EXPECT_EQ(w->SSYear1->CurrentDate(), u"1996-03-05"_s);

    // A date chosen in the year view moves the month view there.
    w->SSYear1->setCurrentDate(u"2001-07-04"_s);
    clickTab(w, TabStrip::Month);
    EXPECT_TRUE(w->isMonthTab());
    EXPECT_EQ(w->SSMonth1->CurrentDate(), u"2001-07-04"_s);
    EXPECT_TRUE(w->SSMonth1->isVisible());
    EXPECT_FALSE(w->SSYear1->isVisible());
    EXPECT_TRUE(w->Label3->isVisible());
    EXPECT_TRUE(w->SSMonth1->hasFocus());

    // The Month tab while it shows still takes the year view's date when the two differ.
    w->SSMonth1->setCurrentDate(u"2003-02-02"_s);
    clickTab(w, TabStrip::Month);
    // The opposite of the Year case above: a second Month click copies the year view's 2001-07-04
    // over the month view's 2003-02-02.
    EXPECT_EQ(w->SSMonth1->CurrentDate(), u"2001-07-04"_s);
}

TEST_F(CalendarWindowTest, LeavingTheDayTabEmptiesAndHidesTheDayView)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // Going from Month to Day also moves the year view to the month's date, 2010-05-20, and the
    // Day tab hides both Mark As and the hint.
    w->SSMonth1->setCurrentDate(u"2010-05-20"_s);
    clickTab(w, TabStrip::Day);
    ASSERT_TRUE(w->isDayTab());
    EXPECT_TRUE(w->SSDay1->isVisible());
    EXPECT_FALSE(w->Frame3D1->isVisible());
    EXPECT_FALSE(w->Label3->isVisible());
    EXPECT_EQ(w->SSYear1->CurrentDate(), u"2010-05-20"_s);

    // A second click on the Day area changes nothing.
    w->SSDay1->setCaption(u"kept"_s);
    clickTab(w, TabStrip::Day);
    EXPECT_EQ(w->SSDay1->Caption(), u"kept"_s);

    // One task is added before the loop and another in each round after going back to Day, so
    // leaving must empty the view whether it holds one task or two; this is tried for leaving to
    // Year and to Month.
    w->SSDay1->Tasks().Add(u"09:00"_s, u"09:30"_s, u"left over"_s);
    for (int tab : {int(TabStrip::Year), int(TabStrip::Month)}) {
        clickTab(w, TabStrip::Day);
        w->SSDay1->Tasks().Add(u"09:00"_s, u"09:30"_s, u"left over"_s);
        clickTab(w, tab);
        EXPECT_FALSE(w->SSDay1->isVisible()) << tab;
        EXPECT_EQ(w->SSDay1->Tasks().Count(), 0) << tab;
        EXPECT_NE(w->SSDay1->ResetView(), 0) << tab;
        EXPECT_EQ(w->SSMonth1->CurrentDate(), w->SSYear1->CurrentDate()) << tab;
    }
}

TEST_F(CalendarWindowTest, TheTabsAreReachedByKeyboardWhereverTheFocusIs)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // A date chosen in the month view, to see the steps of a click run: the Year tab takes it.
    w->SSMonth1->setCurrentDate(u"1996-03-05"_s);
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Qt reports Shift+Tab as Key_Backtab, so the Ctrl+Shift+Tab steps send Key_Backtab with both
    // modifiers.
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const struct {
        const char* intent;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The steps run in order starting from Month, so each one starts on the tab the step
        // before left: Ctrl+Tab goes Month, Year, Day and wraps round, and Ctrl+1, 2 and 3 pick
        // Day, Month and Year directly.
        int tab;
    } steps[] = {
        {"Ctrl+Tab from Month", Qt::Key_Tab, ctrl, TabStrip::Year},
        {"Ctrl+Tab from Year", Qt::Key_Tab, ctrl, TabStrip::Day},
        {"Ctrl+Tab from Day, round the strip", Qt::Key_Tab, ctrl, TabStrip::Month},
        {"Ctrl+Shift+Tab from Month, round the strip", Qt::Key_Backtab, ctrlShift, TabStrip::Day},
        {"Ctrl+Shift+Tab from Day", Qt::Key_Backtab, ctrlShift, TabStrip::Year},
        {"Ctrl+Shift+Tab from Year", Qt::Key_Backtab, ctrlShift, TabStrip::Month},
        {"Ctrl+1", Qt::Key_1, ctrl, TabStrip::Day},
        {"Ctrl+3 from Day", Qt::Key_3, ctrl, TabStrip::Year},
        {"Ctrl+1 from Year", Qt::Key_1, ctrl, TabStrip::Day},
        {"Ctrl+2 from Day", Qt::Key_2, ctrl, TabStrip::Month},
    };
    bool first = true;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.intent);
        // The key goes to whatever widget holds the focus, so each shortcut must work from every
        // view it starts in.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, step.key, step.modifiers);
        EXPECT_EQ(w->isDayTab(), step.tab == TabStrip::Day);
        EXPECT_EQ(w->isMonthTab(), step.tab == TabStrip::Month);
        EXPECT_EQ(w->isYearTab(), step.tab == TabStrip::Year);
        QWidget* view = step.tab == TabStrip::Day     ? static_cast<QWidget*>(w->SSDay1)
                        : step.tab == TabStrip::Month ? static_cast<QWidget*>(w->SSMonth1)
                                                      : static_cast<QWidget*>(w->SSYear1);
        EXPECT_TRUE(view->isVisible());
        // The focus may land on a child of the view rather than on the view itself, so either is
        // accepted; the wait gives a late focus change time to arrive before the check.
        qm::test::waitUntil(
            [&] { return view->isAncestorOf(QApplication::focusWidget()) || view->hasFocus(); });
        EXPECT_TRUE(view->hasFocus() || view->isAncestorOf(QApplication::focusWidget()));
        // Only the first step, Month to Year, shows the hand-over of 1996-03-05; the later steps
        // start from other tabs.
        if (first) {
            EXPECT_EQ(w->SSYear1->CurrentDate(), u"1996-03-05"_s);
            first = false;
        }
    }

    // From the notes editor too.
    w->Text1->setFocus(Qt::MouseFocusReason);
    // Ctrl+3 in the notes editor must switch to Year and must not type a "3" into the notes, which
    // are still empty.
    QTest::keyClick(w->Text1, Qt::Key_3, ctrl);
    EXPECT_TRUE(w->isYearTab());
    EXPECT_EQ(w->Text1->toPlainText(), QString());
}

TEST_F(CalendarWindowTest, ATabSwitchTakesTheFocusStraightToTheNewView)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    w->SSMonth1->setFocus(Qt::OtherFocusReason);
    // Every widget that holds the focus on the way: only the new view may.
    QStringList holders;
    // Records the objectName of each new focus holder, or "(none)" when the focus is cleared;
    // emptying the list before each key means a list of one name shows that no other widget, and
    // no empty focus, came in between.
    const QMetaObject::Connection watch =
        QObject::connect(qApp, &QApplication::focusChanged, [&holders](QWidget*, QWidget* now) {
            holders << (now ? now->objectName() : u"(none)"_s);
        });
    const struct {
        Qt::Key key;
        QString view;
    } steps[] = {
        {Qt::Key_3, u"SSYear1"_s}, {Qt::Key_1, u"SSDay1"_s},  {Qt::Key_2, u"SSMonth1"_s},
        {Qt::Key_1, u"SSDay1"_s},  {Qt::Key_3, u"SSYear1"_s}, {Qt::Key_2, u"SSMonth1"_s},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.view.toStdString());
        holders.clear();
        QTest::keyClick(QApplication::focusWidget(), step.key, Qt::ControlModifier);
        EXPECT_EQ(holders, QStringList{step.view});
    }
    // From the notes editor too the focus goes to the view alone.
    w->Text1->setFocus(Qt::MouseFocusReason);
    holders.clear();
    QTest::keyClick(w->Text1, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(holders, QStringList{u"SSDay1"_s});
    // The lambda holds holders by reference, so the connection is dropped before the local list
    // goes out of scope.
    QObject::disconnect(watch);
}

TEST_F(CalendarWindowTest, EnterOnTheFocusedExitButtonLeadsToTheDatabaseWindow)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    w->btnExit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->btnExit, Qt::Key_Return);
    // processEvents lets the calendar unload and the database window show before the checks;
    // mainWindowShows must be exactly 1.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Forms::isLoaded(u"frmCalendar"_s));
    EXPECT_EQ(mainWindowShows, 1);
}

TEST_F(CalendarWindowTest, OnlyTheTabPictureObjectTellsTheCurrentTab)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // The three pictures are different objects, whatever they look like.
    for (int tab : {int(TabStrip::Year), int(TabStrip::Day), int(TabStrip::Month)}) {
        clickTab(w, tab);
        EXPECT_EQ(w->tabs().shownPicture(), &w->tabs().picture(TabStrip::Tab(tab)));
        EXPECT_EQ(w->isDayTab(), tab == TabStrip::Day);
        EXPECT_EQ(w->isMonthTab(), tab == TabStrip::Month);
        EXPECT_EQ(w->isYearTab(), tab == TabStrip::Year);
    }
    // An index outside the strip does nothing.
    w->Image2_Click(7);
    EXPECT_TRUE(w->isMonthTab());
}

TEST_F(CalendarWindowTest, ValidateAsksToKeepTheRowOnlyWhenUnloading)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    for (store::DataSource* source : {&w->Data1, &w->Data2}) {
        // The flag starts where the handler must move it, or where it must leave it alone.
        for (int given : {0, 1, 7}) {
            int save = given;
            source->Validate(11, save);
            EXPECT_EQ(save, -1) << given;
        }
        for (int action : {0, 3, 5, 10, 12}) {
            for (int given : {0, 1, 7}) {
                int kept = given;
                source->Validate(action, kept);
                EXPECT_EQ(kept, given) << action;
            }
        }
    }
}

TEST_F(CalendarWindowTest, ExitLeadsToAFreshDatabaseWindow)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->btnExit, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Forms::isLoaded(u"frmCalendar"_s));
    EXPECT_TRUE(Forms::isLoaded(u"frmMain"_s));
    EXPECT_EQ(mainWindowShows, 1);
    EXPECT_FALSE(programEnded);
    // Exit keeps the same file open: CurrentDatabase() must still equal the fixture's path, and
    // the program keeps running.
    EXPECT_EQ(CurrentDatabase(), path);
}

TEST_F(CalendarWindowTest, TheCloseBoxEndsTheProgram)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // Unlike btnExit, closing the window ends the program instead of showing frmMain; the wait
    // allows the end to come after later events.
    w->close();
    qm::test::waitUntil([&] { return programEnded; });
    ASSERT_TRUE(programEnded);
    EXPECT_FALSE(Forms::isLoaded(u"frmMain"_s));
}

// Files that cannot serve as a calendar: a clear message naming the file, then the database
// window again, with nothing loaded and the file left as it was.
TEST_F(CalendarWindowTest, AFileThatIsNoCalendarDatabaseLeadsBackToTheDatabaseWindow)
{
    const struct {
        const char* why;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"a text file",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("Dear diary,\nthis is no database.\n");
         }},
        {"an empty file",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }},
        {"a damaged database",
         [](const QString& p) {
             createCalendarFile(p);
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // Overwrites 3000 bytes, starting at offset 100, in a file that createCalendarFile
             // first made whole.
             f.seek(100);
             f.write(QByteArray(3000, '\x5A'));
         }},
        {"no table Master",
         [](const QString& p) {
             // Each string gives a table name before the colon and its columns after it; these
             // four cases differ from one another by a table or a column left out.
             createFileWithTables(p,
                                  {u"Appoint: Date BeginTime EndTime Desc Picture TagVariant"_s});
         }},
        {"no table Appoint",
         [](const QString& p) {
             createFileWithTables(p, {u"Master: Date Notes StyleSet"_s});
         }},
        {"Master without StyleSet",
         [](const QString& p) {
             createFileWithTables(p, {u"Appoint: Date BeginTime EndTime Desc Picture TagVariant"_s,
                                      u"Master: Date Notes"_s});
         }},
        {"Appoint without TagVariant",
         [](const QString& p) {
             createFileWithTables(p, {u"Appoint: Date BeginTime EndTime Desc Picture"_s,
                                      u"Master: Date Notes StyleSet"_s});
         }},
        {"a file that is gone",
         [](const QString&) {
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts clean: forms reset, the show counter at zero, the message log cleared
        // and its own file name (bad1.mdb, bad2.mdb and so on), so no case sees what an earlier
        // one left.
        Forms::reset();
        mainWindowShows = 0;
        platform.clearLog();
        path = dir.file(u"bad%1.mdb"_s.arg(++n));
        c.make(path);
        // before stays empty when the file cannot be read, as in the missing case, and also for
        // the empty file.
        QByteArray before;
        if (QFile f(path); f.open(QIODevice::ReadOnly))
            before = f.readAll();

        EXPECT_EQ(open(), nullptr);
        QCoreApplication::processEvents();

        const QStringList messages = platform.messages();
        // Exactly one message: a box of style 16 with the title Error Condition Detected, whose
        // text contains the file's path.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(u"MsgBox 16 [Error Condition Detected] "_s));
        EXPECT_TRUE(messages[0].contains(path)) << messages[0].toStdString();
        EXPECT_FALSE(Forms::isLoaded(u"frmCalendar"_s));
        EXPECT_TRUE(Forms::isLoaded(u"frmMain"_s));
        EXPECT_EQ(mainWindowShows, 1);
        EXPECT_FALSE(programEnded);
        QFile after(path);
        // A file that neither existed before nor exists now needs no comparison; in every other
        // case the file must still be readable and byte for byte as it was. For example, the empty
        // file still exists, so it is read and must still be empty.
        if (before.isEmpty() && !after.exists())
            continue;
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), before);
    }
}

} // namespace

} // namespace qm::test
