// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of text the month view writes into its cells (a note's first line, the first
// appointments by time) come from the file for the weeks shown, and follow the window's own
// writes, undo and redo, and other programs' writes at the next activation.
#include "tests/calendar/CalendarWindowFixture.h"
#include "tests/support/Wait.h"

#include "calendar/ContentArea.h"
#include "calendar/DayLines.h"
#include "calendar/EditHistory.h"
#include "calendar/NotesEditor.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

using namespace Qt::StringLiterals;
using qm::calendar::DayLines;
using qm::calendar::frmCalendar;
using qm::calendar::TabStrip;

namespace qm::test
{

namespace
{

class DayLinesTest : public CalendarWindowFixture
{
protected:
    static QStringList linesOf(frmCalendar* w, const QString& day)
    {
        return w->SSMonth1->dayLines().linesOf(QDate::fromString(day, Qt::ISODate));
    }
};

TEST_F(DayLinesTest, TheShownWeeksTellEachDaysNoteAndFirstAppointments)
{
    addMasterRows(path, {{u"2026-12-10"_s, u"\n  Plumber at ten  \nand the rest"_s, u"Event"_s},
                         {u"2026-12-11"_s, u"  \n\t"_s, QVariant()}, // blanks are no note
                         {u"2026-12-12"_s, QVariant(), u"Other"_s},
                         {u"2026-12-12"_s, u"second row"_s, QVariant()}, // the first row decides
                         {u"2027-01-05"_s, u"Shown in December's weeks"_s, QVariant()},
                         {u"2027-02-10"_s, u"Not shown yet"_s, QVariant()}});
    addAppointments(path, {u"2026-12-10 14:00 15:00 Dentist 2026-11-01 08:00:00"_s,
                           u"2026-12-10 09:00 09:15 Standup 2026-11-01 08:00:01"_s,
                           u"2026-12-11 08:00 09:00 Gym 2026-11-01 08:00:02"_s,
                           u"2027-02-10 08:00 09:00 Later 2026-11-01 08:00:03"_s});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);

    const struct {
        QString day;
        QStringList lines;
    } cases[] = {
        {u"2026-12-10"_s, {u"Plumber at ten"_s, u"09:00 Standup"_s, u"14:00 Dentist"_s}},
        {u"2026-12-11"_s, {u"08:00 Gym"_s}},
        {u"2026-12-12"_s, {}},
        {u"2027-01-05"_s, {u"Shown in December's weeks"_s}},
        {u"2027-02-10"_s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toStdString());
        EXPECT_EQ(linesOf(w, c.day), c.lines);
    }

    // Other weeks are read when the month view shows them, the same ones once.
    const int reads = w->lines().reads();
    w->SSMonth1->setCurrentDate(u"2027-02-01"_s);
    EXPECT_EQ(linesOf(w, u"2027-02-10"_s), (QStringList{u"Not shown yet"_s, u"08:00 Later"_s}));
    EXPECT_EQ(w->lines().reads(), reads + 1);
    w->SSMonth1->setCurrentDate(u"2027-02-20"_s);
    EXPECT_EQ(w->lines().reads(), reads + 1);
}

TEST_F(DayLinesTest, AStoredNoteChangesItsOwnLineWithoutReadingTheWeeksAgain)
{
    addMasterRows(path, {{u"2026-12-10"_s, u"Plumber"_s, u"Event"_s}});
    addAppointments(path, {u"2026-12-10 14:00 15:00 Dentist 2026-11-01 08:00:00"_s,
                           u"2026-12-10 09:00 09:15 Standup 2026-11-01 08:00:01"_s});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    const int reads = w->lines().reads();

    // A day with appointments keeps them below the note's new line; a day without a row gets
    // its first line.
    const struct {
        QDate day;
        QString typed;
    } cases[] = {{QDate(2026, 12, 10), u" at ten"_s}, {QDate(2026, 12, 14), u"Call Ana"_s}};
    for (const auto& c : cases) {
        clickMonthDay(w, c.day);
        typeNote(w, c.typed);
        pressEnter(w);
    }
    EXPECT_EQ(w->lines().reads(), reads);
    const QStringList tenth = linesOf(w, u"2026-12-10"_s);
    const QStringList fourteenth = linesOf(w, u"2026-12-14"_s);
    ASSERT_EQ(tenth.size(), 3);
    EXPECT_TRUE(tenth[0].startsWith(u"Plumber"_s) && tenth[0].contains(u"at ten"_s))
        << tenth[0].toStdString();
    EXPECT_EQ(tenth.mid(1), (QStringList{u"09:00 Standup"_s, u"14:00 Dentist"_s}));
    EXPECT_EQ(fourteenth, QStringList{u"Call Ana"_s});
    // What the file holds reads the same.
    w->lines().reload();
    EXPECT_EQ(linesOf(w, u"2026-12-10"_s), tenth);
    EXPECT_EQ(linesOf(w, u"2026-12-14"_s), fourteenth);
}

TEST(DayLines, ALineIsTheFirstLineWithTextAndTheBeginTime)
{
    EXPECT_EQ(DayLines::noteLine(u"\r\n \tCall   Ana\r\nabout the car"_s), u"Call Ana"_s);
    EXPECT_EQ(DayLines::noteLine(u" \n "_s), QString());
    EXPECT_EQ(DayLines::appointmentLine(QTime(9, 5, 30), u"Standup\nroom 4"_s), u"09:05 Standup"_s);
    EXPECT_EQ(DayLines::appointmentLine(std::nullopt, u"No time"_s), u"No time"_s);
    EXPECT_EQ(DayLines::appointmentLine(QTime(13, 0), QString()), u"13:00"_s);
}

TEST_F(DayLinesTest, TheLinesFollowWhatIsStoredUndoneAndWrittenElsewhere)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    const QDate day(2026, 12, 10);
    const QString dayText = u"2026-12-10"_s;

    clickMonthDay(w, day);
    typeNote(w, u"Plumber"_s);
    pressEnter(w);
    EXPECT_EQ(linesOf(w, dayText), QStringList{u"Plumber"_s});

    // An appointment added in the day view; its description changed.
    clickTab(w, TabStrip::Day);
    QTest::keyClick(w->SSDay1, Qt::Key_Down);
    QTest::keyClicks(w->SSDay1, u"Gym"_s);
    QTest::keyClick(w->SSDay1->editor(), Qt::Key_Return);
    const QStringList stored = appointmentsOf(path, dayText);
    ASSERT_EQ(stored.size(), 1);
    const QString begin = stored[0].section(u' ', 0, 0).left(5);
    EXPECT_EQ(linesOf(w, dayText), (QStringList{u"Plumber"_s, begin + u" Gym"_s}));

    // Undone, the appointment's line goes; redone, it comes back.
    w->editHistory().actUndo->trigger();
    EXPECT_EQ(linesOf(w, dayText), QStringList{u"Plumber"_s});
    w->editHistory().actRedo->trigger();
    EXPECT_EQ(linesOf(w, dayText), (QStringList{u"Plumber"_s, begin + u" Gym"_s}));

    // Another program's note (an import's too) shows at the next activation.
    clickTab(w, TabStrip::Month);
    addMasterRows(path, {{u"2026-12-20"_s, u"From elsewhere"_s, QVariant()}});
    EXPECT_TRUE(linesOf(w, u"2026-12-20"_s).isEmpty());
    w->Form_Activate();
    EXPECT_EQ(linesOf(w, u"2026-12-20"_s), QStringList{u"From elsewhere"_s});
    EXPECT_TRUE(platform.messages().isEmpty());
}

// The window at its designed size writes no line into the month; maximised it does.
TEST_F(DayLinesTest, TheMonthWritesLinesOnlyWhereTheWindowGivesItRoom)
{
    addMasterRows(path, {{u"2026-12-10"_s, u"Plumber at ten"_s, QVariant()}});
    addAppointments(path, {u"2026-12-10 09:00 09:15 Standup 2026-11-01 08:00:01"_s});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    const QDate day(2026, 12, 10);
    w->SSMonth1->repaint();
    EXPECT_TRUE(w->SSMonth1->shownLines().isEmpty());

    const QSize designed = w->contentArea()->designedSize();
    w->resize(designed * 2 +
              QSize(0, w->menuBar->sizeHint().height() + w->statusLine->sizeHint().height()));
    waitUntil([&] { return w->contentArea()->width() >= designed.width() * 2; });
    w->SSMonth1->repaint();
    QStringList shown;
    for (const auto& line : w->SSMonth1->shownLines())
        if (line.day == day)
            shown << line.text;
    EXPECT_EQ(shown, (QStringList{u"Plumber at ten"_s, u"09:00 Standup"_s}));
}

} // namespace

} // namespace qm::test
