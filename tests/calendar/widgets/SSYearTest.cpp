// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/SSYear.h"

#include "tests/calendar/widgets/ViewProbe.h"
#include "tests/support/ScriptedPlatform.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::widgets::SSYear;
namespace widgets = qm::widgets;

namespace
{

// Same fixture as the month view: the clock reads 1996-03-13, the view is shown and signals become
// probe lines; no DayMouseDown handler is connected here.
class SSYearTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform.setNow(QDateTime(QDate(1996, 3, 13), QTime(10, 0)));
        view = std::make_unique<SSYear>();
        view->setObjectName(u"SSYear1"_s);
        view->resize(view->sizeHint());
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QObject::connect(view.get(), &SSYear::DateSelected, &probe,
                         [this](const QString& text, int a, int b, int c) {
                             probe.add(
                                 u"DateSelected %1 %2 %3 %4"_s.arg(text).arg(a).arg(b).arg(c));
                         });
        QObject::connect(view.get(), &SSYear::DayDoubleClick, &probe,
                         [this] { probe.add(u"DayDoubleClick"_s); });
    }

    QPoint centreOf(QDate day) const { return view->dayRect(day).center(); }

    qm::test::ScriptedPlatform platform;
    qm::test::ViewProbe probe;
    std::unique_ptr<SSYear> view;
};

TEST_F(SSYearTest, ClickSelectsOneDayAndDoubleClickFollows)
{
    EXPECT_EQ(view->CurrentDate(), u"1996-03-13"_s);
    // In the year view Ctrl does not add a day: the click reports and selects only 11-07.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::ControlModifier,
                      centreOf(QDate(1996, 11, 7)));
    EXPECT_EQ(probe.take(), QStringList{u"DateSelected 1996-11-07 0 0 0"_s});
    EXPECT_EQ(view->CurrentDate(), u"1996-11-07"_s);
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(QDate(1996, 1, 2)));
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(QDate(1996, 1, 2)));
    const QStringList lines = probe.take();
    ASSERT_FALSE(lines.isEmpty());
    // Presence only is checked for the day's report; the double-click must be last.
    EXPECT_TRUE(lines.contains(u"DateSelected 1996-01-02 0 0 0"_s));
    EXPECT_EQ(lines.last(), u"DayDoubleClick"_s);
    // The blank cells around a small month hold no day.
    const QRect first = view->dayRect(QDate(1996, 3, 1)); // a Friday
    // One cell width left of March 1, a Friday, is the blank cell before the month starts; the
    // click there reports nothing.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier,
                      first.center() - QPoint(first.width(), 0));
    EXPECT_TRUE(probe.take().isEmpty());
}

TEST_F(SSYearTest, KeysMoveAcrossYearsAndStopAtTheRange)
{
    struct Case {
        const char* from;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* to; // nullptr: nothing happens
    };
    // Up from 1997-01-02 goes 7 days back across the year end to 1996-12-26; PageDown from 12-15
    // gives 1997-01-15; PageUp from 05-31 gives 04-30 as April has 30 days. Moves stop at
    // 1990-01-01 and 2100-12-31 as in the month view.
    const Case cases[] = {
        {"1996-12-31", Qt::Key_Right, {}, "1997-01-01"},
        {"1997-01-02", Qt::Key_Up, {}, "1996-12-26"},
        {"1996-12-15", Qt::Key_PageDown, {}, "1997-01-15"},
        {"1996-05-31", Qt::Key_PageUp, {}, "1996-04-30"},
        {"1996-05-31", Qt::Key_PageUp, Qt::ControlModifier, "1995-05-31"},
        {"1996-05-14", Qt::Key_End, {}, "1996-05-31"},
        {"1990-01-01", Qt::Key_Left, {}, nullptr},
        {"1990-06-01", Qt::Key_PageUp, Qt::ControlModifier, "1990-01-01"},
        {"1990-01-06", Qt::Key_Up, {}, "1990-01-01"},
        {"2100-12-28", Qt::Key_Down, {}, "2100-12-31"},
        {"2100-12-31", Qt::Key_Down, {}, nullptr},
        {"2100-12-30", Qt::Key_Right, {}, "2100-12-31"},
        {"2001-07-04", Qt::Key_T, {}, "1996-03-13"}, // today
        {"2001-07-04", Qt::Key_T, Qt::AltModifier, nullptr},
    };
    view->setFocus();
    for (const Case& c : cases) {
        const QString from = QString::fromLatin1(c.from);
        view->setCurrentDate(from);
        // Each case starts from its own written day, whose report is cleared so only the key's
        // lines are compared.
        probe.take();
        QTest::keyClick(view.get(), Qt::Key(c.key), c.modifiers);
        const QString expected = c.to ? QString::fromLatin1(c.to) : from;
        EXPECT_EQ(view->CurrentDate(), expected) << c.from << " key " << c.key;
        EXPECT_EQ(probe.take(),
                  c.to ? QStringList{u"DateSelected %1 0 0 0"_s.arg(expected)} : QStringList())
            << c.from << " key " << c.key;
    }
    // From 2001-07-04, left by the last case, Enter reports only a double-click.
    QTest::keyClick(view.get(), Qt::Key_Enter);
    EXPECT_EQ(probe.take(), QStringList{u"DayDoubleClick"_s});
}

TEST_F(SSYearTest, WritingCurrentDateIsReportedAndClamped)
{
    view->setCurrentDate(u"1996-03-13"_s);
    // The same current day written again is still reported; "12/25/29" is read as 2029-12-25.
    view->setCurrentDate(u"12/25/29"_s);
    view->setCurrentDate(u"1900-01-01"_s);
    // The 1900 write is clamped to 1990-01-01 and this one is ignored, so only three lines are
    // expected.
    view->setCurrentDate(u"not a day"_s);
    EXPECT_EQ(probe.take(),
              (QStringList{u"DateSelected 1996-03-13 0 0 0"_s, u"DateSelected 2029-12-25 0 0 0"_s,
                           u"DateSelected 1990-01-01 0 0 0"_s}));
    EXPECT_EQ(view->CurrentDate(), u"1990-01-01"_s);
    // At the first year the previous-year button is off.
    EXPECT_FALSE(view->findChild<QToolButton*>(u"btnPrevYear"_s)->isEnabled());
    // The next year keeps month and day: 1990-01-01 to 1991-01-01.
    QTest::mouseClick(view->findChild<QToolButton*>(u"btnNextYear"_s), Qt::LeftButton);
    EXPECT_EQ(probe.take(), QStringList{u"DateSelected 1991-01-01 0 0 0"_s});
}

TEST_F(SSYearTest, ShiftSelectsTheDaysFromTheAnchor)
{
    // Builds an inclusive list from first to last, stepping back when last is earlier, to match
    // the order the selection keeps from anchor to target.
    auto days = [](QDate first, QDate last) {
        QList<QDate> out;
        const int step = first <= last ? 1 : -1;
        for (QDate d = first; d != last; d = d.addDays(step))
            out << d;
        out << last;
        return out;
    };
    const QDate anchor(1996, 5, 30);
    // A plain click makes 05-30 the anchor.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(anchor));
    EXPECT_EQ(view->selectedDays(), QList<QDate>{anchor});
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::ShiftModifier, centreOf(QDate(1996, 6, 2)));
    EXPECT_EQ(view->selectedDays(), days(anchor, QDate(1996, 6, 2)));
    EXPECT_EQ(probe.lines.last(), u"DateSelected 1996-06-02 0 0 0"_s);
    view->setFocus();
    // Shift+Up goes from 06-02 to 05-26 and keeps the anchor, so the range now runs backwards,
    // 05-30 down to 05-26.
    QTest::keyClick(view.get(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(view->selectedDays(), days(anchor, QDate(1996, 5, 26)));
    EXPECT_EQ(view->CurrentDate(), u"1996-05-26"_s);
    EXPECT_TRUE(view->isSelectedDay(QDate(1996, 5, 28)));
    EXPECT_FALSE(view->isSelectedDay(QDate(1996, 5, 31)));
    // Any other move, click or write selects one day again.
    QTest::keyClick(view.get(), Qt::Key_Right);
    EXPECT_EQ(view->selectedDays(), QList<QDate>{QDate(1996, 5, 27)});
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::ShiftModifier, centreOf(QDate(1996, 5, 29)));
    // Whatever the Shift+click selected, the write leaves one day.
    view->setCurrentDate(u"1996-05-29"_s);
    EXPECT_EQ(view->selectedDays(), QList<QDate>{QDate(1996, 5, 29)});
}

TEST_F(SSYearTest, TodayStandsOutOnWhiteAndOnEveryCategoryColour)
{
    // Today is neither the selected day nor focused, so that only its mark tells the pictures
    // apart.
    view->setCurrentDate(u"1996-06-20"_s);
    view->clearFocus();
    for (const auto& [category, pixels] :
         qm::test::todayMarkPixels(*view, platform, QDate(1996, 3, 13)))
        EXPECT_GE(pixels, 6) << category.toStdString();
}

TEST_F(SSYearTest, TheFocusMarkNeverCoversADayNumber)
{
    // setFocus only takes effect in the active window, which hasFocus checks below.
    QApplication::setActiveWindow(view.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    // One digit and two, the widest ones.
    for (const QDate day : {QDate(1996, 3, 8), QDate(1996, 3, 28)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        // dayText turns the QDate into the text that setCurrentDate takes.
        view->setCurrentDate(qm::datetext::dayText(day));
        view->clearFocus();
        const QImage unfocused = view->grab().toImage();
        view->setFocus();
        ASSERT_TRUE(view->hasFocus());
        // Both pictures are alike but for focus, so any changed pixel belongs to the focus mark.
        const QImage focused = view->grab().toImage();
        const QRect cell = view->dayRect(day);
        // The selected day's number lies inside its frame.
        const QRect number = qm::test::inkRect(unfocused, cell.adjusted(2, 2, -2, -2), Qt::white);
        ASSERT_FALSE(number.isEmpty());
        // Counts pixels inside the number's box that change with focus; there must be none.
        int covered = 0;
        for (int y = number.top(); y <= number.bottom(); ++y)
            for (int x = number.left(); x <= number.right(); ++x)
                covered += focused.pixelColor(x, y) != unfocused.pixelColor(x, y);
        EXPECT_EQ(covered, 0);
        // ... and yet the focus shows.
        int marked = 0;
        // The cell is grown by 2 pixels so a mark drawn just outside it counts; more than 4
        // changed pixels are needed.
        const QRect around = cell.adjusted(-2, -2, 2, 2);
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x)
                marked += focused.pixelColor(x, y) != unfocused.pixelColor(x, y);
        EXPECT_GT(marked, 4);
    }
}

TEST_F(SSYearTest, NotesAndAppointmentsAreMarkedEvenInTheSmallCells)
{
    // Neither today nor the selected day, and not focused: only the mark tells the pictures
    // apart. A cell of the designed size has room for a mark of a few pixels beside its number.
    const QDate day(1996, 5, 22);
    view->clearFocus();
    for (const widgets::DayMark mark : {widgets::DayMark{true, 0}, widgets::DayMark{false, 2}}) {
        for (const auto& [category, pixels] : qm::test::dayMarkPixels(*view, day, mark))
            EXPECT_GE(pixels, 4) << category.toStdString() << " note " << mark.note;
    }
    // The note and the appointments are told apart by their place, not by colour alone: the
    // note at the top, the appointments at the bottom.
    view->Day(u"1996-05-22"_s).setStyleset(QString());
    const QRect cell = view->dayRect(day);
    // Sets the mark, grabs, clears it with an empty mark and grabs again, then joins every pixel
    // that differs within the cell grown by one pixel.
    auto markedArea = [&](widgets::DayMark mark) {
        view->dayMarks().setMark(day, mark);
        const QImage marked = view->grab().toImage();
        view->dayMarks().setMark(day, {});
        const QImage plain = view->grab().toImage();
        QRect area;
        for (int y = cell.top() - 1; y <= cell.bottom() + 1; ++y)
            for (int x = cell.left() - 1; x <= cell.right() + 1; ++x)
                if (marked.pixelColor(x, y) != plain.pixelColor(x, y))
                    area |= QRect(x, y, 1, 1);
        return area;
    };
    // A note lies wholly at or above the cell's centre line.
    EXPECT_LE(markedArea({true, 0}).bottom(), cell.center().y());
    // Appointments lie wholly below it.
    EXPECT_GT(markedArea({false, 2}).top(), cell.center().y());
}

TEST_F(SSYearTest, ALargerViewGrowsItsCellsAndItsType)
{
    const QDate day(1996, 5, 22);
    const QRect small = view->dayRect(day);
    // The number's ink is measured inside the cell inset by 1 pixel, on white.
    const QRect smallInk =
        qm::test::inkRect(view->grab().toImage(), small.adjusted(1, 1, -1, -1), Qt::white);
    view->resize(view->sizeHint() * 2);
    const QRect large = view->dayRect(day);
    const QRect largeInk =
        qm::test::inkRect(view->grab().toImage(), large.adjusted(1, 1, -1, -1), Qt::white);
    // Twice the size hint should roughly double the cell; 2 pixels are allowed for rounding.
    EXPECT_GE(large.height(), small.height() * 2 - 2);
    EXPECT_GT(largeInk.height(), smallInk.height() * 3 / 2) << "the numbers grow too";
    // Resizing grows the drawn numbers but not the stored size, which stays at the widget font's
    // size less 2 points, never below 6.
    EXPECT_DOUBLE_EQ(view->YearFontSize(), qMax(6.0, view->font().pointSizeF() - 2))
        << "the size given is kept";
    // A click lands on the day it shows.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, large.center());
    EXPECT_EQ(view->currentDay(), day);
}

TEST_F(SSYearTest, StylesHeadingsAndFontAreKept)
{
    // 255 + 65536 * 255 paints (255, 0, 255).
    view->StyleSets()(u"Other"_s).setBackColor(255 + 65536 * 255);
    view->Day(u"1996-08-14"_s).setStyleset(u"Other"_s);
    // A 1997 day outside the shown year still keeps its style.
    view->Day(u"1997-08-14"_s).setStyleset(u"Other"_s);
    const QRect r = view->dayRect(QDate(1996, 8, 14));
    EXPECT_EQ(qm::test::pixelOf(*view, r.topLeft() + QPoint(2, 2)), QColor(255, 0, 255));
    EXPECT_EQ(qm::test::pixelOf(*view, view->dayRect(QDate(1996, 8, 15)).topLeft() + QPoint(2, 2)),
              QColor(Qt::white));
    EXPECT_EQ(view->Day(u"1997-08-14"_s).Styleset(), u"Other"_s);

    // What is read back is also what is painted: each change below changes the picture, and
    // each change that must be ignored leaves it as it was.
    auto picture = [&] {
        return view->grab().toImage();
    };
    QImage before = picture();
    // Headings 1 and 7 both read "S".
    EXPECT_EQ(view->DayofWeek(1).Caption(), u"S"_s);
    view->DayofWeek(2).setCaption(u"Mo"_s);
    EXPECT_EQ(view->DayofWeek(2).Caption(), u"Mo"_s);
    EXPECT_NE(picture(), before) << "the heading is painted";
    before = picture();
    view->DayofWeek(0).setCaption(u"x"_s); // outside 1..7: a spare heading, never shown
    view->DayofWeek(8).setCaption(u"y"_s);
    EXPECT_EQ(view->DayofWeek(7).Caption(), u"S"_s);
    EXPECT_EQ(picture(), before) << "a spare heading is not painted";

    view->setYearFontName(u"Small Fonts"_s);
    view->setYearFontSize(6);
    EXPECT_EQ(view->YearFontName(), u"Small Fonts"_s);
    EXPECT_DOUBLE_EQ(view->YearFontSize(), 6.0);
    before = picture();
    // Size 0 is ignored: the stored size stays 6 and the picture does not change.
    view->setYearFontSize(0);
    EXPECT_DOUBLE_EQ(view->YearFontSize(), 6.0);
    EXPECT_EQ(picture(), before) << "a size of 0 is ignored";
    view->setYearFontSize(9);
    EXPECT_NE(picture(), before) << "the size is painted";
    // The font is changed first to a serif face, so the monospace name below is a real change of
    // type.
    view->setYearFontName(u"DejaVu Serif"_s);
    before = picture();
    view->setYearFontName(u"DejaVu Sans Mono"_s);
    EXPECT_NE(picture(), before) << "the type is painted";
}

} // namespace
