// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar window's tab strip as assistive tools read it: a list of three page tabs.
#include "calendar/TabArea.h"
#include "calendar/TabStrip.h"

#include "tests/accessibility/AccessibleEvents.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::calendar::TabStrip;

namespace
{

TEST(AccessibleTabList, IsAListOfThreePageTabsWithTheCurrentOneSelected)
{
    ASSERT_TRUE(QAccessible::isActive());
    QWidget window;
    window.resize(400, 100);
    auto* strip = new TabStrip(&window);
    strip->showPicture(TabStrip::Month);
    QList<int> clicked;
    QObject::connect(strip, &TabStrip::Click, [&clicked](int index) { clicked << index; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(strip->TabImage);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    EXPECT_FALSE(list->text(QAccessible::Name).isEmpty());
    ASSERT_EQ(list->childCount(), 3);
    const QStringList names{u"Daily View"_s, u"Monthly View"_s, u"Yearly View"_s};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* tab = list->child(i);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), names.at(i));
        EXPECT_EQ(tab->parent(), list);
        EXPECT_EQ(list->indexOfChild(tab), i);
        EXPECT_TRUE(tab->state().focusable);
        EXPECT_EQ(tab->state().selected, i == TabStrip::Month);
    }
    // Where the Day and Month areas overlap, the Month tab is found, as a click there chooses it.
    const QPoint overlap = strip->Image2[1]->mapToGlobal(QPoint(2, 5));
    EXPECT_EQ(list->childAt(overlap.x(), overlap.y()), list->child(1));

    // Another tab shown: it is told selected, and the one before is told it is not.
    qm::test::AccessibleEvents events;
    strip->showPicture(TabStrip::Year);
    EXPECT_EQ(events.take(u"Selection"_s), QStringList{u"Yearly View"_s});
    EXPECT_TRUE(list->child(TabStrip::Year)->state().selected);
    EXPECT_FALSE(list->child(TabStrip::Month)->state().selected);

    // Pressing a tab clicks it as the mouse does.
    list->child(TabStrip::Day)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked, QList<int>{TabStrip::Day});
}

} // namespace
