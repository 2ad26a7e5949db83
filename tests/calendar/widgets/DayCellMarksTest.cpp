// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"

#include "tests/calendar/widgets/ViewProbe.h"
#include "tests/support/RenderedView.h"
#include "tests/support/ScriptedPlatform.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace widgets = qm::widgets;

using qm::test::devicePixels;
using qm::test::renderAt;

namespace
{

template <typename View> class DayCellMarksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform.setNow(QDateTime(QDate(1996, 3, 13), QTime(10, 0)));
        view = std::make_unique<View>();
        view->resize(view->sizeHint());
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }

    void resizeTo(QSize size)
    {
        view->resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->size() == size; }));
    }

    qm::test::ScriptedPlatform platform;
    std::unique_ptr<View> view;
};

using Views = ::testing::Types<widgets::SSMonth, widgets::SSYear>;
TYPED_TEST_SUITE(DayCellMarksTest, Views);

// At every size from the designed one to a maximised window, and on screens at 100 % and 200 %,
// today's ring, the selection and focus frames, the note corner, the appointment count and the
// category's letter stay inside their day's cell and off its number: "16" with two
// appointments never reads "12".
TYPED_TEST(DayCellMarksTest, MarksStayInsideTheCellAndOffTheNumber)
{
    auto& shown = *this->view;
    const QDate day(1996, 3, 16);
    const QDate elsewhere(1996, 3, 2);
    const QSize designed = shown.sizeHint();
    const QSize sizes[] = {designed, designed * 1.5, designed * 2.2,
                           QSize(designed.width() * 26 / 10, designed.height() * 16 / 10)};
    const QColor red(255, 0, 0);
    shown.StyleSets()(u"Event"_s).setBackColor(255);
    shown.Day(qm::datetext::dayText(day)).setStyleset(u"Event"_s);

    for (const QSize size : sizes) {
        this->resizeTo(size);
        for (const qreal ratio : {1.0, 2.0}) {
            for (const int appointments : {2, 120}) {
                SCOPED_TRACE(QStringLiteral("%1x%2 at %3, %4 appointments")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(ratio)
                                 .arg(appointments)
                                 .toStdString());
                const QRect cell = shown.dayRect(day);
                ASSERT_FALSE(cell.isEmpty());
                const QRect deviceCell = devicePixels(cell, ratio);

                // Another day selected, today elsewhere, nothing marked.
                shown.clearFocus();
                shown.setCurrentDate(qm::datetext::dayText(elsewhere));
                this->platform.setNow(QDateTime(QDate(1998, 6, 1), QTime(10, 0)));
                shown.dayMarks().setMark(day, {});
                shown.StyleSets()(u"Event"_s).setLetter(QString());
                const QImage plain = renderAt(shown, ratio);
                // The day selected: its number in the type of a selected day.
                shown.setCurrentDate(qm::datetext::dayText(day));
                const QImage selected = renderAt(shown, ratio);
                // ... and today, focused, with a note, appointments and its letter.
                this->platform.setNow(QDateTime(day, QTime(10, 0)));
                shown.dayMarks().setMark(day, {true, appointments});
                shown.StyleSets()(u"Event"_s).setLetter(u"E"_s);
                shown.setFocus();
                ASSERT_TRUE(shown.hasFocus());
                const QImage marked = renderAt(shown, ratio);

                // Nothing reaches the days around.
                const int frame = int(4 * ratio);
                int outside = 0;
                const QRect around = deviceCell.adjusted(-frame, -frame, frame, frame);
                for (int y = around.top(); y <= around.bottom(); ++y)
                    for (int x = around.left(); x <= around.right(); ++x)
                        if (!deviceCell.contains(x, y))
                            outside += marked.pixelColor(x, y) != plain.pixelColor(x, y);
                EXPECT_EQ(outside, 0) << "pixels of the days around changed";

                // The number reads as it does without the marks.
                const int inset = int(4 * ratio);
                const QRect number = qm::test::inkRect(
                    selected, deviceCell.adjusted(inset, inset, -inset, -inset), red);
                ASSERT_FALSE(number.isEmpty());
                int covered = 0;
                for (int y = number.top(); y <= number.bottom(); ++y)
                    for (int x = number.left(); x <= number.right(); ++x)
                        covered += marked.pixelColor(x, y) != selected.pixelColor(x, y);
                EXPECT_EQ(covered, 0) << "pixels of the number changed";

                // ... and yet the marks show.
                int changed = 0;
                for (int y = deviceCell.top(); y <= deviceCell.bottom(); ++y)
                    for (int x = deviceCell.left(); x <= deviceCell.right(); ++x)
                        changed += marked.pixelColor(x, y) != selected.pixelColor(x, y);
                EXPECT_GE(changed, int(12 * ratio * ratio));
            }
        }
    }
}

} // namespace
