// SPDX-License-Identifier: GPL-3.0-or-later
// The undo and redo stacks of a window's session: order, menu texts, the redo steps a new step
// clears, the bound on the steps kept, and the signal the menu follows.
#include "tests/history/HistoryFixture.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace
{

const QDate kDay(2026, 12, 10);

class HistoryStacks : public qm::test::HistoryFixture
{
};

TEST_F(HistoryStacks, StepsOfEveryKindAreUndoneNewestFirstAndRedoneInTurn)
{
    EXPECT_FALSE(history->canUndo());
    EXPECT_EQ(history->undoText(), u"Undo"_s);
    EXPECT_EQ(history->redoText(), u"Redo"_s);
    EXPECT_TRUE(history->undo().isEmpty());

    storeNote(kDay, u"first"_s);
    markAs(4, {kDay});
    addAppointment(u"2026-12-01 08:15:42"_s, kDay, u"09:00"_s, QString(), u"Dentist"_s);
    storeNote(kDay, u"second"_s);
    const QStringList masterBefore = masterRows(), appointBefore = appointRows();

    QStringList undone;
    while (history->canUndo()) {
        undone << history->undoText();
        history->undo();
    }
    EXPECT_EQ(undone,
              (QStringList{u"Undo Note on Thursday, December 10, 2026"_s, u"Undo New Appointment"_s,
                           u"Undo Mark As Other on Thursday, December 10, 2026"_s,
                           u"Undo Note on Thursday, December 10, 2026"_s}));
    EXPECT_EQ(masterRows(), QStringList());
    EXPECT_EQ(appointRows(), QStringList());

    QStringList redone;
    while (history->canRedo()) {
        redone << history->redoText();
        history->redo();
    }
    EXPECT_EQ(redone.first(), u"Redo Note on Thursday, December 10, 2026"_s);
    EXPECT_EQ(redone.size(), 4);
    EXPECT_EQ(masterRows(), masterBefore);
    EXPECT_EQ(appointRows(), appointBefore);
}

TEST_F(HistoryStacks, NewStepClearsTheRedoSteps)
{
    storeNote(kDay, u"one"_s);
    storeNote(kDay, u"two"_s);
    history->undo();
    ASSERT_TRUE(history->canRedo());
    markAs(1, {kDay});
    EXPECT_FALSE(history->canRedo());
    EXPECT_EQ(history->redoText(), u"Redo"_s);
    EXPECT_EQ(history->undoCount(), 2);
}

TEST_F(HistoryStacks, OnlyTheNewestStepsAreKept)
{
    EXPECT_EQ(history->limit(), 100);
    history->setLimit(2);
    storeNote(kDay, u"one"_s);
    storeNote(kDay.addDays(1), u"two"_s);
    storeNote(kDay.addDays(2), u"three"_s);
    EXPECT_EQ(history->undoCount(), 2);
    history->undo();
    history->undo();
    EXPECT_FALSE(history->canUndo());
    // The oldest note is no longer a step: it stays.
    EXPECT_EQ(masterRows(), QStringList{u"2026-12-10|one|<null>"_s});
}

TEST_F(HistoryStacks, ChangedIsSignalledForEachStepTakenOrRecordedButNotForAWriteOfNoChange)
{
    QSignalSpy changed(history.get(), &qm::history::History::changed);
    storeNote(kDay, u"note"_s);
    EXPECT_EQ(changed.count(), 1);
    // The same text stored again and the category the day already has change nothing.
    storeNote(kDay, u"note"_s);
    markAs(0, {kDay});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(history->undoCount(), 1);
    history->undo();
    history->redo();
    history->clear();
    EXPECT_EQ(changed.count(), 4);
    EXPECT_FALSE(history->canUndo() || history->canRedo());
}

} // namespace
