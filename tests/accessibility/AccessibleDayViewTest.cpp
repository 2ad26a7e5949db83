// SPDX-License-Identifier: GPL-3.0-or-later
// The day view as assistive tools read it: a list of its appointments under the day's name.
#include "calendar/widgets/SSDay.h"

#include "tests/accessibility/AccessibleEvents.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::widgets::SSDay;

namespace
{

QString nameOf(QAccessibleInterface* iface)
{
    return iface ? iface->text(QAccessible::Name) : u"(none)"_s;
}

class AccessibleDayViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QAccessible::isActive());
        view = std::make_unique<SSDay>();
        view->resize(view->sizeHint());
        view->setCaption(u"Monday, December 14, 2026"_s);
        // Loaded as the calendar window loads them: not in the order of the day.
        view->Tasks().Add(u"10:00"_s, u"11:00"_s, u"Dentist"_s);
        view->Tasks().Add(u"09:00"_s, u"09:30"_s, u"Standup with team"_s);
        view->Tasks().Add(u"14:00"_s, u"15:30"_s, u"Review"_s);
        view->Tasks().item(0).setHasReminder(true);
        view->Tasks().item(0).setReminderText(u"15 minutes before"_s);
        view->Tasks().item(0).setDetails(u"Main Street 4\nBring the card"_s);
        view->Tasks().item(2).setRepeats(true);
        view->setTimeIndex(view->IndexFromTime(u"08:00"_s));
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        view->setFocus();
        view->setCurrentTask(1);
        iface = QAccessible::queryAccessibleInterface(view.get());
        ASSERT_NE(iface, nullptr);
        events.take();
    }

    // The view's appointment items, in the order a walk of its children meets them.
    QList<QAccessibleInterface*> items() const
    {
        QList<QAccessibleInterface*> found;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            if (child && child->role() == QAccessible::ListItem)
                found << child;
        }
        return found;
    }
    QStringList itemNames() const
    {
        QStringList names;
        for (QAccessibleInterface* item : items())
            names << nameOf(item);
        return names;
    }

    qm::test::AccessibleEvents events;
    std::unique_ptr<SSDay> view;
    QAccessibleInterface* iface = nullptr;
};

TEST_F(AccessibleDayViewTest, IsAListOfTheDaysAppointmentsInTheOrderOfTheDay)
{
    EXPECT_EQ(iface->role(), QAccessible::List);
    EXPECT_EQ(nameOf(iface), u"Day view, Monday, December 14, 2026"_s);
    EXPECT_EQ(itemNames(), (QStringList{u"09:00\u201309:30, Standup with team"_s,
                                        u"10:00\u201311:00, Dentist, reminder"_s,
                                        u"14:00\u201315:30, Review, repeats"_s}));
    const QList<QAccessibleInterface*> shown = items();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.at(1)->text(QAccessible::Description),
              u"Main Street 4 \u2014 Bring the card; Reminder: 15 minutes before"_s);
    // The current task is the focused and selected item; the others are neither.
    EXPECT_TRUE(shown.at(0)->state().focused);
    EXPECT_TRUE(shown.at(0)->state().selected);
    EXPECT_FALSE(shown.at(1)->state().focused);
    EXPECT_FALSE(shown.at(1)->state().selected);
    EXPECT_EQ(iface->focusChild(), shown.at(0));
    for (QAccessibleInterface* item : shown) {
        SCOPED_TRACE(nameOf(item).toStdString());
        EXPECT_EQ(item->parent(), iface);
        EXPECT_EQ(iface->child(iface->indexOfChild(item)), item);
        EXPECT_TRUE(item->state().focusable);
    }
    // Pointing at an appointment finds its item.
    const QPoint at = view->mapToGlobal(view->taskRect(2).center());
    EXPECT_EQ(iface->childAt(at.x(), at.y()), shown.at(2));
    EXPECT_EQ(shown.at(2)->rect(),
              QRect(view->mapToGlobal(view->taskRect(2).topLeft()), view->taskRect(2).size()));
    // The view carries no text of its own that a move would leave behind.
    EXPECT_TRUE(view->accessibleDescription().isEmpty());
}

TEST_F(AccessibleDayViewTest, EveryMoveToAnotherAppointmentFocusesItsItem)
{
    QTest::keyClick(view.get(), Qt::Key_Tab);
    EXPECT_EQ(events.take(u"Focus"_s), QStringList{u"10:00\u201311:00, Dentist, reminder"_s});
    EXPECT_EQ(iface->focusChild(), items().at(1));

    QTest::keyClick(view.get(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(events.take(u"Focus"_s), QStringList{u"09:00\u201309:30, Standup with team"_s});

    // A click on an appointment is a move too.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, view->taskRect(2).center());
    EXPECT_EQ(events.take(u"Focus"_s), QStringList{u"14:00\u201315:30, Review, repeats"_s});

    // Onto an empty slot: no item is focused, the view tells the slot's time as its value.
    view->setCurrentTask(2);
    events.take();
    QTest::keyClick(view.get(), Qt::Key_Down);
    QTest::keyClick(view.get(), Qt::Key_Down);
    QTest::keyClick(view.get(), Qt::Key_Down);
    const QStringList told = events.take();
    EXPECT_FALSE(told.join(u'\n').contains(u"Focus"_s)) << told.join(u'\n').toStdString();
    EXPECT_EQ(iface->text(QAccessible::Value), u"15:30"_s);
    EXPECT_EQ(iface->focusChild(), nullptr);
    // Up again onto the appointment: focused once.
    QTest::keyClick(view.get(), Qt::Key_Up);
    EXPECT_EQ(events.take(u"Focus"_s), QStringList{u"14:00\u201315:30, Review, repeats"_s});
    QTest::keyClick(view.get(), Qt::Key_Up);
    EXPECT_TRUE(events.take(u"Focus"_s).isEmpty());
}

TEST_F(AccessibleDayViewTest, TheEditorNamesTimeAndDayAndAStoredChangeIsTold)
{
    QTest::keyClick(view.get(), Qt::Key_F2);
    ASSERT_TRUE(view->isEditing());
    EXPECT_EQ(view->editor()->accessibleName(),
              u"Appointment at 09:00, Monday, December 14, 2026"_s);
    // Moving the appointment while it is edited renames the field.
    QTest::keyClick(view->editor(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(view->editor()->accessibleName(),
              u"Appointment at 09:30, Monday, December 14, 2026"_s);
    view->editor()->selectAll();
    QTest::keyClicks(view->editor(), u"Planning"_s);
    events.take();
    QTest::keyClick(view->editor(), Qt::Key_Return);
    EXPECT_TRUE(events.take(u"NameChanged"_s).contains(u"09:30\u201310:00, Planning"_s));
    EXPECT_TRUE(itemNames().contains(u"09:30\u201310:00, Planning"_s));
    EXPECT_TRUE(view->accessibleDescription().isEmpty());

    // A new appointment on an empty slot is named by the slot's time.
    view->setCursorSlot(view->IndexFromTime(u"12:00"_s));
    QTest::keyClick(view.get(), Qt::Key_Return);
    ASSERT_TRUE(view->isEditing());
    EXPECT_EQ(view->editor()->accessibleName(),
              u"Appointment at 12:00, Monday, December 14, 2026"_s);
    QTest::keyClick(view->editor(), Qt::Key_Escape);
}

TEST_F(AccessibleDayViewTest, RemovedAppointmentsTakeTheirItemsAlong)
{
    QAccessibleInterface* review = items().at(2);
    // Deleting the first task of the list moves the others up; their items follow.
    view->setCurrentTask(0);
    QTest::keyClick(view.get(), Qt::Key_Delete);
    EXPECT_EQ(itemNames(), (QStringList{u"09:00\u201309:30, Standup with team"_s,
                                        u"14:00\u201315:30, Review, repeats"_s}));
    EXPECT_EQ(items().at(1), review);
    view->setCurrentTask(1);
    EXPECT_TRUE(review->state().selected);

    view->setCaption(u"Tuesday, December 15, 2026"_s);
    view->Tasks().RemoveAll();
    EXPECT_TRUE(items().isEmpty());
    EXPECT_EQ(nameOf(iface), u"Day view, Tuesday, December 15, 2026"_s);
    EXPECT_TRUE(events.take(u"NameChanged"_s).contains(u"Day view, Tuesday, December 15, 2026"_s));
}

TEST_F(AccessibleDayViewTest, ActivatingAnItemMakesItTheCurrentAppointment)
{
    QAccessibleInterface* review = items().at(2);
    ASSERT_NE(review->actionInterface(), nullptr);
    review->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(view->CurrentTask(), 2);
    EXPECT_TRUE(review->state().focused);
}

} // namespace
