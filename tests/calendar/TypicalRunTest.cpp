// SPDX-License-Identifier: GPL-3.0-or-later
// A user's run from the month view on: a note, two days marked together, the window closed, the
// file opened again.
#include "tests/calendar/CalendarWindowFixture.h"

#include "calendar/MarkAsGroup.h"
#include "calendar/NotesEditor.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/DateText.h"

#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using qm::calendar::frmCalendar;
using qm::calendar::TabStrip;

namespace qm::test
{

namespace
{

class TypicalRunTest : public CalendarWindowFixture
{
};

// Enter stores the note on December 10. The Ctrl-click adds December 18 to the selection begun on
// the 17th, so option 3 marks both days at once and each shows green in both the month and the
// year view.
TEST_F(TypicalRunTest, NoteAndColoursComeBackWhenTheFileIsOpenedAgain)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, QDate(2026, 12, 10));
    typeNote(w, u"Dentist at nine"_s);
    pressEnter(w);

    clickMonthDay(w, QDate(2026, 12, 17));
    clickMonthDay(w, QDate(2026, 12, 18), Qt::ControlModifier);
    clickOption(w, 3);
    EXPECT_EQ(monthColour(w, u"2026-12-17"_s), QColor(0, 255, 0));
    EXPECT_EQ(yearColour(w, u"2026-12-18"_s), QColor(0, 255, 0));

    close(w);
    ASSERT_TRUE(QTest::qWaitFor([this] { return programEnded; }));
    // The fixture's programEnded flag confirms that the close ended the program. The reset drops
    // the loaded forms, so the open() below builds a new window that can learn the note and
    // colours only from the file.
    Forms::reset();

    w = open();
    ASSERT_NE(w, nullptr);
    for (const QString& day : {u"2026-12-17"_s, u"2026-12-18"_s}) {
        EXPECT_EQ(monthColour(w, day), QColor(0, 255, 0)) << day.toStdString();
        EXPECT_EQ(yearColour(w, day), QColor(0, 255, 0)) << day.toStdString();
    }
    // December 10 holds a note but no category, so the month view gives it no colour.
    EXPECT_EQ(monthColour(w, u"2026-12-10"_s), std::nullopt);
    clickMonthDay(w, QDate(2026, 12, 10));
    EXPECT_EQ(w->Text1->toPlainText(), u"Dentist at nine"_s);
    // Frame3D1 shows the category option of the clicked day: 0 for the day with only a note, 3 for
    // a day marked with option 3.
    EXPECT_EQ(w->Frame3D1->value(), 0);
    clickMonthDay(w, QDate(2026, 12, 18));
    EXPECT_EQ(w->Text1->toPlainText(), QString());
    EXPECT_EQ(w->Frame3D1->value(), 3);
}

// Counts the rows of Appoint through a read-only connection of its own, so the result reflects
// only what is already in the file. It returns -1 when the query yields no row.
int appointmentRows(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM Appoint", -1, &statement, nullptr);
    const int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

TEST_F(TypicalRunTest, ADoubleClickedDayOpensItsAppointmentBook)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    const QDate day(2026, 12, 10);
    QTest::mouseDClick(w->SSMonth1, Qt::LeftButton, Qt::NoModifier,
                       w->SSMonth1->dayRect(day).center());
    ASSERT_TRUE(w->isDayTab());
    EXPECT_TRUE(w->SSDay1->isVisible());
    EXPECT_FALSE(w->SSMonth1->isVisible());
    EXPECT_EQ(w->SSDay1->Caption(), datetext::longDate(day));

    // An appointment made in the day view is stored at once.
    w->SSDay1->Tasks().Add(u"09:00"_s, u"09:30"_s, u"Dentist"_s);
    // NewTask becoming 1 marks the appointment being edited as new. The edit's end then stores it,
    // and the separate connection's count shows the row is already in the file.
    Q_EMIT w->SSDay1->TaskEditBegin(0, 0);
    EXPECT_EQ(w->NewTask, 1);
    Q_EMIT w->SSDay1->TaskEditEnd(0, 0, 0, 1);
    EXPECT_EQ(appointmentRows(path), 1);

    // The year view's double-click leads there too.
    clickTab(w, TabStrip::Year);
    // The appointment added above is still listed after the year view's double-click, so the day
    // view shows the same day.
    QTest::mouseDClick(w->SSYear1, Qt::LeftButton, Qt::NoModifier,
                       w->SSYear1->dayRect(day).center());
    EXPECT_TRUE(w->isDayTab());
    EXPECT_EQ(w->SSDay1->Tasks().Count(), 1);
}

} // namespace

} // namespace qm::test
