// SPDX-License-Identifier: GPL-3.0-or-later
// What each day holds, marked in the month and year views: a note, and how many appointments.
// The marks come from the file, follow the window's own writes at once and other programs'
// writes at the next activation.
#include "tests/calendar/CalendarWindowFixture.h"
#include "tests/support/Wait.h"

#include "calendar/DayCategories.h"
#include "calendar/DayMarks.h"
#include "calendar/NotesEditor.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using qm::calendar::frmCalendar;
using qm::calendar::TabStrip;
using qm::widgets::DayMark;

namespace qm::widgets
{

inline void PrintTo(const DayMark& mark, std::ostream* out)
{
    *out << "{note " << mark.note << ", appointments " << mark.appointments << "}";
}

} // namespace qm::widgets

namespace qm::test
{

namespace
{

class DayMarksTest : public CalendarWindowFixture
{
protected:
    // The mark of a day as both views hold it; a difference between the two fails the test.
    static DayMark markOf(frmCalendar* w, QDate day)
    {
        const DayMark month = w->SSMonth1->dayMarks().markOf(day);
        EXPECT_EQ(month, w->SSYear1->dayMarks().markOf(day)) << day.toString().toStdString();
        return month;
    }
};

TEST_F(DayMarksTest, EachDayIsMarkedWithWhatTheFileHolds)
{
    addMasterRows(path, {{u"2026-12-01"_s, u"A note"_s, u"Event"_s},
                         {u"2026-12-02"_s, u""_s, u"Meeting"_s},    // an emptied note
                         {u"2026-12-03"_s, QVariant(), u"Other"_s}, // a category alone
                         {u"2026-12-04"_s, u""_s, QVariant()},      // the first row decides
                         {u"2026-12-04"_s, u"second row"_s, QVariant()},
                         {u"2026-12-13"_s, u"Today's"_s, u"Vacation"_s},
                         {u"1996-03-05"_s, u"Long ago"_s, QVariant()}});
    addAppointments(path, {u"2026-12-02 09:00 10:00 One 2026-11-01 08:00:00"_s,
                           u"2026-12-13 09:00 10:00 One 2026-11-01 08:00:01"_s,
                           u"2026-12-13 11:00 12:00 Two 2026-11-01 08:00:02"_s,
                           u"2026-12-13 14:00 15:00 Three 2026-11-01 08:00:03"_s,
                           u"1996-03-05 09:00 10:00 Old 2026-11-01 08:00:04"_s});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);

    const struct {
        QDate day;
        DayMark mark;
    } cases[] = {
        {QDate(2026, 12, 1), {true, 0}},  {QDate(2026, 12, 2), {false, 1}},
        {QDate(2026, 12, 3), {false, 0}}, {QDate(2026, 12, 4), {false, 0}},
        {QDate(2026, 12, 13), {true, 3}}, {QDate(2026, 12, 14), {false, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(markOf(w, c.day), c.mark);
    }
    // Assistive tools hear it, the category too.
    const QPoint cell = w->SSMonth1->cellOfDay(QDate(2026, 12, 13));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w->SSMonth1)
                  ->tableInterface()
                  ->cellAt(cell.y(), cell.x())
                  ->text(QAccessible::Name),
              u"Sunday, December 13, 2026, today, Vacation, note, 3 appointments"_s);

    // Only the years shown are read; another comes when a view shows it.
    EXPECT_EQ(markOf(w, QDate(1996, 3, 5)), DayMark());
    clickTab(w, TabStrip::Year);
    w->SSYear1->setCurrentDate(u"1996-06-01"_s);
    EXPECT_EQ(markOf(w, QDate(1996, 3, 5)), (DayMark{true, 1}));
    const int yearsRead = w->marks().yearsRead();
    w->SSYear1->setCurrentDate(u"1996-07-01"_s);
    clickTab(w, TabStrip::Month);
    EXPECT_EQ(w->marks().yearsRead(), yearsRead) << "a year is read once";
}

TEST_F(DayMarksTest, TheWindowsOwnWritesAreMarkedAtOnce)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    const QDate day(2026, 12, 10);
    const int passes = w->categories().passes();

    clickMonthDay(w, day);
    typeNote(w, u"Plumber"_s);
    pressEnter(w);
    EXPECT_TRUE(markOf(w, day).note);
    w->Text1->selectAll();
    QTest::keyClick(w->Text1, Qt::Key_Delete);
    pressEnter(w);
    EXPECT_FALSE(markOf(w, day).note) << "an emptied note is no note";

    // Two appointments added in the day view, one deleted.
    clickTab(w, TabStrip::Day);
    for (const char* text : {"Gym", "Lunch"}) {
        QTest::keyClick(w->SSDay1, Qt::Key_Down);
        QTest::keyClicks(w->SSDay1, QString::fromLatin1(text));
        QTest::keyClick(w->SSDay1->editor(), Qt::Key_Return);
    }
    EXPECT_EQ(markOf(w, day).appointments, 2);
    QTest::keyClick(w->SSDay1, Qt::Key_Delete);
    EXPECT_EQ(markOf(w, day).appointments, 1);
    EXPECT_EQ(appointmentsOf(path, u"2026-12-10"_s).size(), 1);

    w->Form_Activate();
    EXPECT_EQ(w->categories().passes(), passes) << "no pass over the file for the own writes";
    EXPECT_TRUE(platform.messages().isEmpty());
}

TEST_F(DayMarksTest, AnotherProgramsWritesAreMarkedAtTheNextActivation)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    const QDate day(2026, 12, 20);
    addMasterRows(path, {{u"2026-12-20"_s, u"From elsewhere"_s, QVariant()}});
    addAppointments(path, {u"2026-12-20 09:00 10:00 Elsewhere 2026-11-01 08:00:00"_s});
    EXPECT_EQ(markOf(w, day), DayMark());
    w->Form_Activate();
    EXPECT_EQ(markOf(w, day), (DayMark{true, 1}));
}

} // namespace

} // namespace qm::test
