// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/TaskTextLimit.h"

#include "tests/calendar/widgets/ViewProbe.h"
#include "tests/support/ScriptedPlatform.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::widgets::SSDay;

namespace
{

// Fixture: an SSDay at its size hint in a 500x500 window, beside a QLineEdit that can take the
// focus away. The three task signals are written into probe as text lines, so each test compares
// the exact sequence of signals with probe.take().
class SSDayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(500, 500);
        view = new SSDay(&window);
        view->setObjectName(u"SSDay1"_s);
        view->setGeometry(QRect(QPoint(0, 0), view->sizeHint()));
        other = new QLineEdit(&window);
        other->setGeometry(400, 10, 80, 24);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The count is read inside the handler, so "Begin 3 0 count 4" shows that a new task is
        // already in the list when TaskEditBegin fires. In these tests the second argument is 1
        // for an existing task and 0 for a new one.
        QObject::connect(view, &SSDay::TaskEditBegin, &probe, [this](int task, int existing) {
            probe.add(u"Begin %1 %2 count %3"_s.arg(task).arg(existing).arg(view->Tasks().Count()));
        });
        QObject::connect(
            view, &SSDay::TaskEditEnd, &probe,
            [this](int task, int column, int cancel, int changed) {
                probe.add(u"End %1 %2 %3 %4"_s.arg(task).arg(column).arg(cancel).arg(changed));
            });
        // The current task, its text and the count are read inside the handler, which lets
        // DeleteTellsWhileTheTaskIsStillThere see the task before it is removed.
        QObject::connect(view, &SSDay::TaskDeleting, &probe, [this](int task, int reserved) {
            const auto& current = view->Tasks().item(view->CurrentTask());
            probe.add(u"Deleting %1 %2 current %3 %4 count %5"_s.arg(task)
                          .arg(reserved)
                          .arg(view->CurrentTask())
                          .arg(current.Text())
                          .arg(view->Tasks().Count()));
        });
        // The tests send their keys to view, so it starts with the focus.
        view->setFocus();
    }

    // Three appointments, as the calendar window loads them: not in time order.
    void loadDay()
    {
        // RemoveAll first, so every call starts from the same three tasks;
        // NewTaskLeftEmptyOrCancelledLeavesTheList calls this once per case.
        view->Tasks().RemoveAll();
        view->Tasks().Add(u"10:00"_s, u"11:00"_s, u"Dentist"_s);
        view->Tasks().Add(u"08:00"_s, u"08:30"_s, u"Breakfast"_s);
        view->Tasks().Add(u"14:00"_s, u"15:30"_s, u"Review"_s);
        // Scrolls 08:00 to the top and makes Breakfast, at index 1, current, which is the state
        // the key tests start from.
        view->setTimeIndex(view->IndexFromTime(u"08:00"_s));
        view->setCurrentTask(1);
        // Drops the signals raised while loading, so a test sees only those caused by its own
        // input.
        probe.take();
    }

    QPoint slotPoint(int slot) const
    {
        // slotRect is in view coordinates and is invalid for a slot scrolled out of view, so
        // callers scroll to the slot first, as with setTimeIndex(18) before slotPoint(18).
        const QRect r = view->slotRect(slot);
        return QPoint(r.right() - 20, r.center().y());
    }
    QPoint taskPoint(int index) const { return view->taskRect(index).center(); }
    // By TasksAppendInOrderAndKeepTheirTag, an index outside the list gives a blank task rather
    // than failing.
    const qm::widgets::Task& task(int i) { return view->Tasks().item(i); }

    qm::test::ScriptedPlatform platform;
    qm::test::ViewProbe probe;
    QWidget window;
    SSDay* view = nullptr;
    QLineEdit* other = nullptr;
};

// The view only asks for the step through dayStepRequested, with +1 or -1; it does not change its
// own day.
TEST_F(SSDayTest, AltArrowsAndTheButtonsAskForTheDayBeforeAndAfter)
{
    QObject::connect(view, &SSDay::dayStepRequested, &probe,
                     [this](int days) { probe.add(u"Step %1"_s.arg(days)); });
    loadDay();
    QTest::keyClick(view, Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
    QTest::mouseClick(view->findChild<QToolButton*>(u"btnNextDay"_s), Qt::LeftButton);
    QTest::mouseClick(view->findChild<QToolButton*>(u"btnPrevDay"_s), Qt::LeftButton);
    EXPECT_EQ(probe.take(), (QStringList{u"Step 1"_s, u"Step -1"_s, u"Step 1"_s, u"Step -1"_s}));
    // While a text is typed too; whoever shows the next day stores it first.
    QTest::keyClick(view, Qt::Key_F2);
    probe.take();
    // Alt+Right inside the open editor still asks for the step, and storing the typed text is left
    // to whoever shows the next day.
    QTest::keyClick(view->editor(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(probe.take(), QStringList{u"Step 1"_s});
    // A plain arrow is no step.
    QTest::keyClick(view->editor(), Qt::Key_Right);
    EXPECT_TRUE(probe.take().isEmpty());

    // With the second flag false, the next-day button turns disabled.
    view->setDayStepsEnabled(true, false);
    EXPECT_FALSE(view->findChild<QToolButton*>(u"btnNextDay"_s)->isEnabled());
}

TEST_F(SSDayTest, AContextMenuIsAskedForOnTheTaskUnderTheClickOrTheCursor)
{
    // Each entry holds the task index and the global point where the menu should open.
    QList<std::pair<int, QPoint>> asked;
    QObject::connect(view, &SSDay::taskMenuRequested, &probe, [&asked](int task, const QPoint& at) {
        asked.append({task, at});
    });
    loadDay();
    const auto menuEvent = [this](QContextMenuEvent::Reason reason, QPoint pos) {
        // The global position is mapped from pos, as a real click at that point would give.
        QContextMenuEvent event(reason, pos, view->mapToGlobal(pos));
        QApplication::sendEvent(view, &event);
    };
    // A right click on a task makes it current first.
    menuEvent(QContextMenuEvent::Mouse, taskPoint(2));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].first, 2);
    EXPECT_EQ(view->CurrentTask(), 2);
    // The Menu key: the current task, the menu on its box rather than where the pointer is.
    view->setCurrentTask(0);
    // For a Keyboard reason the position (1, 1) is not used; the test checks that the reported
    // point lies inside the current task's box.
    menuEvent(QContextMenuEvent::Keyboard, QPoint(1, 1));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].first, 0);
    // asked holds a global point, so it is mapped back to view coordinates before being compared
    // with taskRect.
    EXPECT_TRUE(view->taskRect(0).contains(view->mapFromGlobal(asked[1].second)));
    // Shift+F10 as the Menu key.
    view->setCurrentTask(1);
    QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[2].first, 1);
    EXPECT_TRUE(view->taskRect(1).contains(view->mapFromGlobal(asked[2].second)));
    // An empty slot.
    menuEvent(QContextMenuEvent::Mouse, slotPoint(view->IndexFromTime(u"12:00"_s)));
    ASSERT_EQ(asked.size(), 4);
    // -1 marks a request made where no task is.
    EXPECT_EQ(asked[3].first, -1);
}

TEST_F(SSDayTest, ABellAndARepeatMarkAreDrawnOnlyOnTheTasksThatHaveThem)
{
    loadDay();
    view->setCurrentTask(-1);
    // The marks sit at the right end of the first line, where a short text leaves the box empty.
    const auto inkAtRightEnd = [this](int index) {
        // grab renders the widget as it is now, so each call sees the result of the latest
        // Refresh.
        const QImage image = view->grab().toImage();
        const QRect box = view->taskRect(index);
        int dark = 0;
        // Scans 28 columns ending 4 pixels before the box's right edge, over the first line's
        // height less 3 pixels at the top and bottom, and counts pixels with a grey value under
        // 128 as ink.
        for (int x = box.right() - 32; x < box.right() - 4; ++x)
            for (int y = box.top() + 3;
                 y < box.top() + view->slotRect(view->TimeIndex()).height() - 3; ++y)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    EXPECT_EQ(inkAtRightEnd(0), 0);
    view->Tasks().item(0).setHasReminder(true);
    // The flags are set on the task item and Refresh redraws before the next grab.
    view->Refresh();
    const int bell = inkAtRightEnd(0);
    EXPECT_GT(bell, 10);
    view->Tasks().item(0).setRepeats(true);
    view->Refresh();
    // The repeat mark must add at least 10 more dark pixels beside the bell; Review, at index 2,
    // has neither flag and stays blank.
    EXPECT_GT(inkAtRightEnd(0), bell + 10);
    EXPECT_EQ(inkAtRightEnd(2), 0);
}

TEST_F(SSDayTest, TheCaptionBandTakesTheDaysCategory)
{
    view->setCaption(u"Thursday, December 10, 2026"_s);
    auto* next = view->findChild<QToolButton*>(u"btnNextDay"_s);
    // A point at mid-width, 3 pixels down, lies in the caption band.
    const QPoint inBand(view->width() / 2, 3);
    const QColor plainBand = view->palette().color(QPalette::Window);
    EXPECT_EQ(qm::test::pixelOf(*view, inBand), plainBand);

    // On a dark colour the band is written in white, buttons included; on a light one in black.
    for (const QColor colour : {QColor(0, 0, 160), QColor(255, 255, 0)}) {
        view->setCategory(u"Event"_s, colour);
        EXPECT_EQ(qm::test::pixelOf(*view, inBand), colour);
        // The ink follows the colour's lightness: dark blue (0, 0, 160) gets white text, yellow
        // (255, 255, 0) gets black.
        const QColor ink = colour.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
        EXPECT_EQ(next->palette().color(QPalette::ButtonText), ink);
        // The name stands at the right end of the band.
        const QImage picture = view->grab().toImage();
        // A 14x24 area at the band's right end; inkRect must find something there that is not the
        // band colour.
        const QRect nameArea(view->width() - 20, 0, 14, 24);
        EXPECT_FALSE(qm::test::inkRect(picture, nameArea, colour).isEmpty());
    }
    // An empty name and no colour bring back the window colour, and the caption text stays as set.
    view->setCategory(QString(), std::nullopt);
    EXPECT_EQ(qm::test::pixelOf(*view, inBand), plainBand);
    EXPECT_EQ(view->Caption(), u"Thursday, December 10, 2026"_s);
}

TEST_F(SSDayTest, ATallerViewGivesItsSlotsSomeMoreRoomWithinReason)
{
    // Slot height at the designed size, the reference for both checks.
    const int designed = view->slotRect(view->TimeIndex()).height();
    // A quarter more height must give taller slots, but even four times the height may give no
    // more than half as much again.
    view->resize(view->width(), view->height() * 5 / 4);
    EXPECT_GT(view->slotRect(view->TimeIndex()).height(), designed);
    view->resize(view->width(), view->height() * 4);
    EXPECT_LE(view->slotRect(view->TimeIndex()).height(), designed * 3 / 2);
}

TEST_F(SSDayTest, IndexFromTimeOrdersTheDayInHalfHours)
{
    struct Case {
        const char* text;
        int slot;
    };
    const Case cases[] = {
        {"00:00", 0},     {"00:29", 0},    {"00:30", 1},    {"09:30", 19},
        {"9:45 AM", 19},  {"1:00 PM", 26}, {"12:00 AM", 0}, {"23:30", 47},
        {"23:59:59", 47}, {"no time", 0},  {"", 0},
    };
    // The slot is hour * 2 plus 1 from minute 30 on: "09:30" gives 9 * 2 + 1 = 19, "1:00 PM" gives
    // 13 * 2 = 26, "12:00 AM" is midnight and gives 0; seconds are ignored, and unreadable or
    // empty text gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(view->IndexFromTime(QString::fromLatin1(c.text)), c.slot) << c.text;
    // Checks order across the half-hour and noon boundaries, not only the exact numbers.
    EXPECT_LT(view->IndexFromTime(u"08:00"_s), view->IndexFromTime(u"08:30"_s));
    EXPECT_LT(view->IndexFromTime(u"11:30 AM"_s), view->IndexFromTime(u"12:00 PM"_s));
}

TEST_F(SSDayTest, TasksAppendInOrderAndKeepTheirTag)
{
    auto& tasks = view->Tasks();
    // The task added before RemoveAll must not survive it, so the list starts empty.
    tasks.Add(u"9:30 AM"_s, u"10:00"_s, u"first"_s);
    tasks.RemoveAll();
    tasks.Add(u"9:30 AM"_s, u"10:00"_s, u"one"_s);
    tasks.Add(u"garbage"_s, u""_s, u"two"_s);
    ASSERT_EQ(tasks.Count(), 2);
    EXPECT_EQ(tasks.item(0).Text(), u"one"_s);
    // A readable time is stored in 24-hour form with two-digit hours, while an unreadable one is
    // kept as given and an empty end reads back as a null QString.
    EXPECT_EQ(tasks.item(0).BeginTime(), u"09:30"_s);
    EXPECT_EQ(tasks.item(1).BeginTime(), u"garbage"_s) << "an unreadable time goes back as it came";
    EXPECT_EQ(tasks.item(1).EndTime(), QString());

    const QVariant tags[] = {QVariant(QDateTime(QDate(1996, 3, 5), QTime(14, 3, 27))),
                             QVariant(u"key"_s), QVariant(42), QVariant()};
    // The tag must round-trip for a date-time, a string, an int and an invalid QVariant.
    for (const QVariant& tag : tags) {
        tasks.item(1).setTagVariant(tag);
        EXPECT_EQ(tasks.item(1).TagVariant(), tag);
    }
    // An index outside the list gives a blank task and changes nothing.
    tasks.item(5).setTagVariant(7);
    // Reading item(5) again still gives an empty tag, so the earlier set was not stored anywhere.
    EXPECT_EQ(tasks.item(5).TagVariant(), QVariant());
    EXPECT_EQ(tasks.Count(), 2);
}

TEST_F(SSDayTest, TimeIndexScrollsEverySlotIntoReach)
{
    // After the call slot 16 is the topmost shown slot: 15 is out of view, and 16 and 17 are
    // stacked without a gap.
    view->setTimeIndex(16);
    EXPECT_EQ(view->TimeIndex(), 16);
    EXPECT_EQ(view->slotRect(16).top(), view->slotRect(17).top() - view->slotRect(16).height());
    EXPECT_FALSE(view->slotRect(15).isValid());
    view->setTimeIndex(47);
    EXPECT_TRUE(view->slotRect(47).isValid());
    view->setTimeIndex(0);
    EXPECT_TRUE(view->slotRect(0).isValid());
    // Scrolling back to 0 takes the last slot out of view, so not all 48 slots fit at once.
    EXPECT_FALSE(view->slotRect(47).isValid());
}

TEST_F(SSDayTest, NewTaskByDoubleClickIsTypedAndStored)
{
    loadDay();
    // Slot 18 is 09:00; scrolling it to the top makes slotPoint(18) a point on screen.
    view->setTimeIndex(18);
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, slotPoint(18));
    // The new task is appended at index 3 and covers one half-hour slot, 09:00 to 09:30.
    EXPECT_EQ(probe.take(), QStringList{u"Begin 3 0 count 4"_s});
    ASSERT_TRUE(view->isEditing());
    EXPECT_EQ(task(3).BeginTime(), u"09:00"_s);
    EXPECT_EQ(task(3).EndTime(), u"09:30"_s);
    EXPECT_EQ(view->CurrentTask(), 3);
    QTest::keyClicks(view->editor(), u"Call Ann"_s);
    QTest::keyClick(view->editor(), Qt::Key_Return);
    // End arguments: task 3, column 0, not cancelled (0), changed (1).
    EXPECT_EQ(probe.take(), QStringList{u"End 3 0 0 1"_s});
    EXPECT_EQ(task(3).Text(), u"Call Ann"_s);
    EXPECT_FALSE(view->isEditing());
}

TEST_F(SSDayTest, NewTaskByTypingOnAnEmptySlot)
{
    loadDay();
    QTest::keyClick(view, Qt::Key_Down); // 08:30, empty
    // No task starts at 08:30, so there is no current task.
    EXPECT_EQ(view->CurrentTask(), -1);
    // Printable keys on an empty slot open the editor on a new task, and the first keys land in
    // it.
    QTest::keyClicks(view, u"Gym"_s);
    EXPECT_EQ(probe.take(), QStringList{u"Begin 3 0 count 4"_s});
    EXPECT_EQ(view->editor()->text(), u"Gym"_s);
    // Leaving the field commits.
    other->setFocus();
    EXPECT_EQ(probe.take(), QStringList{u"End 3 0 0 1"_s});
    EXPECT_EQ(task(3).Text(), u"Gym"_s);
    EXPECT_EQ(task(3).BeginTime(), u"08:30"_s);

    // A press on something that takes no focus (a picture switching the view away) commits too,
    // before that thing acts.
    QLabel picture(&window);
    // A QLabel takes no focus, so this press does not move the focus away from the editor.
    picture.setGeometry(400, 60, 40, 40);
    picture.show();
    // Set inside the TaskEditEnd handler, to see how many tasks exist when the press is handled.
    int countWhenPressed = -1;
    QObject::connect(view, &SSDay::TaskEditEnd, &picture,
                     [&](int, int, int, int) { countWhenPressed = view->Tasks().Count(); });
    // Down moves from 08:30 to the empty 09:00 slot.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClicks(view, u"Swim"_s);
    probe.take();
    QTest::mouseClick(&picture, Qt::LeftButton);
    EXPECT_EQ(probe.take(), QStringList{u"End 4 0 0 1"_s});
    // Five tasks: the three loaded, Gym and Swim, so Swim is already stored when the end is
    // reported.
    EXPECT_EQ(countWhenPressed, 5);
    EXPECT_EQ(task(4).Text(), u"Swim"_s);
}

TEST_F(SSDayTest, NewTaskLeftEmptyOrCancelledLeavesTheList)
{
    struct Case {
        const char* name;
        const char* typed;
        int key;
        const char* end;
    };
    // An empty Enter reports cancel 0 and changed 0; Escape reports cancel -1. Either way the new
    // task is dropped.
    const Case cases[] = {
        {"enter with nothing typed", "", Qt::Key_Return, "End 3 0 0 0"},
        {"escape after typing", "Lunch", Qt::Key_Escape, "End 3 0 -1 0"},
    };
    for (const Case& c : cases) {
        loadDay();
        QTest::keyClick(view, Qt::Key_Down);
        // Down reaches the empty 08:30 slot, and Return opens the editor on a new task there.
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClicks(view->editor(), QString::fromLatin1(c.typed));
        QTest::keyClick(view->editor(), Qt::Key(c.key));
        EXPECT_EQ(probe.take(), (QStringList{u"Begin 3 0 count 4"_s, QString::fromLatin1(c.end)}))
            << c.name;
        // Back to the three loaded tasks in both cases.
        EXPECT_EQ(view->Tasks().Count(), 3) << c.name;
        EXPECT_FALSE(view->isEditing()) << c.name;
    }
}

TEST_F(SSDayTest, ExistingTaskEditedCommittedOrCancelled)
{
    loadDay();
    // A double-click on Dentist edits the existing task, so the second argument is 1.
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, taskPoint(0));
    EXPECT_EQ(probe.take(), QStringList{u"Begin 0 1 count 3"_s});
    EXPECT_EQ(view->editor()->text(), u"Dentist"_s);
    QTest::keyClicks(view->editor(), u" at 10"_s);
    QTest::keyClick(view->editor(), Qt::Key_Escape);
    // Escape reports cancel -1, and the typed text is discarded.
    EXPECT_EQ(probe.take(), QStringList{u"End 0 0 -1 0"_s});
    EXPECT_EQ(task(0).Text(), u"Dentist"_s);

    // Enter on the current task edits it; Enter again without a change reports no change.
    view->setCurrentTask(0);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view->editor(), Qt::Key_Return);
    // Unchanged text gives changed 0 on Enter.
    EXPECT_EQ(probe.take(), (QStringList{u"Begin 0 1 count 3"_s, u"End 0 0 0 0"_s}));

    // Typing on a task adds to its text.
    QTest::keyClicks(view, u"!"_s);
    QTest::keyClick(view->editor(), Qt::Key_Enter);
    EXPECT_EQ(probe.take(), (QStringList{u"Begin 0 1 count 3"_s, u"End 0 0 0 1"_s}));
    EXPECT_EQ(task(0).Text(), u"Dentist!"_s);
    EXPECT_EQ(view->Tasks().Count(), 3);
}

TEST_F(SSDayTest, TimesChangeByKeyboardAndDrag)
{
    loadDay();
    view->setCurrentTask(0); // 10:00-11:00
    // Ctrl+Down moves the whole task half an hour later and keeps its length; it is reported as
    // one Begin/End pair with changed 1.
    QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(probe.take(), (QStringList{u"Begin 0 1 count 3"_s, u"End 0 0 0 1"_s}));
    EXPECT_EQ(task(0).BeginTime(), u"10:30"_s);
    EXPECT_EQ(task(0).EndTime(), u"11:30"_s);
    // Ctrl+Shift moves only the end: 11:30 becomes 11:00.
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(task(0).EndTime(), u"11:00"_s);
    // The end cannot come before the begin; nothing is reported for a refused change.
    probe.take();
    // The begin is 10:30, so another step would make the end 10:30. An end equal to the begin is
    // refused too.
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(probe.take().isEmpty());
    EXPECT_EQ(task(0).EndTime(), u"11:00"_s);

    // While the text is edited the times change within the same edit.
    QTest::keyClick(view, Qt::Key_F2);
    // Ctrl+Up in the editor moves 10:30-11:00 back to 10:00-10:30, and it is reported inside the
    // one open edit.
    QTest::keyClick(view->editor(), Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(view->editor(), Qt::Key_Return);
    EXPECT_EQ(probe.take(), (QStringList{u"Begin 0 1 count 3"_s, u"End 0 0 0 1"_s}));
    EXPECT_EQ(task(0).BeginTime(), u"10:00"_s);
    EXPECT_EQ(task(0).EndTime(), u"10:30"_s);

    // Dragging a task down two slots moves it as one edit.
    view->setTimeIndex(16);
    const QPoint from = taskPoint(0);
    const int slotHeight = view->slotRect(20).height();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    // The move carries the held left button, so the view treats it as a drag from the press.
    QMouseEvent move(QEvent::MouseMove, from + QPoint(0, 2 * slotHeight),
                     view->mapToGlobal(from + QPoint(0, 2 * slotHeight)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, 2 * slotHeight));
    EXPECT_EQ(probe.take(), (QStringList{u"Begin 0 1 count 3"_s, u"End 0 0 0 1"_s}));
    // Two slots of 30 minutes move 10:00-10:30 to 11:00-11:30.
    EXPECT_EQ(task(0).BeginTime(), u"11:00"_s);
    EXPECT_EQ(task(0).EndTime(), u"11:30"_s);
}

TEST_F(SSDayTest, LastSlotEndsTheDayAndFirstCannotMoveEarlier)
{
    view->setTimeIndex(47);
    // Slot 47 is 23:30; a new task there ends at 23:59 rather than running past midnight.
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, slotPoint(47));
    QTest::keyClicks(view->editor(), u"Late"_s);
    QTest::keyClick(view->editor(), Qt::Key_Return);
    EXPECT_EQ(task(0).BeginTime(), u"23:30"_s);
    EXPECT_EQ(task(0).EndTime(), u"23:59"_s);
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
    // One step earlier gives 23:00-23:30.
    EXPECT_EQ(task(0).BeginTime(), u"23:00"_s);
    EXPECT_EQ(task(0).EndTime(), u"23:30"_s);

    view->Tasks().Add(u"00:00"_s, u"00:30"_s, u"Early"_s);
    view->setCurrentTask(1);
    probe.take();
    // Early starts at 00:00, so Ctrl+Up is refused and nothing is reported.
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(probe.take().isEmpty());
}

TEST_F(SSDayTest, DeleteTellsWhileTheTaskIsStillThere)
{
    loadDay();
    QTest::keyClick(view, Qt::Key_Delete);
    // The handler sees Breakfast still current and the count still 3. Afterwards Review moves up
    // to index 1.
    EXPECT_EQ(probe.take(), QStringList{u"Deleting 1 0 current 1 Breakfast count 3"_s});
    ASSERT_EQ(view->Tasks().Count(), 2);
    EXPECT_EQ(task(1).Text(), u"Review"_s);
    // On an empty slot Delete does nothing.
    view->setTimeIndex(0);
    // Home goes to slot 0, which is empty.
    QTest::keyClick(view, Qt::Key_Home);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_TRUE(probe.take().isEmpty());
    EXPECT_EQ(view->Tasks().Count(), 2);
}

TEST_F(SSDayTest, TextIsLimitedAtInputButNeverCut)
{
    loadDay();
    view->setCurrentTask(0);
    QTest::keyClick(view, Qt::Key_F2);
    view->editor()->selectAll();
    // Clears the log so that only the beeps caused by typing are counted.
    platform.clearLog();
    // With the old text selected, 60 keys give 50 accepted and 10 refused, one beep each, matching
    // the "/50" counter below.
    QTest::keyClicks(view->editor(), QString(60, u'x'));
    // Each key past the limit is refused with a beep.
    EXPECT_EQ(platform.log(), QStringList(10, u"Beep"_s));
    QTest::keyClick(view->editor(), Qt::Key_Return);
    EXPECT_EQ(task(0).Text(), QString(SSDay::kMaxTextLength, u'x'));

    // Characters are counted as the file counts them: an emoji is one, and is never split.
    const QString emoji = u"\U0001F600"_s;
    QTest::keyClick(view, Qt::Key_F2);
    // kMaxTextLength - 1 letters leave room for one character; the emoji is two UTF-16 units but
    // counts as one, so it still fits.
    view->editor()->setText(QString(SSDay::kMaxTextLength - 1, u'a'));
    view->editor()->insert(emoji);
    EXPECT_EQ(view->editor()->text(), QString(SSDay::kMaxTextLength - 1, u'a') + emoji);
    platform.clearLog();
    // A second emoji would pass the limit and is refused with a single beep.
    view->editor()->insert(emoji);
    EXPECT_EQ(view->editor()->text(), QString(SSDay::kMaxTextLength - 1, u'a') + emoji);
    EXPECT_EQ(platform.log(), QStringList{u"Beep"_s});
    QTest::keyClick(view->editor(), Qt::Key_Return);
    EXPECT_EQ(task(0).Text(), QString(SSDay::kMaxTextLength - 1, u'a') + emoji);

    // A paste that would pass the limit is refused whole, and the field says why.
    QTest::keyClick(view, Qt::Key_F2);
    view->editor()->setText(u"Lunch"_s);
    platform.clearLog();
    // 5 letters plus 76 would make 81, above 50, so nothing of the paste goes in; the refusal
    // names 81 and the counter stays at 5/50.
    view->editor()->insert(QString(76, u'p'));
    EXPECT_EQ(view->editor()->text(), u"Lunch"_s);
    EXPECT_EQ(platform.log(), QStringList{u"Beep"_s});
    EXPECT_TRUE(view->textLimit()->refusal().contains(u"81"_s))
        << view->textLimit()->refusal().toStdString();
    EXPECT_EQ(view->textLimit()->counter()->text(), u"5/50"_s);
    QTest::keyClick(view->editor(), Qt::Key_Escape);

    const QString longText(70, u'y');
    // Text added directly is not limited. Opening the edit and pressing Return must store all 70
    // characters.
    view->Tasks().Add(u"16:00"_s, u"17:00"_s, longText);
    view->setCurrentTask(3);
    QTest::keyClick(view, Qt::Key_F2);
    QTest::keyClick(view->editor(), Qt::Key_Return);
    EXPECT_EQ(task(3).Text(), longText);
}

TEST_F(SSDayTest, LeavingTheViewDropsAnOpenEditSilently)
{
    loadDay();
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClicks(view, u"unsaved"_s);
    view->setCurrentTask(0);
    probe.take();
    // setResetView(-1) ends the open edit with no TaskEditEnd, drops the new task, clears the
    // current task and scrolls to slot 0.
    view->setResetView(-1);
    EXPECT_TRUE(probe.take().isEmpty());
    EXPECT_FALSE(view->isEditing());
    EXPECT_EQ(view->Tasks().Count(), 3);
    EXPECT_EQ(view->CurrentTask(), -1);
    EXPECT_EQ(view->TimeIndex(), 0);
    EXPECT_EQ(view->ResetView(), -1);

    // Hiding the focused view passes the focus on and leaves the current task alone.
    loadDay();
    view->setFocus();
    // Hiding the focused view moves the focus away, but the current task stays 1.
    view->hide();
    EXPECT_EQ(view->CurrentTask(), 1);
    EXPECT_FALSE(view->hasFocus());
    view->show();
    view->setFocus();

    // Emptying the list under an edit ends it without a word, too.
    loadDay();
    view->setCurrentTask(2);
    QTest::keyClick(view, Qt::Key_F2);
    probe.take();
    // RemoveAll under the open edit, then a focus change: the edit ends with no signal.
    view->Tasks().RemoveAll();
    other->setFocus();
    EXPECT_TRUE(probe.take().isEmpty());
    EXPECT_FALSE(view->isEditing());
}

TEST_F(SSDayTest, HandlersThatStoreAndRefreshAsTheWindowDoes)
{
    // The window stores a new task in TaskEditEnd: it tags it and redraws the view.
    QObject::connect(
        view, &SSDay::TaskEditEnd, &probe, [this](int t, int, int cancel, int changed) {
            // Tags only changed tasks, and redraws unless the edit was cancelled (-1).
            if (changed)
                view->Tasks().item(t).setTagVariant(QDateTime(QDate(1996, 3, 5), QTime(9, 0)));
            if (cancel != -1)
                view->Refresh();
        });
    // No tasks are loaded, so the typed text becomes task 0.
    QTest::keyClicks(view, u"Standup"_s);
    QTest::keyClick(view->editor(), Qt::Key_Return);
    ASSERT_EQ(view->Tasks().Count(), 1);
    EXPECT_EQ(task(0).TagVariant().toDateTime(), QDateTime(QDate(1996, 3, 5), QTime(9, 0)));
    // Tab goes from task to task in time order.
    view->Tasks().Add(u"06:00"_s, u"06:30"_s, u"Run"_s);
    view->setCurrentTask(1);
    // Run (06:00) is index 1. Shift+Tab reaches Standup and Tab comes back, so the order follows
    // the begin times, not the list order.
    QTest::keyClick(view, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(view->CurrentTask(), 0);
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(view->CurrentTask(), 1);
}

} // namespace
