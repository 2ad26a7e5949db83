// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar window on a 1280 by 1024 screen at a large scale or with large type (the
// environment of each run sets which): opening the search panel keeps the window's frame on the
// screen, the panel taking its room inside the window, and closing it gives the room back.
#include "tests/calendar/CalendarWindowFixture.h"
#include "tests/support/Wait.h"

#include "calendar/CalendarSearch.h"
#include "calendar/ContentArea.h"
#include "calendar/MarkAsGroup.h"
#include "calendar/NotesEditor.h"
#include "calendar/SearchPanel.h"
#include "calendar/widgets/SSMonth.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using qm::calendar::CalendarSearch;
using qm::calendar::frmCalendar;

namespace qm::test
{

namespace
{

class ScaledWindowTest : public CalendarWindowFixture
{
};

TEST_F(ScaledWindowTest, TheSearchPanelTakesItsRoomInsideAWindowThatFillsTheScreen)
{
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR") && !qEnvironmentVariableIsSet("QT_FONT_DPI"))
        GTEST_SKIP() << "run with a scale or a type size of its own";
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QStringLiteral("3"))
        GTEST_SKIP() << "for a window that fits the screen at its designed size";
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    const QRect room = w->screen()->availableGeometry();
    ASSERT_TRUE(room.contains(w->frameGeometry()));
    const int width = w->width();
    const int viewsWidth = w->SSMonth1->width();

    QTest::keyClick(w->SSMonth1, Qt::Key_F, Qt::ControlModifier);
    CalendarSearch* search = w->search();
    ASSERT_TRUE(search->isOpen());
    waitUntil([&] { return w->width() > width; });
    EXPECT_TRUE(room.contains(w->frameGeometry()))
        << "frame " << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
        << w->frameGeometry().width() << "x" << w->frameGeometry().height() << " on "
        << room.width() << "x" << room.height();
    EXPECT_GE(search->panel()->width(), CalendarSearch::kPanelLeastWidth);
    EXPECT_LT(w->SSMonth1->width(), viewsWidth) << "the views make room for the panel";
    EXPECT_LE(w->SSMonth1->geometry().right(), w->contentArea()->width());
    EXPECT_LE(w->contentArea()->geometry().right(), search->panel()->geometry().left());

    search->close();
    waitUntil([&] { return w->width() == width; });
    EXPECT_EQ(w->width(), width);
    EXPECT_EQ(w->SSMonth1->width(), viewsWidth) << "the views have their room back";
    EXPECT_EQ(search->panel()->width(), CalendarSearch::kPanelWidth);
    close(w);
}

// At three times, the window's designed size is larger than the screen: it opens fitted to it,
// its views and notes shorter and narrower, and stays so when the search panel comes and goes.
TEST_F(ScaledWindowTest, AWindowLargerThanTheScreenOpensFittedToIt)
{
    if (qEnvironmentVariable("QT_SCALE_FACTOR") != QStringLiteral("3"))
        GTEST_SKIP() << "for a screen smaller than the window's designed size";
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    const QRect room = w->screen()->availableGeometry();
    const QSize designed = w->contentArea()->designedSize();
    ASSERT_TRUE(room.width() < designed.width() || room.height() < designed.height());
    EXPECT_TRUE(room.contains(w->frameGeometry()))
        << "frame " << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
        << w->frameGeometry().width() << "x" << w->frameGeometry().height() << " window "
        << w->width() << "x" << w->height() << " on " << room.width() << "x" << room.height();
    EXPECT_LE(w->contentArea()->height(), room.height());
    // Nothing is pushed out of the content area or under another control.
    const QWidget* content = w->contentArea();
    for (const QWidget* control : std::initializer_list<const QWidget*>{
             w->SSMonth1, w->Text1, w->Label3, w->Frame3D1, w->btnExit})
        EXPECT_TRUE(content->rect().contains(control->geometry()))
            << control->objectName().toStdString();
    EXPECT_LT(w->Text1->geometry().bottom(), w->Label3->geometry().top());
    EXPECT_GE(w->Text1->height(), 2 * w->Text1->fontMetrics().lineSpacing());

    const int width = w->width();
    QTest::keyClick(w->SSMonth1, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(w->search()->isOpen());
    QTest::qWait(50);
    EXPECT_TRUE(room.contains(w->frameGeometry()));
    w->search()->close();
    waitUntil([&] { return w->width() == width; });
    EXPECT_EQ(w->width(), width);
    EXPECT_TRUE(room.contains(w->frameGeometry()));
    close(w);
}

TEST_F(ScaledWindowTest, AtScaleOneTheWindowGrowsByThePanelWhereTheScreenHasRoom)
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR") || qEnvironmentVariableIsSet("QT_FONT_DPI"))
        GTEST_SKIP() << "for the screen at its own scale";
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    const QRect content = w->contentArea()->geometry();
    const int width = w->width();
    QTest::keyClick(w->SSMonth1, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(w->search()->isOpen());
    waitUntil([&] { return w->width() == width + CalendarSearch::kPanelWidth; });
    EXPECT_EQ(w->width(), width + CalendarSearch::kPanelWidth);
    EXPECT_EQ(w->contentArea()->geometry(), content);
    EXPECT_EQ(w->search()->panel()->width(), CalendarSearch::kPanelWidth);
    EXPECT_TRUE(w->screen()->availableGeometry().contains(w->frameGeometry()));
    close(w);
}

} // namespace

} // namespace qm::test
