// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of appointments added, changed and deleted, on a real file.
#include "tests/history/HistoryFixture.h"

using namespace Qt::StringLiterals;
using qm::history::StepEffect;

namespace
{

// kKey is the TagVariant value that finds the row and is independent of kDay, which is the row's
// Date.
const QDate kDay(2026, 12, 10);
const QString kKey = u"2026-12-01 08:15:42"_s;

class AppointmentStep : public qm::test::HistoryFixture
{
};

TEST_F(AppointmentStep, NewAppointmentIsDeletedByItsKeyAndComesBack)
{
    addAppointment(kKey, kDay, u"09:00"_s, u"09:30"_s, u"Dentist"_s);
    const QStringList added = appointRows();
    // Rows read "rowid|Date|BeginTime|EndTime|Desc|Picture|TagVariant" with <null> for a NULL
    // field; the first row of an empty table gets number 1.
    ASSERT_EQ(added, QStringList{u"1|2026-12-10|09:00|09:30|Dentist|<null>|2026-12-01 08:15:42"_s});
    EXPECT_EQ(history->undoText(), u"Undo New Appointment"_s);

    // Undo of an addition deletes the row found by its key and reports that appointment's key and
    // day with exists false.
    const StepEffect undone = history->undo();
    EXPECT_EQ(appointRows(), QStringList());
    ASSERT_EQ(undone.appointments.size(), 1);
    EXPECT_EQ(undone.appointments[0].key, kKey);
    EXPECT_EQ(undone.appointments[0].day, kDay);
    EXPECT_FALSE(undone.appointments[0].exists);

    const StepEffect redone = history->redo();
    // Redo writes the row back under the same number, so the rows compare equal to those right
    // after the add, rowid included.
    EXPECT_EQ(appointRows(), added);
    ASSERT_EQ(redone.appointments.size(), 1);
    const StepEffect::Appointment& now = redone.appointments[0];
    EXPECT_TRUE(now.exists);
    EXPECT_EQ(QStringList({now.key, now.beginTime, now.endTime, now.desc}),
              QStringList({kKey, u"09:00"_s, u"09:30"_s, u"Dentist"_s}));
}

TEST_F(AppointmentStep, ChangeOfTimesAndTextIsUndoneAndRedone)
{
    addAppointment(kKey, kDay, u"09:00"_s, u"09:30"_s, u"Dentist"_s);
    changeAppointment(kKey, u"10:00"_s, u"11:00"_s, u"Dentist, then lunch"_s);
    const QStringList changed = appointRows();
    EXPECT_EQ(history->undoText(), u"Undo Appointment Change"_s);

    // Undo restores the times and text taken before the change, and the add is again the step on
    // top of the stack.
    const StepEffect undone = history->undo();
    EXPECT_EQ(appointRows(),
              QStringList{u"1|2026-12-10|09:00|09:30|Dentist|<null>|2026-12-01 08:15:42"_s});
    ASSERT_EQ(undone.appointments.size(), 1);
    EXPECT_EQ(undone.appointments[0].beginTime, u"09:00"_s);
    EXPECT_EQ(undone.appointments[0].desc, u"Dentist"_s);
    EXPECT_EQ(history->undoText(), u"Undo New Appointment"_s);

    history->redo();
    EXPECT_EQ(appointRows(), changed);
}

TEST_F(AppointmentStep, DeletedAppointmentComesBackWithItsKeyFieldsAndPlace)
{
    // Three appointments of the day; the middle one carries a picture another program gave it.
    addAppointment(u"2026-12-01 08:00:00"_s, kDay, u"08:00"_s, u"08:30"_s, u"Breakfast"_s);
    // An empty end time goes through timeValue as a null value, and the undone deletion must
    // report it as an empty end time again.
    addAppointment(kKey, kDay, u"09:00"_s, QString(), u"Dentist"_s);
    addAppointment(u"2026-12-01 08:20:00"_s, kDay, u"12:00"_s, u"13:00"_s, u"Lunch"_s);
    // The fixture never writes Picture, so getting it back shows that undo of a deletion restores
    // fields the step itself did not write.
    other().exec(u"UPDATE Appoint SET Picture = 'tooth.bmp' WHERE Desc = 'Dentist'"_s);
    const QStringList before = appointRows();

    deleteAppointment(kKey);
    ASSERT_EQ(appointRows().size(), 2);
    EXPECT_EQ(history->undoText(), u"Undo Appointment Deletion"_s);

    const StepEffect undone = history->undo();
    // The comparison includes rowid: the middle row returns between the others under its old
    // number 2, picture and all.
    EXPECT_EQ(appointRows(), before);
    ASSERT_EQ(undone.appointments.size(), 1);
    EXPECT_TRUE(undone.appointments[0].exists);
    EXPECT_EQ(undone.appointments[0].endTime, QString());

    history->redo();
    // Redo deletes that same row again, leaving the first and third.
    EXPECT_EQ(appointRows(), (QStringList{before[0], before[2]}));
}

// Rows may share a key (files of other tools hold such rows): the step of one of them leaves the
// other alone, and brought back under a new number, since another row took its old one, the row
// is still the one its redo deletes.
TEST_F(AppointmentStep, DeletedRowSharingItsKeyComesBackBesideTheOtherAndGoesAgain)
{
    // Both rows carry kKey, numbered 1 (Dentist) and 2 (Lunch).
    other().exec(u"INSERT INTO Appoint (Date, BeginTime, Desc, TagVariant) VALUES "
                 u"('2026-12-10', '09:00', 'Dentist', '2026-12-01 08:15:42'), "
                 u"('2026-12-10', '11:00', 'Lunch', '2026-12-01 08:15:42')"_s);
    const QStringList both = appointRows();
    ASSERT_EQ(both.size(), 2);

    // Passing row 2 picks the Lunch row; by key alone the fixture would take the first row of the
    // key.
    deleteAppointment(kKey, 2);
    EXPECT_EQ(appointRows(), QStringList{both[0]});
    // With only row 1 left, the new row from the other connection takes number 2, the deleted
    // row's old number.
    other().exec(u"INSERT INTO Appoint (Date, Desc, TagVariant) VALUES "
                 u"('2026-12-11', 'Elsewhere', '2026-12-02 10:00:00')"_s);
    const QString elsewhere = u"2|2026-12-11|<null>|<null>|Elsewhere|<null>|2026-12-02 10:00:00"_s;
    ASSERT_EQ(appointRows(), (QStringList{both[0], elsewhere}));

    const StepEffect undone = history->undo();
    // Number 2 is taken, so Lunch comes back as row 3: the expected line is its old line with the
    // leading digit swapped.
    const QString lunchAgain = u"3"_s + both[1].mid(1);
    EXPECT_EQ(appointRows(), (QStringList{both[0], elsewhere, lunchAgain}));
    ASSERT_EQ(undone.appointments.size(), 1);
    // The effect reports row 3, and the redo that follows must delete row 3, not the row now at 2.
    EXPECT_EQ(undone.appointments[0].row, 3);
    EXPECT_EQ(undone.appointments[0].desc, u"Lunch"_s);

    history->redo();
    EXPECT_EQ(appointRows(), (QStringList{both[0], elsewhere}));
    history->undo();
    EXPECT_EQ(appointRows(), (QStringList{both[0], elsewhere, lunchAgain}));
}

TEST_F(AppointmentStep, UndoOfAChangeKeepsWhatAnotherProgramChangedInOtherFields)
{
    addAppointment(kKey, kDay, u"09:00"_s, u"09:30"_s, u"Dentist"_s);
    changeAppointment(kKey, u"10:00"_s, u"10:30"_s, u"Dentist"_s);
    // The change moved only the times; undo puts back 09:00 to 09:30 and keeps the description and
    // picture written meanwhile by the other connection.
    other().exec(u"UPDATE Appoint SET Desc = 'Dentist (Dr. Ames)', Picture = 'tooth.bmp'"_s);
    history->undo();
    EXPECT_EQ(appointRows(), QStringList{u"1|2026-12-10|09:00|09:30|Dentist (Dr. Ames)|tooth.bmp|"
                                         u"2026-12-01 08:15:42"_s});
}

TEST_F(AppointmentStep, ChangeThatWroteTheSameValuesIsNotAStep)
{
    addAppointment(kKey, kDay, u"09:00"_s, u"09:30"_s, u"Dentist"_s);
    // A change writing the values the row already holds adds no step, so only the add remains.
    changeAppointment(kKey, u"09:00"_s, u"09:30"_s, u"Dentist"_s);
    EXPECT_EQ(history->undoCount(), 1);
    EXPECT_EQ(history->undoText(), u"Undo New Appointment"_s);
}

} // namespace
