// SPDX-License-Identifier: GPL-3.0-or-later
// Storing new, changed and deleted appointments of the day view.
#include "tests/dayview/DayViewFixture.h"

#include "store/Recordset.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace qm::test
{
namespace
{

using AppointmentStore = DayViewFixture;

AppointRow row(const char* date, const char* begin, const char* end, const char* desc,
               const char* key)
{
    return appointRow(QString::fromUtf8(date), QString::fromUtf8(begin), QString::fromUtf8(end),
                      QString::fromUtf8(desc), QString::fromUtf8(key));
}

// A task added to the view and handed to the unit as the view hands over a new one.
int addTask(DayViewHarness& h, const QString& begin, const QString& end, const QString& text,
            int cancel = 0, int changed = 1)
{
    widgets::TaskList& tasks = h.day->Tasks();
    tasks.Add(begin, end, text);
    const int index = tasks.Count() - 1;
    h.appointments->TaskEditBegin(index, 0);
    h.appointments->TaskEditEnd(index, 0, cancel, changed);
    return index;
}

// Task i changed as the view changes an existing one.
void changeTask(DayViewHarness& h, int i, const QString& begin, const QString& end,
                const QString& text)
{
    h.appointments->TaskEditBegin(i, 1);
    widgets::Task& task = h.day->Tasks().item(i);
    task.setBeginTime(begin);
    task.setEndTime(end);
    task.setText(text);
    h.appointments->TaskEditEnd(i, 0, 0, 1);
}

// What a user does in the day view, end to end: add by double-click and typing, change the
// text, move the appointment, delete it.
TEST_F(AppointmentStore, AddChangeMoveAndDeleteThroughTheDayView)
{
    DayViewHarness& h = openDay("1996-03-05");
    h.day->setTimeIndex(16);

    QTest::mouseDClick(h.day, Qt::LeftButton, {}, h.day->slotRect(18).center());
    ASSERT_TRUE(h.day->isEditing());
    QTest::keyClicks(h.day->editor(), u"Dentist"_s);
    QTest::keyClick(h.day->editor(), Qt::Key_Return);
    ASSERT_EQ(appointments(path),
              QList{row("1996-03-05", "09:00", "09:30", "Dentist", "2026-12-13 10:30:00")});
    EXPECT_EQ(h.day->Tasks().item(0).TagVariant(), QVariant(u"2026-12-13 10:30:00"_s));

    h.day->setCurrentTask(0);
    QTest::keyClick(h.day, Qt::Key_F2);
    ASSERT_TRUE(h.day->isEditing());
    QTest::keyClicks(h.day->editor(), u" Smith"_s);
    QTest::keyClick(h.day->editor(), Qt::Key_Return);
    QTest::keyClick(h.day, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(appointments(path),
              QList{row("1996-03-05", "09:30", "10:00", "Dentist Smith", "2026-12-13 10:30:00")});

    QTest::keyClick(h.day, Qt::Key_Delete);
    EXPECT_EQ(h.day->Tasks().Count(), 0);
    EXPECT_TRUE(appointments(path).isEmpty());
    EXPECT_TRUE(platform.messages().isEmpty());
}

TEST_F(AppointmentStore, NewAppointmentFillsItsRowAndGivesTheTaskItsKey)
{
    insert("1996-03-05", "08:00", "08:30", "Earlier", "1996-03-01 08:00:00");
    DayViewHarness& h = openDay("1996-03-05");
    const QString dayQuery = h.data2.RecordSource;
    platform.setNow(QDateTime(QDate(2026, 12, 13), QTime(10, 30, 15, 789)));

    const int t = addTask(h, u"09:00"_s, u"10:30"_s, u"Dentist"_s);

    EXPECT_EQ(appointments(path),
              QList({row("1996-03-05", "08:00", "08:30", "Earlier", "1996-03-01 08:00:00"),
                     row("1996-03-05", "09:00", "10:30", "Dentist", "2026-12-13 10:30:15")}));
    EXPECT_EQ(h.day->Tasks().item(t).TagVariant(), QVariant(u"2026-12-13 10:30:15"_s));
    EXPECT_EQ(h.newTask, 1);
    EXPECT_EQ(h.data2.RecordSource, dayQuery);
}

TEST_F(AppointmentStore, NewTaskEndedUnchangedStoresNothing)
{
    DayViewHarness& h = openDay("1996-03-05");

    const int t = addTask(h, u"09:00"_s, u"09:30"_s, QString(), 0, 0);

    EXPECT_TRUE(appointments(path).isEmpty());
    EXPECT_FALSE(h.day->Tasks().item(t).TagVariant().isValid());
    EXPECT_EQ(h.newTask, 1);
}

struct BeginCase {
    const char* name;
    int isExisting;
    int newTask;
};
void PrintTo(const BeginCase& c, std::ostream* out)
{
    *out << c.name;
}

class AppointmentEditBegin : public DayViewFixture, public ::testing::WithParamInterface<BeginCase>
{
};

TEST_P(AppointmentEditBegin, MarksWhetherTheTaskIsNew)
{
    DayViewHarness& h = openDay("1996-03-05");
    h.newTask = 7;
    h.appointments->TaskEditBegin(3, GetParam().isExisting);
    EXPECT_EQ(h.newTask, GetParam().newTask);
}

INSTANTIATE_TEST_SUITE_P(Flags, AppointmentEditBegin,
                         ::testing::Values(BeginCase{"New", 0, 1}, BeginCase{"Existing", 1, 0},
                                           BeginCase{"ExistingTrue", -1, 0}),
                         CaseName());

struct EndCase {
    const char* name;
    int cancel;
    int changed;
    bool stored;
    bool redrawn;
};
void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.name;
}

class AppointmentEditEnd : public DayViewFixture, public ::testing::WithParamInterface<EndCase>
{
};

// The changed flag alone decides whether a row is stored; the cancel flag -1 alone stops the
// redraw.
TEST_P(AppointmentEditEnd, StoresOnTheChangedFlagAndRedrawsUnlessCancelled)
{
    const EndCase& c = GetParam();
    DayViewHarness& h = openDay("1996-03-05");

    h.day->Tasks().Add(u"09:00"_s, u"09:30"_s, u"Dentist"_s);

    const int paints = h.paintsDuring([&] {
        h.appointments->TaskEditBegin(0, 0);
        h.appointments->TaskEditEnd(0, 0, c.cancel, c.changed);
    });

    EXPECT_EQ(appointments(path).size(), c.stored ? 1 : 0);
    EXPECT_EQ(paints > 0, c.redrawn) << paints << " paints";
}

INSTANTIATE_TEST_SUITE_P(Flags, AppointmentEditEnd,
                         ::testing::Values(EndCase{"ChangedAndShown", 0, 1, true, true},
                                           EndCase{"ChangedNoRedraw", -1, 1, true, false},
                                           EndCase{"UnchangedShown", 0, 0, false, true},
                                           EndCase{"UnchangedOtherCancelValue", 1, 0, false, true},
                                           EndCase{"UnchangedNoRedraw", -1, 0, false, false}),
                         CaseName());

TEST_F(AppointmentStore, ChangeWritesOnlyTheTimesAndTextOfItsOwnRow)
{
    insert("1996-03-05", "08:00", "08:30", "First", "1996-03-01 08:00:00");
    insertAppointment(path, {u"1996-03-05"_s, u"10:00"_s, u"11:00"_s, u"Second"_s, u"a picture"_s,
                             u"1996-03-01 08:00:01"_s});
    insert("1996-03-05", "12:00", "12:30", "Third", "1996-03-01 08:00:02");
    insert("1996-03-06", "10:00", "11:00", "Another day", "1996-03-01 08:00:03");
    DayViewHarness& h = openDay("1996-03-05");

    changeTask(h, 1, u"13:30"_s, u"15:00"_s, u"Second, later"_s);

    EXPECT_EQ(appointments(path),
              QList({row("1996-03-05", "08:00", "08:30", "First", "1996-03-01 08:00:00"),
                     AppointRow{u"1996-03-05"_s, u"13:30"_s, u"15:00"_s, u"Second, later"_s,
                                u"a picture"_s, u"1996-03-01 08:00:01"_s},
                     row("1996-03-05", "12:00", "12:30", "Third", "1996-03-01 08:00:02"),
                     row("1996-03-06", "10:00", "11:00", "Another day", "1996-03-01 08:00:03")}));
    EXPECT_EQ(h.data2.RecordSource, u"select * from appoint where date = #1996-03-05#"_s);
    EXPECT_EQ(h.day->Tasks().item(1).TagVariant(), QVariant(u"1996-03-01 08:00:01"_s));
}

// A change whose row is no longer there (or never was) changes no other row and is kept as an
// appointment of its own under a key nobody else holds.
TEST_F(AppointmentStore, ChangeWithoutItsRowIsStoredAsANewAppointment)
{
    insert("1996-03-05", "08:00", "08:30", "First", "1996-03-01 08:00:00");
    insert("1996-03-05", "10:00", "11:00", "Gone", "1996-03-01 08:00:01");
    DayViewHarness& h = openDay("1996-03-05");
    deleteAppointment(path, u"1996-03-01 08:00:01"_s);
    h.day->Tasks().Add(u"15:00"_s, u"16:00"_s, u"Never stored"_s);

    changeTask(h, 1, u"10:00"_s, u"11:30"_s, u"Gone, changed"_s);
    changeTask(h, 2, u"15:00"_s, u"16:30"_s, u"Never stored, changed"_s);

    EXPECT_EQ(appointments(path),
              QList({row("1996-03-05", "08:00", "08:30", "First", "1996-03-01 08:00:00"),
                     row("1996-03-05", "10:00", "11:30", "Gone, changed", "2026-12-13 10:30:00"),
                     row("1996-03-05", "15:00", "16:30", "Never stored, changed",
                         "2026-12-13 10:30:01")}));
    EXPECT_EQ(h.day->Tasks().item(1).TagVariant(), QVariant(u"2026-12-13 10:30:00"_s));
    EXPECT_EQ(h.day->Tasks().item(2).TagVariant(), QVariant(u"2026-12-13 10:30:01"_s));
    EXPECT_TRUE(platform.messages().isEmpty());
}

// The task deleted is the view's current one, whatever the notification says.
TEST_F(AppointmentStore, DeletionRemovesExactlyTheCurrentTasksRow)
{
    insert("1996-03-05", "08:00", "08:30", "First", "1996-03-01 08:00:00");
    insert("1996-03-05", "10:00", "11:00", "Second", "1996-03-01 08:00:01");
    insert("1996-03-05", "12:00", "12:30", "Third", "1996-03-01 08:00:02");
    DayViewHarness& h = openDay("1996-03-05");
    h.day->setCurrentTask(1);

    h.appointments->TaskDeleting(0, 0);

    EXPECT_EQ(appointments(path),
              QList({row("1996-03-05", "08:00", "08:30", "First", "1996-03-01 08:00:00"),
                     row("1996-03-05", "12:00", "12:30", "Third", "1996-03-01 08:00:02")}));
    EXPECT_EQ(h.data2.RecordSource,
              u"select * from appoint where [TagVariant] = #1996-03-01 08:00:01#"_s);
}

TEST_F(AppointmentStore, DeletingATaskWithoutARowDeletesNothing)
{
    insert("1996-03-05", "08:00", "08:30", "First", "1996-03-01 08:00:00");
    insert("1996-03-05", "10:00", "11:00", "Gone", "1996-03-01 08:00:01");
    DayViewHarness& h = openDay("1996-03-05");
    deleteAppointment(path, u"1996-03-01 08:00:01"_s);
    h.day->Tasks().Add(u"15:00"_s, u"16:00"_s, u"Never stored"_s);
    const QList<AppointRow> before = appointments(path);

    for (int task : {1, 2}) {
        h.day->setCurrentTask(task);
        h.appointments->TaskDeleting(task, 0);
    }

    EXPECT_EQ(appointments(path), before);
    EXPECT_TRUE(platform.messages().isEmpty());
}

// Keys name one row of the whole file: a second taken already, on this day or any other, moves
// the new key on, and each key finds exactly its own row.
TEST_F(AppointmentStore, AppointmentsStoredWithinOneSecondGetKeysOfTheirOwn)
{
    insert("2001-01-01", "08:00", "08:30", "Other day", "2026-12-13 10:30:01");
    DayViewHarness& h = openDay("1996-03-05");

    const int a = addTask(h, u"09:00"_s, u"09:30"_s, u"A"_s);
    const int b = addTask(h, u"10:00"_s, u"10:30"_s, u"B"_s);
    const int c = addTask(h, u"11:00"_s, u"11:30"_s, u"C"_s);

    EXPECT_EQ(h.day->Tasks().item(a).TagVariant(), QVariant(u"2026-12-13 10:30:00"_s));
    EXPECT_EQ(h.day->Tasks().item(b).TagVariant(), QVariant(u"2026-12-13 10:30:02"_s));
    EXPECT_EQ(h.day->Tasks().item(c).TagVariant(), QVariant(u"2026-12-13 10:30:03"_s));

    h.day->setCurrentTask(b);
    h.appointments->TaskDeleting(b, 0);
    changeTask(h, c, u"11:00"_s, u"12:00"_s, u"C, longer"_s);
    EXPECT_EQ(appointments(path),
              QList({row("2001-01-01", "08:00", "08:30", "Other day", "2026-12-13 10:30:01"),
                     row("1996-03-05", "09:00", "09:30", "A", "2026-12-13 10:30:00"),
                     row("1996-03-05", "11:00", "12:00", "C, longer", "2026-12-13 10:30:03")}));
}

// The view limits the text at input; should a longer one reach the store, the user is told and
// nothing half-written stays behind.
TEST_F(AppointmentStore, AnAppointmentTheFileRefusesIsReportedNotLostSilently)
{
    DayViewHarness& h = openDay("1996-03-05");

    const int t = addTask(h, u"09:00"_s, u"09:30"_s, QString(60, u'x'));

    EXPECT_TRUE(appointments(path).isEmpty());
    EXPECT_FALSE(h.day->Tasks().item(t).TagVariant().isValid());
    ASSERT_EQ(platform.messages().size(), 1);
    EXPECT_TRUE(platform.messages().first().startsWith(
        u"MsgBox 16 [Error Condition Detected] The appointment could not be stored."_s))
        << platform.messages().first().toStdString();
    EXPECT_FALSE(h.data2.recordset().editMode());

    addTask(h, u"10:00"_s, u"10:30"_s, u"Fits"_s);
    EXPECT_EQ(appointments(path),
              QList{row("1996-03-05", "10:00", "10:30", "Fits", "2026-12-13 10:30:00")});
}

} // namespace
} // namespace qm::test
