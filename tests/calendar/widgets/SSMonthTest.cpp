// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/SSMonth.h"

#include "tests/calendar/widgets/ViewProbe.h"
#include "tests/support/ScriptedPlatform.h"

#include <QAccessible>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::widgets::SSMonth;

namespace
{

// Each test gets a freshly shown month view whose clock reads 1996-03-13 10:00, with its signals
// turned into text lines in the probe, so expectations compare plain strings such as "DateSelected
// 1996-03-05 0 0 0".
class SSMonthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock is set before the view is built, so the view opens on this day as today; every
        // "today" expectation below, and the T key cases, rely on 1996-03-13.
        platform.setNow(QDateTime(QDate(1996, 3, 13), QTime(10, 0)));
        view = std::make_unique<SSMonth>();
        view->setObjectName(u"SSMonth1"_s);
        view->resize(view->sizeHint());
        view->show();
        // Mouse and pixel tests need a window that is really on screen; the ASSERT ends the test
        // here if it is never exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // The three numbers are recorded as they arrive; every expectation in this file sees them
        // as 0 0 0.
        QObject::connect(view.get(), &SSMonth::DateSelected, &probe,
                         [this](const QString& text, int a, int b, int c) {
                             probe.add(
                                 u"DateSelected %1 %2 %3 %4"_s.arg(text).arg(a).arg(b).arg(c));
                         });
        QObject::connect(view.get(), &SSMonth::DayDoubleClick, &probe,
                         [this] { probe.add(u"DayDoubleClick"_s); });
        // As the calendar window does: Ctrl alone makes the press join the selection.
        QObject::connect(
            view.get(), &SSMonth::DayMouseDown, &probe, [this](int button, int shift, int, int) {
                // The count is read inside the handler, which runs before the press changes the
                // selection, so it is the selection as it was: a plain first click reports
                // "selected 0".
                probe.add(u"DayMouseDown %1 %2 selected %3"_s.arg(button).arg(shift).arg(
                    view->SelectedDays().Count()));
                // Shift state 2 is Ctrl alone; Shift gives 1 and Ctrl with Shift gives 3, and both
                // of those set MultiSelect 0. Because the view raises DayMouseDown before it
                // selects, the value set here already governs the press that raised it.
                view->setMultiSelect(shift == 2 ? 1 : 0);
            });
    }

    QPoint centreOf(const QString& day) const
    {
        // Only ISO texts such as "1996-03-05" are passed; the result is the centre of that day's
        // cell in view coordinates.
        return view->dayRect(QDate::fromString(day, Qt::ISODate)).center();
    }
    void click(const QString& day, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        // With the default left button and no modifier, the handler sets MultiSelect 0, so the
        // click selects one day.
        QTest::mouseClick(view.get(), button, modifiers, centreOf(day));
    }
    // The day's cell as assistive tools read it.
    QAccessibleInterface* cellOf(const QString& day) const
    {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view.get());
        const QPoint at = view->cellOfDay(QDate::fromString(day, Qt::ISODate));
        // cellOfDay gives the column in x and the row in y, and cellAt takes the row first, hence
        // the swap.
        return table->tableInterface()->cellAt(at.y(), at.x());
    }
    QStringList selectedDays() const
    {
        // Dates come in the order the selection list holds them, which the tests depend on: for a
        // Shift range the anchor is first and the target last.
        QStringList out;
        for (int i = 0; i < view->SelectedDays().Count(); ++i)
            out << view->SelectedDays().item(i).Date();
        return out;
    }

    // Owns the scripted clock that the view reads as now.
    qm::test::ScriptedPlatform platform;
    // take() returns the recorded lines and clears them, while lines reads them without clearing,
    // so a step can look at the last line and still leave the list for the next take().
    qm::test::ViewProbe probe;
    // Destroyed with the fixture after each test, so no selection or style carries over into the
    // next test.
    std::unique_ptr<SSMonth> view;
};

TEST_F(SSMonthTest, OpensOnTodayWithNothingSelected)
{
    EXPECT_EQ(view->CurrentDate(), u"1996-03-13"_s);
    EXPECT_EQ(view->SelectedDays().Count(), 0);
    // The view's own name is set, unlike its description.
    EXPECT_FALSE(view->accessibleName().isEmpty());
    // The days' cells say the days; the view itself keeps no text that goes stale.
    EXPECT_TRUE(view->accessibleDescription().isEmpty());
}

TEST_F(SSMonthTest, AssistiveToolsHearTheCurrentDay)
{
    // 255 paints red, as the colour tests below show; here only the style's name reaches the text.
    view->StyleSets()(u"Event"_s).setBackColor(255);
    click(u"1996-03-14"_s);
    view->Day(u"1996-03-14"_s).setStyleset(u"Event"_s);
    QAccessibleInterface* cell = cellOf(u"1996-03-14"_s);
    ASSERT_NE(cell, nullptr);
    // The name joins weekday, long date and the day's style name.
    EXPECT_EQ(cell->text(QAccessible::Name), u"Thursday, March 14, 1996, Event"_s);
    EXPECT_TRUE(cell->state().selected);
    // The cell interface fetched above is read again: its name stays while its selected state
    // follows the selection.
    view->SelectedDays().RemoveAll();
    EXPECT_EQ(cell->text(QAccessible::Name), u"Thursday, March 14, 1996, Event"_s);
    EXPECT_FALSE(cell->state().selected);
}

TEST_F(SSMonthTest, ClickRaisesMouseDownBeforeSelectingTheDay)
{
    click(u"1996-03-05"_s);
    // Order matters: the press is reported, with the count from before the click, and only then is
    // the day selected and reported.
    EXPECT_EQ(probe.take(),
              (QStringList{u"DayMouseDown 1 0 selected 0"_s, u"DateSelected 1996-03-05 0 0 0"_s}));
    EXPECT_EQ(view->CurrentDate(), u"1996-03-05"_s);
    EXPECT_EQ(selectedDays(), QStringList{u"1996-03-05"_s});
}

TEST_F(SSMonthTest, SelectionFollowsCtrl)
{
    // Steps run in order and each builds on the selection left by the one before.
    struct Step {
        const char* day;
        Qt::KeyboardModifiers modifiers;
        QStringList selected;
        const char* reported; // nullptr: the day clicked
    };
    const Step steps[] = {
        {"1996-03-05", Qt::NoModifier, {u"1996-03-05"_s}, nullptr},
        {"1996-03-07", Qt::ControlModifier, {u"1996-03-05"_s, u"1996-03-07"_s}, nullptr},
        {"1996-03-21",
         Qt::ControlModifier,
         {u"1996-03-05"_s, u"1996-03-07"_s, u"1996-03-21"_s},
         nullptr},
        // Ctrl+click on a selected day takes it out again; a day still selected is reported.
        {"1996-03-07", Qt::ControlModifier, {u"1996-03-05"_s, u"1996-03-21"_s}, "1996-03-21"},
        {"1996-03-21", Qt::ControlModifier, {u"1996-03-05"_s}, "1996-03-05"},
        // The only selected day stays selected.
        {"1996-03-05", Qt::ControlModifier, {u"1996-03-05"_s}, nullptr},
        // Ctrl with Shift is not Ctrl alone: the press selects one day.
        {"1996-03-09", Qt::ControlModifier | Qt::ShiftModifier, {u"1996-03-09"_s}, nullptr},
        {"1996-03-10", Qt::ControlModifier, {u"1996-03-09"_s, u"1996-03-10"_s}, nullptr},
        {"1996-03-11", Qt::NoModifier, {u"1996-03-11"_s}, nullptr},
    };
    // Worked case, step four: with 03-05, 03-07 and 03-21 selected, Ctrl+click on 03-07 leaves
    // 03-05 and 03-21, and the current and reported day becomes 03-21, the day selected last of
    // those left.
    for (const Step& step : steps) {
        const QString reported = QString::fromLatin1(step.reported ? step.reported : step.day);
        click(QString::fromLatin1(step.day), step.modifiers);
        EXPECT_EQ(selectedDays(), step.selected) << step.day;
        EXPECT_EQ(view->CurrentDate(), reported) << step.day;
        // Only the last line is compared, because each click first adds its DayMouseDown line.
        EXPECT_EQ(probe.lines.last(), u"DateSelected %1 0 0 0"_s.arg(reported)) << step.day;
    }
    // The shift state reaches the handler as the form run time gives it: 1 Shift, 2 Ctrl.
    probe.take();
    // The selection is the single 03-11 from the last step, hence "selected 1"; Shift 1 plus Ctrl
    // 2 gives shift state 3.
    click(u"1996-03-12"_s, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(probe.lines.first(), u"DayMouseDown 1 3 selected 1"_s);
}

TEST_F(SSMonthTest, ShiftSelectsTheDaysFromTheAnchor)
{
    struct Step {
        const char* name;
        std::function<void()> act;
        QStringList selected; // the last one is current and reported
    };
    // The key steps below need keyboard focus on the view.
    view->setFocus();
    // The anchor is the day of the last plain click, Ctrl+click or plain move; a Shift range lists
    // days from the anchor towards the target, so 03-05 then Shift+click 03-03 gives 05, 04, 03
    // with 03 current. Shift+Down from 03-04 reaches 03-11 across the anchor.
    const Step steps[] = {
        {"click", [&] { click(u"1996-03-05"_s); }, {u"1996-03-05"_s}},
        {"shift+click forwards",
         [&] { click(u"1996-03-08"_s, Qt::ShiftModifier); },
         {u"1996-03-05"_s, u"1996-03-06"_s, u"1996-03-07"_s, u"1996-03-08"_s}},
        {"shift+click backwards from the same anchor",
         [&] { click(u"1996-03-03"_s, Qt::ShiftModifier); },
         {u"1996-03-05"_s, u"1996-03-04"_s, u"1996-03-03"_s}},
        {"shift+right",
         [&] { QTest::keyClick(view.get(), Qt::Key_Right, Qt::ShiftModifier); },
         {u"1996-03-05"_s, u"1996-03-04"_s}},
        {"shift+down across the anchor",
         [&] { QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier); },
         {u"1996-03-05"_s, u"1996-03-06"_s, u"1996-03-07"_s, u"1996-03-08"_s, u"1996-03-09"_s,
          u"1996-03-10"_s, u"1996-03-11"_s}},
        {"a ctrl+click starts anew from its day",
         [&] { click(u"1996-03-20"_s, Qt::ControlModifier); },
         {u"1996-03-05"_s, u"1996-03-06"_s, u"1996-03-07"_s, u"1996-03-08"_s, u"1996-03-09"_s,
          u"1996-03-10"_s, u"1996-03-11"_s, u"1996-03-20"_s}},
        {"shift+click after it",
         [&] { click(u"1996-03-22"_s, Qt::ShiftModifier); },
         {u"1996-03-20"_s, u"1996-03-21"_s, u"1996-03-22"_s}},
        {"a plain move selects one day",
         [&] { QTest::keyClick(view.get(), Qt::Key_Left); },
         {u"1996-03-21"_s}},
        {"shift+page down reaches into the next month",
         [&] { QTest::keyClick(view.get(), Qt::Key_PageDown, Qt::ShiftModifier); },
         {}},
    };
    // Lines are cleared before each act so the last line belongs to this step.
    for (const Step& step : steps) {
        probe.take();
        step.act();
        // The empty list marks the PageDown step: after the plain Left the anchor is 03-21, and
        // 03-21 to 04-21 inclusive is 11 March days plus 21 April days, 32 in all; an anchor of
        // 03-20 would give 33.
        if (step.selected.isEmpty()) {
            EXPECT_EQ(view->SelectedDays().Count(), 32) << step.name;
            EXPECT_EQ(view->CurrentDate(), u"1996-04-21"_s) << step.name;
            continue;
        }
        EXPECT_EQ(selectedDays(), step.selected) << step.name;
        EXPECT_EQ(view->CurrentDate(), step.selected.last()) << step.name;
        EXPECT_EQ(probe.lines.last(), u"DateSelected %1 0 0 0"_s.arg(step.selected.last()))
            << step.name;
    }
    // A Shift+click is a press with shift state 1, which leaves MultiSelect 0.
    probe.take();
    // The count 32 is the range from the step before; shift state 1 makes the handler set
    // MultiSelect 0.
    click(u"1996-04-25"_s, Qt::ShiftModifier);
    EXPECT_EQ(probe.lines.first(), u"DayMouseDown 1 1 selected 32"_s);
    EXPECT_EQ(view->MultiSelect(), 0);
}

TEST_F(SSMonthTest, DoubleClickReportsTheDayThenTheDoubleClick)
{
    // A double-click reaches a widget as a press, a release, a double-click and a release.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(u"1996-03-20"_s));
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(u"1996-03-20"_s));
    const QStringList lines = probe.take();
    // The day's report is checked for presence only, not count or place; the double-click has to
    // be the last line.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.contains(u"DateSelected 1996-03-20 0 0 0"_s))
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.last(), u"DayDoubleClick"_s);
}

TEST_F(SSMonthTest, RightClickReportsThePressButKeepsTheSelection)
{
    click(u"1996-03-05"_s);
    probe.take();
    // The right button is reported as 2, the left as 1.
    click(u"1996-03-08"_s, Qt::NoModifier, Qt::RightButton);
    // Count 1 is 03-05 from the click before; the right press does not change it.
    EXPECT_EQ(probe.take(), QStringList{u"DayMouseDown 2 0 selected 1"_s});
    EXPECT_EQ(selectedDays(), QStringList{u"1996-03-05"_s});
}

TEST_F(SSMonthTest, ClickOnADimmedDayMovesToItsMonth)
{
    // March 1996 begins on a Friday: the grid opens with 25 February.
    click(u"1996-02-25"_s);
    // The dimmed day becomes current and is reported like any other.
    EXPECT_EQ(view->CurrentDate(), u"1996-02-25"_s);
    EXPECT_EQ(probe.lines.last(), u"DateSelected 1996-02-25 0 0 0"_s);
    // The grid now shows February, so its first day has a cell.
    EXPECT_TRUE(view->dayRect(QDate(1996, 2, 1)).isValid());
}

TEST_F(SSMonthTest, KeysMoveAndSelectTheDay)
{
    struct Case {
        const char* name;
        const char* from;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* to; // nullptr: the key does nothing
    };
    // Down adds 7 days, so 1996-12-28 gives 1997-01-04; PageDown from 01-31 lands on 02-29 because
    // February 1996 has 29 days; Ctrl+PageDown moves a year, 02-29 to 1997-02-28. Days stay within
    // 1990-01-01 and 2100-12-31: a move that would pass a limit stops on it, and at the limit
    // nothing happens.
    const Case cases[] = {
        {"right across a month end", "1996-01-31", Qt::Key_Right, {}, "1996-02-01"},
        {"left across a year end", "1996-01-01", Qt::Key_Left, {}, "1995-12-31"},
        {"down across a year end", "1996-12-28", Qt::Key_Down, {}, "1997-01-04"},
        {"up a week", "1996-03-05", Qt::Key_Up, {}, "1996-02-27"},
        {"page down to a shorter month", "1996-01-31", Qt::Key_PageDown, {}, "1996-02-29"},
        {"page up", "1996-03-31", Qt::Key_PageUp, {}, "1996-02-29"},
        {"ctrl page down from a leap day", "1996-02-29", Qt::Key_PageDown, Qt::ControlModifier,
         "1997-02-28"},
        {"ctrl page up", "1996-07-04", Qt::Key_PageUp, Qt::ControlModifier, "1995-07-04"},
        {"home", "1996-07-04", Qt::Key_Home, {}, "1996-07-01"},
        {"end", "1996-02-04", Qt::Key_End, {}, "1996-02-29"},
        {"left at the first day", "1990-01-01", Qt::Key_Left, {}, nullptr},
        {"up from the first week stops at the first day",
         "1990-01-03",
         Qt::Key_Up,
         {},
         "1990-01-01"},
        {"page up in the first month stops at the first day",
         "1990-01-15",
         Qt::Key_PageUp,
         {},
         "1990-01-01"},
        {"right at the last day", "2100-12-31", Qt::Key_Right, {}, nullptr},
        {"ctrl page down in the last year stops at the last day", "2100-06-01", Qt::Key_PageDown,
         Qt::ControlModifier, "2100-12-31"},
        {"down to the last day", "2100-12-24", Qt::Key_Down, {}, "2100-12-31"},
        {"T to today", "2001-07-04", Qt::Key_T, {}, "1996-03-13"},
        {"T on today selects it alone", "1996-03-13", Qt::Key_T, {}, "1996-03-13"},
        {"Ctrl+T does nothing", "2001-07-04", Qt::Key_T, Qt::ControlModifier, nullptr},
    };
    // Key events reach the view only while it has focus.
    view->setFocus();
    for (const Case& c : cases) {
        // Writing the date selects that day alone.
        view->setCurrentDate(QString::fromLatin1(c.from));
        // These presses go through the DayMouseDown handler with shift state 2 and leave
        // MultiSelect 1, so each key below runs with MultiSelect on and must still leave one day
        // selected.
        click(QString::fromLatin1(c.from), Qt::ControlModifier); // a second day selected with Ctrl
        click(QString::fromLatin1(c.from), Qt::ControlModifier); // ...and joined again
        probe.take();
        // The table keeps the key as int, so it is cast back for keyClick.
        QTest::keyClick(view.get(), Qt::Key(c.key), c.modifiers);
        const QString expected = QString::fromLatin1(c.to ? c.to : c.from);
        EXPECT_EQ(view->CurrentDate(), expected) << c.name;
        if (c.to) {
            // A single DateSelected line is expected: these keys raise no DayMouseDown, unlike the
            // Ctrl+arrow keys in the next test.
            EXPECT_EQ(probe.take(), QStringList{u"DateSelected %1 0 0 0"_s.arg(expected)})
                << c.name;
            EXPECT_EQ(selectedDays(), QStringList{expected}) << c.name;
        } else {
            // A key that changes nothing reports nothing.
            EXPECT_TRUE(probe.take().isEmpty()) << c.name;
        }
    }
}

TEST_F(SSMonthTest, KeysActAsClicks)
{
    view->setFocus();
    view->setCurrentDate(u"1996-03-05"_s);
    probe.take();
    // With Ctrl an arrow key is raised as a press with shift state 2 and count 1, the day written
    // above; the handler then sets MultiSelect 1, so 03-06 joins 03-05.
    QTest::keyClick(view.get(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(probe.take(),
              (QStringList{u"DayMouseDown 1 2 selected 1"_s, u"DateSelected 1996-03-06 0 0 0"_s}));
    // A week down from 03-06 is 03-13, which joins the selection too.
    QTest::keyClick(view.get(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(selectedDays(), (QStringList{u"1996-03-05"_s, u"1996-03-06"_s, u"1996-03-13"_s}));
    // Ctrl+Space takes the current day, 03-13, out.
    QTest::keyClick(view.get(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(selectedDays(), (QStringList{u"1996-03-05"_s, u"1996-03-06"_s}));
    // The day taken out is no longer the current one: the day selected last of those left is.
    EXPECT_EQ(view->CurrentDate(), u"1996-03-06"_s);
    // Space without Ctrl keeps the current day alone.
    QTest::keyClick(view.get(), Qt::Key_Space);
    EXPECT_EQ(selectedDays(), QStringList{u"1996-03-06"_s});
    probe.take();
    // Return acts as a double-click and reports nothing else.
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(probe.take(), QStringList{u"DayDoubleClick"_s});
}

TEST_F(SSMonthTest, WritingCurrentDateSelectsAndReportsTheDay)
{
    struct Case {
        const char* text;
        const char* reported; // nullptr: ignored
    };
    // "7/5/96" is read as month/day/two-digit year and a time part is dropped; dates outside the
    // range are clamped, 1989 to 1990-01-01 and 2200 to 2100-12-31; texts that are no date leave
    // everything as it was.
    const Case cases[] = {
        {"1996-07-04", "1996-07-04"}, {"1996-07-04", "1996-07-04"}, // unchanged, still reported
        {"7/5/96", "1996-07-05"},     {"1996-07-06 14:30:00", "1996-07-06"},
        {"1989-05-01", "1990-01-01"}, {"2200-01-01", "2100-12-31"},
        {"no date", nullptr},         {"", nullptr},
    };
    click(u"1996-03-05"_s);
    // Two days are selected first, so the first write shows the selection shrinking to one.
    click(u"1996-03-06"_s, Qt::ControlModifier);
    // current carries the last accepted date, which an ignored write must leave in place.
    QString current = view->CurrentDate();
    for (const Case& c : cases) {
        probe.take();
        view->setCurrentDate(QString::fromLatin1(c.text));
        if (c.reported) {
            current = QString::fromLatin1(c.reported);
            EXPECT_EQ(probe.take(), QStringList{u"DateSelected %1 0 0 0"_s.arg(current)}) << c.text;
            EXPECT_EQ(selectedDays(), QStringList{current}) << c.text;
        } else {
            EXPECT_TRUE(probe.take().isEmpty()) << c.text;
        }
        EXPECT_EQ(view->CurrentDate(), current) << c.text;
    }
}

TEST_F(SSMonthTest, NavigationButtonsMoveSelectAndStopAtTheRange)
{
    // The buttons are found by object name; the ASSERT ends the test if either is missing.
    auto* next = view->findChild<QToolButton*>(u"btnNextMonth"_s);
    auto* prevYear = view->findChild<QToolButton*>(u"btnPrevYear"_s);
    ASSERT_TRUE(next && prevYear);
    QTest::mouseClick(next, Qt::LeftButton);
    // The next month keeps the day of the month, 03-13 to 04-13, and selects and reports it.
    EXPECT_EQ(probe.take(), QStringList{u"DateSelected 1996-04-13 0 0 0"_s});
    EXPECT_EQ(selectedDays(), QStringList{u"1996-04-13"_s});
    view->setCurrentDate(u"1990-11-30"_s);
    // A year back from 1990-11-30 would fall before 1990-01-01.
    EXPECT_FALSE(prevYear->isEnabled());
    view->setCurrentDate(u"2100-12-01"_s);
    // A month on from 2100-12-01 would pass 2100-12-31.
    EXPECT_FALSE(next->isEnabled());
}

TEST_F(SSMonthTest, DaysShowTheirStyleColourAlsoWhenSetWhileHidden)
{
    // The colour number holds red in its low byte, then green, then blue: 255 paints (255, 0, 0),
    // 256 * 255 paints (0, 255, 0) and 255 + 65536 * 255 paints (255, 0, 255).
    view->StyleSets()(u"Event"_s).setBackColor(255);
    view->StyleSets()(u"Vacation"_s).setBackColor(0 + 256 * 255);
    view->Day(u"1996-03-05"_s).setStyleset(u"Event"_s);
    // Day also takes the month/day/two-digit year form.
    view->Day(u"5/20/96"_s).setStyleset(u"Vacation"_s); // May, not shown yet

    // The sample point lies 8 pixels in from the cell's top-left corner.
    auto corner = [&](const char* day) {
        const QRect r = view->dayRect(QDate::fromString(QString::fromLatin1(day), Qt::ISODate));
        return qm::test::pixelOf(*view, r.topLeft() + QPoint(8, 8));
    };
    EXPECT_EQ(corner("1996-03-05"), QColor(255, 0, 0));
    EXPECT_EQ(corner("1996-03-06"), QColor(Qt::white));
    EXPECT_EQ(view->Day(u"1996-05-20"_s).Styleset(), u"Vacation"_s);

    view->setCurrentDate(u"1996-05-01"_s);
    // The style set while May was not shown is painted once May is.
    EXPECT_EQ(corner("1996-05-20"), QColor(0, 255, 0));

    // A new colour for a set repaints its days; "" takes the style away.
    view->StyleSets()(u"Vacation"_s).setBackColor(255 + 65536 * 255);
    // A new colour for the set is painted without any other call.
    EXPECT_EQ(corner("1996-05-20"), QColor(255, 0, 255));
    view->Day(u"1996-05-20"_s).setStyleset(QString());
    EXPECT_EQ(corner("1996-05-20"), QColor(Qt::white));

    // A set named but never given a colour is usable and paints like an unstyled day.
    view->Day(u"1996-05-21"_s).setStyleset(u"Meeting"_s);
    EXPECT_EQ(view->Day(u"1996-05-21"_s).Styleset(), u"Meeting"_s);
    EXPECT_EQ(corner("1996-05-21"), QColor(Qt::white));
}

TEST_F(SSMonthTest, SelectedStyledDayShowsBothFrameAndColour)
{
    // 255 + 256 * 255 paints yellow.
    view->StyleSets()(u"Meeting"_s).setBackColor(255 + 256 * 255);
    view->Day(u"1996-03-05"_s).setStyleset(u"Meeting"_s);
    click(u"1996-03-05"_s);
    const QRect r = view->dayRect(QDate(1996, 3, 5));
    // One pixel in from the left edge lies on the selection frame.
    const QColor frame = qm::test::pixelOf(*view, QPoint(r.left() + 1, r.center().y()));
    EXPECT_LT(frame.lightness(), 80) << "a dark frame marks the selected day";
    EXPECT_EQ(qm::test::pixelOf(*view, r.topLeft() + QPoint(8, 8)), QColor(255, 255, 0));
    // An unselected styled day has no frame.
    view->Day(u"1996-03-06"_s).setStyleset(u"Meeting"_s);
    const QRect other = view->dayRect(QDate(1996, 3, 6));
    // On an unselected day two pixels in is already the fill colour.
    EXPECT_EQ(qm::test::pixelOf(*view, QPoint(other.left() + 2, other.center().y())),
              QColor(255, 255, 0));
}

TEST_F(SSMonthTest, TodayIsRingedInRed)
{
    // Scans the cell's middle row from one pixel inside its left edge to its centre for a strongly
    // red pixel.
    auto hasRed = [&](QDate day) {
        const QImage image = view->grab().toImage();
        const QRect r = view->dayRect(day);
        for (int x = r.left() + 1; x < r.center().x(); ++x) {
            const QColor c = image.pixelColor(x, r.center().y());
            if (c.red() > 150 && c.green() < 80 && c.blue() < 80)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(hasRed(QDate(1996, 3, 13)));
    // The day after today has no red ring.
    EXPECT_FALSE(hasRed(QDate(1996, 3, 14)));
}

TEST_F(SSMonthTest, TodayStandsOutOnWhiteAndOnEveryCategoryColour)
{
    // Neither selected nor focused, so that only today's mark tells the two pictures apart.
    view->clearFocus();
    // The helper pairs each category name with a pixel count; each needs at least 12.
    for (const auto& [category, pixels] :
         qm::test::todayMarkPixels(*view, platform, QDate(1996, 3, 13)))
        EXPECT_GE(pixels, 12) << category.toStdString();
}

TEST_F(SSMonthTest, WhatADayHoldsIsMarkedOnEveryColourAndSaid)
{
    const QDate day(1996, 3, 20);
    view->clearFocus();
    // {true, 0} is a note alone and {false, 3} three appointments without a note.
    for (const qm::widgets::DayMark mark :
         {qm::widgets::DayMark{true, 0}, qm::widgets::DayMark{false, 3}}) {
        for (const auto& [category, pixels] : qm::test::dayMarkPixels(*view, day, mark))
            EXPECT_GE(pixels, 20) << category.toStdString() << " note " << mark.note;
    }

    // The tool tip and, for the current day, assistive tools say it.
    view->StyleSets()(u"Event"_s).setBackColor(255);
    view->Day(u"1996-03-20"_s).setStyleset(u"Event"_s);
    // A note with three appointments, which the tool tip says as "note, 3 appointments".
    view->dayMarks().setMark(day, {true, 3});
    // The event carries both the local and the global point of the day's centre.
    QHelpEvent help(QEvent::ToolTip, centreOf(u"1996-03-20"_s),
                    view->mapToGlobal(centreOf(u"1996-03-20"_s)));
    QCoreApplication::sendEvent(view.get(), &help);
    EXPECT_EQ(QToolTip::text(), u"Wednesday, March 20, 1996, Event, note, 3 appointments"_s);
    view->setCurrentDate(u"1996-03-20"_s);
    // One appointment reads in the singular, and without the note it has no "note" part.
    view->dayMarks().setMark(day, {false, 1});
    EXPECT_EQ(cellOf(u"1996-03-20"_s)->text(QAccessible::Name),
              u"Wednesday, March 20, 1996, Event, 1 appointment"_s);
}

TEST_F(SSMonthTest, ACategorysLetterTellsItWithoutItsColour)
{
    const QDate day(1996, 3, 20);
    view->clearFocus();
    // Categories without a colour are skipped.
    for (const qm::Category& category : qm::kCategories) {
        if (!category.hasColour)
            continue;
        view->StyleSets()(category.nameText()).setBackColor(category.colour());
        view->Day(u"1996-03-20"_s).setStyleset(category.nameText());
        const QImage plain = view->grab().toImage();
        // The letter is set after the plain picture, so the two pictures differ only by the
        // letter.
        view->StyleSets()(category.nameText()).setLetter(category.letterText());
        const QImage lettered = view->grab().toImage();
        const QColor background(category.red, category.green, category.blue);
        // The helper compares both pictures inside the day's cell against the category's own
        // background; at least 8 pixels must stand out.
        EXPECT_GE(qm::test::standingOutPixels(lettered, plain, view->dayRect(day), background), 8)
            << category.name;
        // The letter keeps clear of the day's number.
        const QRect number = qm::test::inkRect(plain, view->dayRect(day), background);
        // The ASSERT ends the test at the first changed pixel, so one overlap gives one failure.
        for (int y = number.top(); y <= number.bottom(); ++y)
            for (int x = number.left(); x <= number.right(); ++x)
                ASSERT_EQ(lettered.pixelColor(x, y), plain.pixelColor(x, y)) << category.name;
    }
}

TEST_F(SSMonthTest, SelectedDaysItemsReachTheDayStyles)
{
    click(u"1996-03-05"_s);
    // Selected in this order, so item(1) is 03-09.
    click(u"1996-03-09"_s, Qt::ControlModifier);
    auto& days = view->SelectedDays();
    ASSERT_EQ(days.Count(), 2);
    // A write through a selection item reaches the same day that Day() returns.
    days.item(1).setStyleset(u"Other"_s);
    EXPECT_EQ(view->Day(u"1996-03-09"_s).Styleset(), u"Other"_s);
    EXPECT_EQ(days.item(1).Styleset(), u"Other"_s);
    // Indexes outside the list and texts that are no day give days that read "" and ignore writes.
    days.item(2).setStyleset(u"Other"_s);
    EXPECT_EQ(days.item(-1).Date(), QString());
    view->Day(u"no date"_s).setStyleset(u"Other"_s);
    EXPECT_EQ(view->Day(u"no date"_s).Date(), QString());
    // 1989-12-31 is before the first day the view holds.
    EXPECT_EQ(view->Day(u"1989-12-31"_s).Styleset(), QString());
    days.RemoveAll();
    EXPECT_EQ(days.Count(), 0);
    // RemoveAll empties the selection but keeps the current day.
    EXPECT_EQ(view->CurrentDate(), u"1996-03-09"_s);
}

} // namespace
