// SPDX-License-Identifier: GPL-3.0-or-later
// The counts of the days in the status line: the shown month or year, or the selected days, each
// category and the days with notes, following every write and every move of the views.
#include "tests/calendar/CalendarWindowFixture.h"

#include "calendar/NotesEditor.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"

#include <QLabel>
#include <QStatusBar>
#include <QTest>

using namespace Qt::StringLiterals;
using qm::calendar::frmCalendar;
using qm::calendar::TabStrip;

namespace qm::test
{

namespace
{

class DayCountsTest : public CalendarWindowFixture
{
protected:
    void SetUp() override
    {
        CalendarWindowFixture::SetUp();
        addMasterRows(path, {{u"2026-12-01"_s, u"Party"_s, u"Event"_s},
                             {u"2026-12-02"_s, QVariant(), u"Meeting"_s},
                             {u"2026-12-03"_s, u"Board"_s, u"Meeting"_s},
                             {u"2026-12-04"_s, u""_s, u"Vacation"_s}, // an emptied note
                             {u"2026-12-05"_s, QVariant(), u"Other"_s},
                             {u"2026-12-06"_s, u"Just a note"_s, QVariant()},
                             {u"2026-06-10"_s, u"Summer"_s, u"Event"_s},
                             {u"2026-11-29"_s, QVariant(), u"Event"_s}, // shown, not December's
                             {u"2025-12-31"_s, u"Last year"_s, u"Vacation"_s}});
    }

    static QString counts(frmCalendar* w)
    {
        auto* label = w->statusLine->findChild<QLabel*>(u"lblCounts"_s);
        return label ? label->text() : u"(no lblCounts)"_s;
    }
};

TEST_F(DayCountsTest, TheShownMonthYearOrSelectionIsCounted)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    const QString december =
        u"December 2026: Event 1 \u00B7 Meeting 2 \u00B7 Vacation 1 \u00B7 Other 1 \u00B7 Notes 3"_s;
    EXPECT_EQ(counts(w), december);

    clickTab(w, TabStrip::Year);
    EXPECT_EQ(counts(w),
              u"2026: Event 3 \u00B7 Meeting 2 \u00B7 Vacation 1 \u00B7 Other 1 \u00B7 Notes 4"_s);
    QTest::keyClick(w->SSYear1, Qt::Key_PageUp, Qt::ControlModifier); // a year back
    EXPECT_EQ(counts(w),
              u"2025: Event 0 \u00B7 Meeting 0 \u00B7 Vacation 1 \u00B7 Other 0 \u00B7 Notes 1"_s);

    clickTab(w, TabStrip::Month);
    QTest::keyClick(w->SSMonth1, Qt::Key_PageDown); // December 2025 to January 2026
    EXPECT_EQ(counts(w), u"January 2026: Event 0 \u00B7 Meeting 0 \u00B7 Vacation 0 \u00B7 "
                         u"Other 0 \u00B7 Notes 0"_s);
    w->SSMonth1->setCurrentDate(u"2026-12-01"_s);
    EXPECT_EQ(counts(w), december);

    // Several selected days: theirs; one selected day again: the month's.
    clickMonthDay(w, QDate(2026, 12, 1));
    clickMonthDay(w, QDate(2026, 12, 3), Qt::ControlModifier);
    clickMonthDay(w, QDate(2026, 12, 10), Qt::ControlModifier);
    EXPECT_EQ(counts(w), u"3 days selected: Event 1 \u00B7 Meeting 1 \u00B7 Vacation 0 \u00B7 "
                         u"Other 0 \u00B7 Notes 2"_s);
    clickMonthDay(w, QDate(2026, 12, 10), Qt::ControlModifier); // taken out again
    EXPECT_EQ(counts(w).left(16), u"2 days selected:"_s);
    clickMonthDay(w, QDate(2026, 12, 2));
    EXPECT_EQ(counts(w), december);

    // The Day tab tells the month of its day.
    clickTab(w, TabStrip::Day);
    EXPECT_EQ(counts(w), december);
}

TEST_F(DayCountsTest, CountsFollowMarkAsNotesAndOtherPrograms)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);

    // "Mark As" on three days, one of them without a category before.
    clickMonthDay(w, QDate(2026, 12, 1));
    clickMonthDay(w, QDate(2026, 12, 2), Qt::ControlModifier);
    clickMonthDay(w, QDate(2026, 12, 20), Qt::ControlModifier);
    clickOption(w, 3);
    EXPECT_EQ(counts(w), u"December 2026: Event 0 \u00B7 Meeting 1 \u00B7 Vacation 4 \u00B7 "
                         u"Other 1 \u00B7 Notes 3"_s);
    clickOption(w, 0); // None, on the day left selected
    EXPECT_EQ(counts(w), u"December 2026: Event 0 \u00B7 Meeting 1 \u00B7 Vacation 3 \u00B7 "
                         u"Other 1 \u00B7 Notes 3"_s);

    // A note stored, and one emptied.
    clickMonthDay(w, QDate(2026, 12, 21));
    typeNote(w, u"Plumber"_s);
    pressEnter(w);
    EXPECT_TRUE(counts(w).endsWith(u"Notes 4"_s)) << counts(w).toStdString();
    clickMonthDay(w, QDate(2026, 12, 6));
    typeNote(w, QString());
    w->Text1->selectAll();
    QTest::keyClick(w->Text1, Qt::Key_Delete);
    pressEnter(w);
    EXPECT_TRUE(counts(w).endsWith(u"Notes 3"_s)) << counts(w).toStdString();

    // Another program's writes, at the next activation.
    addMasterRows(path, {{u"2026-12-24"_s, u"Eve"_s, u"Other"_s}});
    w->Form_Activate();
    EXPECT_EQ(counts(w), u"December 2026: Event 0 \u00B7 Meeting 1 \u00B7 Vacation 3 \u00B7 "
                         u"Other 2 \u00B7 Notes 4"_s);
    EXPECT_TRUE(platform.messages().isEmpty());
}

} // namespace
} // namespace qm::test
