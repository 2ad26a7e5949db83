// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of a day's note and of a "Mark As" click over several days, on a real file.
#include "tests/history/HistoryFixture.h"

using namespace Qt::StringLiterals;
using qm::history::StepEffect;

namespace
{

const QDate kDay(2026, 12, 10);

class DayStep : public qm::test::HistoryFixture
{
};

TEST_F(DayStep, NoteOnADayWithoutARowGoesAndComesBackWithItsRow)
{
    // The day has no Master row yet, so the note adds one; the undo text names the day in long
    // form.
    storeNote(kDay, u"Dentist at nine"_s);
    EXPECT_EQ(history->undoText(), u"Undo Note on Thursday, December 10, 2026"_s);

    const StepEffect undone = history->undo();
    // Undo removes the row the note added and reports an empty note for the day, with no category
    // effect.
    EXPECT_EQ(masterRows(), QStringList());
    ASSERT_EQ(undone.notes.size(), 1);
    EXPECT_EQ(undone.notes[0].day, kDay);
    EXPECT_EQ(undone.notes[0].text, QString());
    EXPECT_TRUE(undone.categories.isEmpty());
    EXPECT_EQ(history->redoText(), u"Redo Note on Thursday, December 10, 2026"_s);

    const StepEffect redone = history->redo();
    EXPECT_EQ(masterRows(), QStringList{u"2026-12-10|Dentist at nine|<null>"_s});
    ASSERT_EQ(redone.notes.size(), 1);
    EXPECT_EQ(redone.notes[0].text, u"Dentist at nine"_s);
}

TEST_F(DayStep, NoteChangedOnADayWithACategoryKeepsTheCategory)
{
    other().exec(u"INSERT INTO Master (Date, Notes, StyleSet) VALUES "
                 u"('2026-12-10', 'old note', 'Event')"_s);
    // Only Notes belongs to a note step, so undo and redo swap the note text and leave the
    // existing category untouched.
    storeNote(kDay, u"new note"_s);
    history->undo();
    EXPECT_EQ(masterRows(), QStringList{u"2026-12-10|old note|Event"_s});
    history->redo();
    EXPECT_EQ(masterRows(), QStringList{u"2026-12-10|new note|Event"_s});
}

TEST_F(DayStep, RowTheNoteAddedStaysWhenItGotACategoryMeanwhile)
{
    storeNote(kDay, u"party"_s);
    // The row was added by the note but now holds a category from elsewhere: undo sets Notes to
    // NULL and keeps the row instead of deleting it.
    other().exec(u"UPDATE Master SET StyleSet = 'Event'"_s);
    history->undo();
    EXPECT_EQ(masterRows(), QStringList{u"2026-12-10|<null>|Event"_s});
    history->redo();
    EXPECT_EQ(masterRows(), QStringList{u"2026-12-10|party|Event"_s});
}

TEST_F(DayStep, MarkAsOverSeveralDaysIsOneStep)
{
    // The 10th has no row yet, the 11th a note, the 12th a category of its own.
    other().exec(u"INSERT INTO Master (Date, Notes) VALUES ('2026-12-11', 'note')"_s);
    other().exec(u"INSERT INTO Master (Date, StyleSet) VALUES ('2026-12-12', 'Event')"_s);
    const QList<QDate> days{kDay, kDay.addDays(1), kDay.addDays(2)};
    // Category 3 is Vacation, as the undo text shows; the fixture keeps each day's prior StyleSet,
    // and no value for the day that had no row.
    markAs(3, days);
    // Rows are listed by rowid, so the first day, whose row the click created, comes last.
    const QStringList marked{u"2026-12-11|note|Vacation"_s, u"2026-12-12|<null>|Vacation"_s,
                             u"2026-12-10|<null>|Vacation"_s};
    ASSERT_EQ(masterRows(), marked);
    EXPECT_EQ(history->undoText(), u"Undo Mark As Vacation on 3 days"_s);

    const StepEffect undone = history->undo();
    // The row the click added is gone; the others hold again what they held.
    EXPECT_EQ(masterRows(),
              (QStringList{u"2026-12-11|note|<null>"_s, u"2026-12-12|<null>|Event"_s}));
    // One category effect per day: empty for the day without a row and for the day holding only a
    // note, Event for the third.
    ASSERT_EQ(undone.categories.size(), 3);
    QStringList styles;
    for (const StepEffect::Category& category : undone.categories)
        styles << category.day.toString(Qt::ISODate) + u'=' + category.style;
    // Sorted so the check does not depend on the order in which undo reports the days.
    styles.sort();
    EXPECT_EQ(styles, (QStringList{u"2026-12-10="_s, u"2026-12-11="_s, u"2026-12-12=Event"_s}));
    EXPECT_TRUE(undone.notes.isEmpty());

    EXPECT_EQ(history->redoText(), u"Redo Mark As Vacation on 3 days"_s);
    history->redo();
    EXPECT_EQ(masterRows(), marked);
}

TEST_F(DayStep, RowTheClickAddedStaysWhenItGotANoteMeanwhile)
{
    markAs(1, {kDay});
    EXPECT_EQ(history->undoText(), u"Undo Mark As Event on Thursday, December 10, 2026"_s);
    other().exec(u"UPDATE Master SET Notes = 'written elsewhere'"_s);
    history->undo();
    // The clicked row now carries a note written elsewhere, so undo only clears its StyleSet
    // instead of deleting it.
    EXPECT_EQ(masterRows(), QStringList{u"2026-12-10|written elsewhere|<null>"_s});
}

TEST_F(DayStep, MarkAsNoneIsUndoneToTheCategoriesTheDaysHad)
{
    other().exec(u"INSERT INTO Master (Date, StyleSet) VALUES ('2026-12-10', 'Meeting')"_s);
    other().exec(u"INSERT INTO Master (Date, StyleSet) VALUES ('2026-12-11', 'Other')"_s);
    // Category 0 is None; the third day has no row, so the click adds one, which undo removes and
    // redo adds again.
    markAs(0, {kDay, kDay.addDays(1), kDay.addDays(2)});
    EXPECT_EQ(history->undoText(), u"Undo Mark As None on 3 days"_s);
    history->undo();
    EXPECT_EQ(masterRows(),
              (QStringList{u"2026-12-10|<null>|Meeting"_s, u"2026-12-11|<null>|Other"_s}));
    history->redo();
    // None is stored as an empty StyleSet, not NULL.
    EXPECT_EQ(masterRows(), (QStringList{u"2026-12-10|<null>|"_s, u"2026-12-11|<null>|"_s,
                                         u"2026-12-12|<null>|"_s}));
}

} // namespace
