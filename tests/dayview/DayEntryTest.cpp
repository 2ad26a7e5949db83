// SPDX-License-Identifier: GPL-3.0-or-later
// Entering the Day tab and listing a day's appointments.
#include "tests/dayview/DayViewFixture.h"
#include "tests/support/Wait.h"

#include <QFile>
#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace qm::test
{
namespace
{

using DayEntry = DayViewFixture;

TEST_F(DayEntry, ShowsTheDayViewWithTheAppointmentsOfTheMonthViewsDay)
{
    insert("1996-03-05", "10:00", "11:00", "Dentist", "1996-03-01 08:00:00");
    insert("1996-03-06", "09:00", "09:30", "Another day", "1996-03-01 08:00:01");
    insert("1996-03-05", "14:00", "15:30", "Walk", "1996-03-01 08:00:02");
    DayViewHarness& h = openDay("1996-03-05");

    EXPECT_EQ(h.day->Caption(), u"Tuesday, March 5, 1996"_s);
    EXPECT_EQ(h.tab, DayViewHarness::Tab::Day);
    EXPECT_TRUE(h.day->isVisible());
    EXPECT_FALSE(h.month->isVisible());
    EXPECT_FALSE(h.year->isVisible());
    EXPECT_FALSE(h.frame3D1->isVisible());
    EXPECT_FALSE(h.label3->isVisible());
    qm::test::waitUntil([&] { return h.day->hasFocus(); });
    ASSERT_TRUE(h.day->hasFocus());

    EXPECT_EQ(h.taskLines(), QStringList({u"10:00-11:00 Dentist"_s, u"14:00-15:30 Walk"_s}));
    EXPECT_EQ(h.day->Tasks().item(0).TagVariant(), QVariant(u"1996-03-01 08:00:00"_s));
    EXPECT_EQ(h.day->Tasks().item(1).TagVariant(), QVariant(u"1996-03-01 08:00:02"_s));
    EXPECT_EQ(h.data2.RecordSource, u"select * from appoint where date = #1996-03-05#"_s);
    EXPECT_TRUE(platform.messages().isEmpty());
}

struct HandOverCase {
    const char* name;
    DayViewHarness::Tab from;
    const char* day;
    const char* caption;
    const char* task;
};
void PrintTo(const HandOverCase& c, std::ostream* out)
{
    *out << c.name;
}

class DayEntryHandOver : public DayViewFixture, public ::testing::WithParamInterface<HandOverCase>
{
};

// The day of the view that was showing becomes the day of both views, of the caption and of
// the list.
TEST_P(DayEntryHandOver, TakesTheDateOfTheViewThatWasShowing)
{
    const HandOverCase& c = GetParam();
    insert("1996-03-05", "10:00", "11:00", "March", "1996-03-01 08:00:00");
    insert("2001-07-04", "10:00", "11:00", "July", "1996-03-01 08:00:01");
    DayViewHarness& h = open();
    h.month->setCurrentDate(u"1996-03-05"_s);
    h.year->setCurrentDate(u"2001-07-04"_s);
    h.tab = c.from;

    h.appointments->enterDayTab();

    EXPECT_EQ(h.month->CurrentDate(), QString::fromUtf8(c.day));
    EXPECT_EQ(h.year->CurrentDate(), QString::fromUtf8(c.day));
    EXPECT_EQ(h.day->Caption(), QString::fromUtf8(c.caption));
    EXPECT_EQ(h.taskLines(), QStringList{u"10:00-11:00 "_s + QString::fromUtf8(c.task)});
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, DayEntryHandOver,
    ::testing::Values(HandOverCase{"FromMonth", DayViewHarness::Tab::Month, "1996-03-05",
                                   "Tuesday, March 5, 1996", "March"},
                      HandOverCase{"FromYear", DayViewHarness::Tab::Year, "2001-07-04",
                                   "Wednesday, July 4, 2001", "July"}),
    CaseName());

struct StartCase {
    const char* name;
    std::vector<const char*> begins; // in the order the rows were added
    int timeIndex;
    int currentTask;
};
void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.name;
}

class DayEntryStart : public DayViewFixture, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(DayEntryStart, MakesTheEarliestAppointmentCurrent)
{
    const StartCase& c = GetParam();
    int second = 0;
    for (const char* begin : c.begins) {
        const QString key = u"1996-03-01 08:00:%1"_s.arg(second++, 2, 10, QChar(u'0'));
        insertAppointment(path, appointRow(u"1996-03-05"_s, QString::fromUtf8(begin),
                                           QString::fromUtf8(begin), u"x"_s, key));
    }
    DayViewHarness& h = open();
    h.day->setTimeIndex(12); // somewhere else, to see that an empty day scrolls to 08:00
    h.month->setCurrentDate(u"1996-03-05"_s);

    h.appointments->enterDayTab();

    EXPECT_EQ(h.day->Tasks().Count(), int(c.begins.size()));
    EXPECT_EQ(h.day->TimeIndex(), c.timeIndex);
    EXPECT_EQ(h.day->CurrentTask(), c.currentTask);
    // Typing goes where the view shows: the earliest appointment, or the first slot shown.
    EXPECT_EQ(h.day->cursorSlot(), c.timeIndex);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, DayEntryStart,
    ::testing::Values(StartCase{"NoAppointmentsOpensOnTheWorkingDayAndSelectsNothing", {}, 16, -1},
                      StartCase{"OneAppointment", {"09:00"}, 18, 0},
                      StartCase{
                          "TieOfSlotsGoesToTheLowerTaskIndex", {"10:00", "08:00", "08:15"}, 16, 1},
                      StartCase{"EarliestAddedLast", {"10:00", "09:30", "07:00"}, 14, 2},
                      StartCase{"MidnightIsSlotZero", {"00:20", "00:00"}, 0, 0}),
    CaseName());

TEST_F(DayEntry, DayTabWhileTheDayTabIsCurrentChangesNothing)
{
    insert("1996-03-05", "10:00", "11:00", "Dentist", "1996-03-01 08:00:00");
    insert("1996-03-05", "12:00", "13:00", "Lunch", "1996-03-01 08:00:01");
    DayViewHarness& h = openDay("1996-03-05");
    h.day->setCurrentTask(1);
    insert("1996-03-05", "08:00", "09:00", "Added meanwhile", "1996-03-01 08:00:02");
    h.month->setCurrentDate(u"1996-03-06"_s);

    h.appointments->enterDayTab();

    EXPECT_EQ(h.day->Caption(), u"Tuesday, March 5, 1996"_s);
    EXPECT_EQ(h.day->Tasks().Count(), 2);
    EXPECT_EQ(h.day->CurrentTask(), 1);
}

TEST_F(DayEntry, DoubleClickOnADayOfTheMonthViewEntersThatDay)
{
    insert("1996-03-12", "10:00", "11:00", "Dentist", "1996-03-01 08:00:00");
    DayViewHarness& h = open();
    h.month->setCurrentDate(u"1996-03-05"_s);

    // A user's double-click presses first, which selects the day.
    const QPoint at = h.month->dayRect(QDate(1996, 3, 12)).center();
    QTest::mouseClick(h.month, Qt::LeftButton, {}, at);
    QTest::mouseDClick(h.month, Qt::LeftButton, {}, at);

    EXPECT_EQ(h.day->Caption(), u"Tuesday, March 12, 1996"_s);
    EXPECT_EQ(h.year->CurrentDate(), u"1996-03-12"_s);
    EXPECT_EQ(h.taskLines(), QStringList{u"10:00-11:00 Dentist"_s});
    EXPECT_TRUE(h.day->isVisible());
    EXPECT_FALSE(h.month->isVisible());
}

TEST_F(DayEntry, DoubleClickOnADayOfTheYearViewEntersThatDay)
{
    insert("2001-07-10", "10:00", "11:00", "Dentist", "1996-03-01 08:00:00");
    DayViewHarness& h = open();
    h.tab = DayViewHarness::Tab::Year;
    h.month->hide();
    h.year->show();
    h.year->setCurrentDate(u"2001-07-04"_s);

    const QPoint at = h.year->dayRect(QDate(2001, 7, 10)).center();
    QTest::mouseClick(h.year, Qt::LeftButton, {}, at);
    QTest::mouseDClick(h.year, Qt::LeftButton, {}, at);

    EXPECT_EQ(h.day->Caption(), u"Tuesday, July 10, 2001"_s);
    EXPECT_EQ(h.month->CurrentDate(), u"2001-07-10"_s);
    EXPECT_EQ(h.taskLines(), QStringList{u"10:00-11:00 Dentist"_s});
    EXPECT_FALSE(h.year->isVisible());
}

// The list belongs to the day the caption names, whatever day was last reported as selected, so
// an appointment added to it is still there when the day is opened again.
TEST_F(DayEntry, ListsTheCaptionsDayEvenWhenAnotherDayWasLastSelected)
{
    insert("1996-03-05", "10:00", "11:00", "Dentist", "1996-03-01 08:00:00");
    insert("1996-03-06", "09:00", "09:30", "Another day", "1996-03-01 08:00:01");
    DayViewHarness& h = open();
    h.month->setCurrentDate(u"1996-03-05"_s);
    h.selectedDate = u"1996-03-06"_s;

    h.appointments->enterDayTab();
    ASSERT_EQ(h.day->Caption(), u"Tuesday, March 5, 1996"_s);
    EXPECT_EQ(h.taskLines(), QStringList{u"10:00-11:00 Dentist"_s});

    h.appointments->TaskEditBegin(1, 0);
    h.day->Tasks().Add(u"12:00"_s, u"12:30"_s, u"Lunch"_s);
    h.appointments->TaskEditEnd(1, 0, 0, 1);
    h.tab = DayViewHarness::Tab::Month;
    h.appointments->enterDayTab();

    EXPECT_EQ(h.taskLines(), QStringList({u"10:00-11:00 Dentist"_s, u"12:00-12:30 Lunch"_s}));
}

TEST_F(DayEntry, NoDaySelectedYetListsTheCaptionsDay)
{
    insert("1996-03-05", "10:00", "11:00", "Dentist", "1996-03-01 08:00:00");
    DayViewHarness& h = open();
    h.month->setCurrentDate(u"1996-03-05"_s);
    h.selectedDate.clear();

    h.appointments->enterDayTab();

    EXPECT_EQ(h.taskLines(), QStringList{u"10:00-11:00 Dentist"_s});
    EXPECT_TRUE(platform.messages().isEmpty());
}

// Rows written by other programs may lack values; they show with empty texts and a row without
// a key still shows.
TEST_F(DayEntry, RowsWithoutValuesShowAsEmptyTexts)
{
    insert("1996-03-05", "", "", "", "1996-03-01 08:00:00");
    insert("1996-03-05", "10:00", "11:00", "No key", "");
    DayViewHarness& h = openDay("1996-03-05");

    EXPECT_EQ(h.taskLines(), QStringList({u"- "_s, u"10:00-11:00 No key"_s}));
    EXPECT_FALSE(h.day->Tasks().item(1).TagVariant().isValid());
    EXPECT_TRUE(platform.messages().isEmpty());
}

// A day that cannot be read (here another program took the table away) is reported, and the
// day view opens on an empty book instead of failing.
TEST_F(DayEntry, ADayThatCannotBeReadIsReportedAndShowsNoAppointments)
{
    insert("1996-03-05", "10:00", "11:00", "Dentist", "1996-03-01 08:00:00");
    DayViewHarness& h = open();
    h.month->setCurrentDate(u"1996-03-05"_s);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "ALTER TABLE Appoint RENAME TO Gone", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    h.appointments->enterDayTab();

    EXPECT_TRUE(h.day->isVisible());
    EXPECT_EQ(h.day->Tasks().Count(), 0);
    ASSERT_EQ(platform.messages().size(), 1);
    EXPECT_TRUE(platform.messages().first().startsWith(
        u"MsgBox 16 [Error Condition Detected] The appointments of this day could not be read."_s))
        << platform.messages().first().toStdString();
}

} // namespace
} // namespace qm::test
