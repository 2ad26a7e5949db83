// SPDX-License-Identifier: GPL-3.0-or-later
// The month and year views as assistive tools read them: a table of day cells under the title.
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"

#include "tests/accessibility/AccessibleEvents.h"
#include "tests/support/ScriptedPlatform.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::widgets::SSMonth;
using qm::widgets::SSYear;

namespace
{

QString nameOf(QAccessibleInterface* iface)
{
    return iface ? iface->text(QAccessible::Name) : u"(none)"_s;
}

QStringList selectedNames(QAccessibleTableInterface* table)
{
    QStringList names;
    for (QAccessibleInterface* cell : table->selectedCells())
        names << nameOf(cell);
    return names;
}

template <typename View> class AccessibleViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform.setNow(QDateTime(QDate(1996, 3, 13), QTime(10, 0)));
        view = std::make_unique<View>();
        ASSERT_TRUE(QAccessible::isActive());
        view->resize(view->sizeHint());
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        view->setFocus();
        iface = QAccessible::queryAccessibleInterface(view.get());
        ASSERT_NE(iface, nullptr);
        table = iface->tableInterface();
        ASSERT_NE(table, nullptr);
        events.take();
    }

    qm::test::ScriptedPlatform platform;
    qm::test::AccessibleEvents events;
    std::unique_ptr<View> view;
    QAccessibleInterface* iface = nullptr;
    QAccessibleTableInterface* table = nullptr;
};

using AccessibleMonthTest = AccessibleViewTest<SSMonth>;
using AccessibleYearTest = AccessibleViewTest<SSYear>;

TEST_F(AccessibleMonthTest, IsATableOfDayCellsUnderItsTitle)
{
    view->StyleSets()(u"Event"_s).setBackColor(255);
    view->Day(u"1996-03-20"_s).setStyleset(u"Event"_s);
    view->dayMarks().setMark(QDate(1996, 3, 20), {true, 3});
    view->dayMarks().setMark(QDate(1996, 3, 21), {false, 1});

    EXPECT_EQ(iface->role(), QAccessible::Table);
    EXPECT_EQ(nameOf(iface), u"Month view"_s);
    EXPECT_EQ(table->rowCount(), 6);
    EXPECT_EQ(table->columnCount(), 7);
    EXPECT_EQ(table->columnDescription(0), u"Sunday"_s);
    ASSERT_NE(table->caption(), nullptr);
    EXPECT_EQ(table->caption()->role(), QAccessible::Heading);
    EXPECT_EQ(nameOf(table->caption()), u"March 1996"_s);
    EXPECT_EQ(iface->child(0), table->caption());

    // March 1996 begins on a Friday: the grid opens on Sunday, February 25.
    const struct {
        int row;
        int column;
        QString name;
    } cells[] = {
        {0, 0, u"Sunday, February 25, 1996"_s},
        {0, 5, u"Friday, March 1, 1996"_s},
        {2, 3, u"Wednesday, March 13, 1996, today"_s},
        {3, 3, u"Wednesday, March 20, 1996, Event, note, 3 appointments"_s},
        {3, 4, u"Thursday, March 21, 1996, 1 appointment"_s},
        {5, 6, u"Saturday, April 6, 1996"_s},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.name.toStdString());
        QAccessibleInterface* cell = table->cellAt(c.row, c.column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(nameOf(cell), c.name);
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), c.row);
        EXPECT_EQ(cell->tableCellInterface()->columnIndex(), c.column);
        EXPECT_EQ(cell->parent(), iface);
        EXPECT_TRUE(cell->state().focusable);
        const QRect shown = view->dayRect(QDate(1996, 3, 1).addDays(c.row * 7 + c.column - 5));
        EXPECT_EQ(cell->rect(), QRect(view->mapToGlobal(shown.topLeft()), shown.size()));
        // A walk of the children meets the same cell where the table says it is.
        EXPECT_EQ(iface->child(iface->indexOfChild(cell)), cell);
    }
    // Every child is reachable by a walk, the step buttons among them, and names itself.
    EXPECT_EQ(iface->childCount(), 1 + 4 + 42);
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        ASSERT_NE(child, nullptr) << i;
        EXPECT_FALSE(nameOf(child).isEmpty()) << i;
        EXPECT_EQ(iface->indexOfChild(child), i);
    }
    // Pointing at a day finds its cell.
    const QPoint at = view->mapToGlobal(view->dayRect(QDate(1996, 3, 20)).center());
    EXPECT_EQ(iface->childAt(at.x(), at.y()), table->cellAt(3, 3));
}

TEST_F(AccessibleMonthTest, AKeyMoveFocusesTheNewDaysCell)
{
    view->setCurrentDate(u"1996-03-13"_s);
    events.take();
    QTest::keyClick(view.get(), Qt::Key_Right);
    EXPECT_EQ(events.take(u"Focus"_s), QStringList{u"Thursday, March 14, 1996"_s});
    QAccessibleInterface* cell = table->cellAt(2, 4);
    EXPECT_TRUE(cell->state().focused);
    EXPECT_TRUE(cell->state().selected);
    EXPECT_FALSE(table->cellAt(2, 3)->state().focused);
    EXPECT_FALSE(table->cellAt(2, 3)->state().selected);
    EXPECT_EQ(iface->focusChild(), cell);

    // A click on a day is a move too.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, view->dayRect(QDate(1996, 3, 5)).center());
    EXPECT_EQ(events.take(u"Focus"_s), QStringList{u"Tuesday, March 5, 1996"_s});

    // Into another month: the title and the cells are the new month's.
    QTest::keyClick(view.get(), Qt::Key_PageDown);
    EXPECT_EQ(events.take(u"Focus"_s), QStringList{u"Friday, April 5, 1996"_s});
    EXPECT_EQ(nameOf(table->caption()), u"April 1996"_s);
    EXPECT_EQ(nameOf(table->cellAt(0, 0)), u"Sunday, March 31, 1996"_s);
    EXPECT_EQ(selectedNames(table), QStringList{u"Friday, April 5, 1996"_s});
}

TEST_F(AccessibleMonthTest, ARangeReportsItsCellsSelected)
{
    view->setCurrentDate(u"1996-03-13"_s);
    events.take();
    QTest::keyClick(view.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view.get(), Qt::Key_Right, Qt::ShiftModifier);
    const QStringList range{u"Wednesday, March 13, 1996, today"_s, u"Thursday, March 14, 1996"_s,
                            u"Friday, March 15, 1996"_s};
    EXPECT_EQ(selectedNames(table), range);
    EXPECT_EQ(table->selectedCellCount(), 3);
    EXPECT_EQ(events.take(u"SelectionAdd"_s),
              (QStringList{u"Thursday, March 14, 1996"_s, u"Friday, March 15, 1996"_s}));

    // A plain move selects one day again: the others are told they left the selection.
    QTest::keyClick(view.get(), Qt::Key_Left);
    QStringList removed = events.take(u"SelectionRemove"_s);
    removed.sort();
    EXPECT_EQ(removed,
              (QStringList{u"Friday, March 15, 1996"_s, u"Wednesday, March 13, 1996, today"_s}));
    EXPECT_EQ(selectedNames(table), QStringList{u"Thursday, March 14, 1996"_s});
}

TEST_F(AccessibleMonthTest, AChangedDayIsToldAndTheViewKeepsNoStaleText)
{
    view->setCurrentDate(u"1996-03-14"_s);
    events.take();
    view->StyleSets()(u"Meeting"_s).setBackColor(65535);
    view->Day(u"1996-03-14"_s).setStyleset(u"Meeting"_s);
    view->dayMarks().setMark(QDate(1996, 3, 14), {true, 0});
    EXPECT_EQ(events.take(u"NameChanged"_s),
              (QStringList{u"Thursday, March 14, 1996, Meeting"_s,
                           u"Thursday, March 14, 1996, Meeting, note"_s}));
    QTest::keyClick(view.get(), Qt::Key_Right);
    EXPECT_TRUE(view->accessibleDescription().isEmpty());
    EXPECT_EQ(iface->text(QAccessible::Description), u"March 1996"_s);
}

TEST_F(AccessibleMonthTest, ActivatingACellMakesItTheCurrentDay)
{
    QAccessibleInterface* cell = table->cellAt(4, 2);
    ASSERT_NE(cell->actionInterface(), nullptr);
    cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(view->CurrentDate(), u"1996-03-26"_s);
    EXPECT_TRUE(cell->state().focused);
}

TEST_F(AccessibleYearTest, IsATableOfTheTwelveMonthsDays)
{
    EXPECT_EQ(iface->role(), QAccessible::Table);
    EXPECT_EQ(nameOf(table->caption()), u"1996"_s);
    EXPECT_EQ(table->rowCount(), 72);
    EXPECT_EQ(table->columnCount(), 7);
    // Only a month's own days have cells: January 1996 begins on a Monday.
    EXPECT_EQ(table->cellAt(0, 0), nullptr);
    EXPECT_EQ(nameOf(table->cellAt(0, 1)), u"Monday, January 1, 1996"_s);
    // December's grid is the last six rows; December 1, 1996 is a Sunday.
    EXPECT_EQ(nameOf(table->cellAt(66, 0)), u"Sunday, December 1, 1996"_s);
    EXPECT_EQ(nameOf(table->cellAt(10, 3)), u"Wednesday, February 28, 1996"_s);
    // A cell for each day of the leap year, after the title and the two buttons.
    EXPECT_EQ(iface->childCount(), 1 + 2 + 366);
    EXPECT_EQ(nameOf(iface->child(3)), u"Monday, January 1, 1996"_s);
    EXPECT_EQ(nameOf(iface->child(iface->childCount() - 1)), u"Tuesday, December 31, 1996"_s);
}

TEST_F(AccessibleYearTest, MovesAndRangesAreTold)
{
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(events.take(u"Focus"_s), QStringList{u"Wednesday, March 20, 1996"_s});
    QTest::keyClick(view.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(events.take(u"Focus"_s), QStringList{u"Thursday, March 21, 1996"_s});
    EXPECT_EQ(selectedNames(table),
              (QStringList{u"Wednesday, March 20, 1996"_s, u"Thursday, March 21, 1996"_s}));
    EXPECT_TRUE(table->cellAt(15, 4)->state().focused);

    QTest::keyClick(view.get(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(nameOf(table->caption()), u"1997"_s);
    EXPECT_EQ(events.take(u"Focus"_s), QStringList{u"Friday, March 21, 1997"_s});
}

} // namespace
