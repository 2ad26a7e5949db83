// SPDX-License-Identifier: GPL-3.0-or-later
// The month view writes what a day holds (its lines of text) under the day's number where the
// cell has room, and nowhere else: never at the designed size, never over the number, today's
// ring, the frames or the marks, never past the cell.
#include "calendar/widgets/SSMonth.h"

#include "tests/calendar/widgets/ViewProbe.h"
#include "tests/support/RenderedView.h"
#include "tests/support/ScriptedPlatform.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::widgets::MonthGrid;
using qm::widgets::SSMonth;

using qm::test::devicePixels;
using qm::test::renderAt;

namespace
{

// The pixels of two pictures of one size that differ.
QList<QPoint> differing(const QImage& a, const QImage& b)
{
    QList<QPoint> out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixelColor(x, y) != b.pixelColor(x, y))
                out.append(QPoint(x, y));
    return out;
}

class DayCellLinesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform.setNow(QDateTime(QDate(1996, 3, 13), QTime(10, 0)));
        view = std::make_unique<SSMonth>();
        view->resize(view->sizeHint());
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        view->StyleSets()(u"Event"_s).setBackColor(255);
    }

    void resizeTo(QSize size)
    {
        view->resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->size() == size; }));
    }

    // The lines the last paint wrote into a day's cell.
    QList<MonthGrid::ShownLine> shownIn(QDate day) const
    {
        QList<MonthGrid::ShownLine> out;
        for (const MonthGrid::ShownLine& line : view->shownLines())
            if (line.day == day)
                out.append(line);
        return out;
    }

    // Every day of March 1996 holds a note and three appointments, one with a long title.
    void fillMonth(bool lines)
    {
        for (QDate day(1996, 3, 1); day.month() == 3; day = day.addDays(1)) {
            view->dayMarks().setMark(day, {true, 3});
            view->dayLines().setLines(
                day, lines ? QStringList{u"Call the plumber about the kitchen sink"_s,
                                         u"09:00 Standup"_s,
                                         u"13:30 Lunch with the whole planning committee"_s}
                           : QStringList());
        }
    }

    qm::test::ScriptedPlatform platform;
    std::unique_ptr<SSMonth> view;
};

// At the designed size a cell has no room for a line worth reading: the view looks exactly as
// it does without lines, on screens at 100 % and 200 %, marks, today and selection included.
TEST_F(DayCellLinesTest, AtTheDesignedSizeNothingIsWritten)
{
    view->Day(u"1996-03-16"_s).setStyleset(u"Event"_s);
    view->setCurrentDate(u"1996-03-13"_s);
    view->setFocus();
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        fillMonth(false);
        const QImage without = renderAt(*view, ratio);
        fillMonth(true);
        const QImage with = renderAt(*view, ratio);
        EXPECT_TRUE(view->shownLines().isEmpty());
        EXPECT_EQ(differing(with, without).size(), 0);
    }
}

// Maximised, a day shows the first line of its note and its first appointments' times and
// titles, below its number, in the number's ink, cut short with an ellipsis where too long; a
// day without lines shows none, and a change shows at the next paint.
TEST_F(DayCellLinesTest, ALargeCellWritesTheDaysLinesUnderItsNumber)
{
    const QSize designed = view->sizeHint();
    resizeTo(QSize(designed.width() * 26 / 10, designed.height() * 16 / 10));
    const QDate day(1996, 3, 20);
    const QDate empty(1996, 3, 21);
    const QRect cell = view->dayRect(day);
    const QRect number = qm::test::inkRect(renderAt(*view, 1.0), cell, Qt::white);
    view->dayLines().setLines(day, {u"Plumber"_s, u"09:00 Standup"_s,
                                    u"13:30 Lunch with the whole planning committee, upstairs"_s});
    const QImage with = renderAt(*view, 1.0);
    const QList<MonthGrid::ShownLine> lines = shownIn(day);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0].text, u"Plumber"_s);
    EXPECT_EQ(lines[1].text, u"09:00 Standup"_s);
    EXPECT_TRUE(shownIn(empty).isEmpty());

    const QFontMetricsF metrics(view->font());
    for (const MonthGrid::ShownLine& line : lines) {
        EXPECT_TRUE(cell.adjusted(4, 4, -4, -4).contains(line.rect));
        EXPECT_GT(line.rect.top(), number.bottom());
        EXPECT_LE(metrics.horizontalAdvance(line.text), line.rect.width());
    }
    if (lines.size() > 2) {
        EXPECT_TRUE(lines[2].text.startsWith(u"13:30 Lunch"_s));
        EXPECT_TRUE(lines[2].text.endsWith(QChar(0x2026))) << lines[2].text.toStdString();
    }

    // The text shows in the cell's lower part, in the ink of the number (black on white).
    view->dayLines().setLines(day, {});
    const QImage without = renderAt(*view, 1.0);
    EXPECT_TRUE(view->shownLines().isEmpty());
    int ink = 0;
    for (const QPoint p : differing(with, without)) {
        EXPECT_TRUE(cell.contains(p));
        EXPECT_GT(p.y(), number.bottom());
        ink += qm::test::contrastRatio(with.pixelColor(p), Qt::white) >= 4.5;
    }
    EXPECT_GE(ink, 40) << "the lines' letters are drawn dark on white";
}

// At every size from the designed one to maximised, at 100 % and 200 %, on today's day with a
// category, selected, focused, with a note and appointments: what the lines add lies inside the
// cell and off every pixel that the number, today's ring, the frames and the marks painted.
TEST_F(DayCellLinesTest, LinesKeepClearOfTheNumberRingFramesAndMarks)
{
    const QDate day(1996, 3, 16);
    const QSize designed = view->sizeHint();
    const QSize sizes[] = {designed, designed * 1.5, designed * 2.2,
                           QSize(designed.width() * 26 / 10, designed.height() * 16 / 10)};
    view->Day(qm::datetext::dayText(day)).setStyleset(u"Event"_s);
    bool written = false;
    for (const QSize size : sizes) {
        resizeTo(size);
        for (const qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(QStringLiteral("%1x%2 at %3")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(ratio)
                             .toStdString());
            const QRect deviceCell = devicePixels(view->dayRect(day), ratio);
            // The cell's number alone: another day selected, today elsewhere, nothing marked.
            view->clearFocus();
            view->setCurrentDate(u"1996-03-02"_s);
            platform.setNow(QDateTime(QDate(1998, 6, 1), QTime(10, 0)));
            view->dayMarks().setMark(day, {});
            view->dayLines().setLines(day, {});
            view->StyleSets()(u"Event"_s).setLetter(QString());
            const QImage plain = renderAt(*view, ratio);
            // Today, selected, focused, marked.
            platform.setNow(QDateTime(day, QTime(10, 0)));
            view->setCurrentDate(qm::datetext::dayText(day));
            view->dayMarks().setMark(day, {true, 12});
            view->StyleSets()(u"Event"_s).setLetter(u"E"_s);
            view->setFocus();
            const QImage marked = renderAt(*view, ratio);
            // ... and its lines.
            view->dayLines().setLines(
                day, {u"A note that runs on and on past the edge of any cell"_s, u"09:00 Standup"_s,
                      u"10:30 Review"_s, u"12:00 Lunch"_s, u"15:00 Call"_s});
            const QImage lined = renderAt(*view, ratio);

            const QRect number =
                qm::test::inkRect(plain, deviceCell, QColor(255, 0, 0)).adjusted(-1, -1, 1, 1);
            QSet<std::pair<int, int>> painted;
            for (const QPoint p : differing(marked, plain))
                painted.insert({p.x(), p.y()});
            const QList<QPoint> added = differing(lined, marked);
            written = written || !added.isEmpty();
            int misplaced = 0;
            for (const QPoint p : added)
                misplaced += !deviceCell.contains(p) || number.contains(p) ||
                             painted.contains({p.x(), p.y()});
            EXPECT_EQ(misplaced, 0);
            EXPECT_EQ(added.isEmpty(), view->shownLines().isEmpty());
        }
    }
    EXPECT_TRUE(written) << "the lines show at the larger sizes";
}

} // namespace
