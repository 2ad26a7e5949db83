// SPDX-License-Identifier: GPL-3.0-or-later
// Around the diary by keyboard and by the small buttons: today (btnToday, T), any date (Ctrl+G)
// and, in the day view, the day before and after. Each lands on the day as a click on it does:
// the day is selected, its note is shown, and what was typed before is stored first.
#include "tests/calendar/CalendarWindowFixture.h"
#include "tests/support/Wait.h"

#include "calendar/NotesEditor.h"
#include "calendar/frmGoToDate.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using qm::calendar::frmCalendar;
using qm::calendar::frmGoToDate;
using qm::calendar::TabStrip;

namespace qm::test
{

namespace
{

class GoToDayTest : public CalendarWindowFixture
{
protected:
    // Seeds the diary before each test: three days with notes, one of them with a style column,
    // and three appointments split over 5 and 6 March 1996, so the steps between days land on both
    // full and empty days.
    void SetUp() override
    {
        CalendarWindowFixture::SetUp();
        // Today (2026-12-13) and two days of March 1996 hold notes.
        addMasterRows(path, {{u"2026-12-13"_s, u"Dentist at 9"_s, QVariant()},
                             {u"1996-03-05"_s, u"Tuesday's note"_s, u"Event"_s},
                             {u"1996-03-06"_s, u"Wednesday's note"_s, QVariant()}});
        // Dentist is stored before Call, so the day view lists 10:00 ahead of 09:00; the
        // day-stepping test relies on this when it expects the earlier Call to be current at index
        // 1.
        addAppointments(path, {u"1996-03-05 10:00 11:00 Dentist 1996-03-01 08:00:00"_s,
                               u"1996-03-05 09:00 09:30 Call 1996-03-01 08:00:01"_s,
                               u"1996-03-06 14:00 15:00 Walk 1996-03-01 08:00:02"_s});
    }

    // Collects the month view's selection as date strings in its own order; an empty list means
    // nothing is selected.
    static QStringList selectedDays(frmCalendar* w)
    {
        QStringList days;
        for (int i = 0; i < w->SSMonth1->SelectedDays().Count(); ++i)
            days << w->SSMonth1->SelectedDays().item(i).Date();
        return days;
    }
    // Renders each listed appointment as begin time, a space and its text, for example "14:00
    // Walk", so whole day lists compare as string lists.
    static QStringList tasks(frmCalendar* w)
    {
        QStringList lines;
        for (int i = 0; i < w->SSDay1->Tasks().Count(); ++i)
            lines << w->SSDay1->Tasks().item(i).BeginTime() + u' ' +
                         w->SSDay1->Tasks().item(i).Text();
        return lines;
    }
    // Ctrl+G, then the dialog it opened.
    static frmGoToDate* pressCtrlG(frmCalendar* w)
    {
        // The shortcut is sent to whichever widget has the focus, as a real key press would be;
        // with nothing focused it goes to the window.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : w, Qt::Key_G, Qt::ControlModifier);
        // The dialog is looked up by object name under the window, so null means Ctrl+G opened
        // nothing there; every caller asserts on it.
        auto* dialog = w->findChild<frmGoToDate*>(u"frmGoToDate"_s);
        if (dialog)
            waitUntil([&] { return dialog->isVisible(); });
        return dialog;
    }
};

// Today is reached by the button and by T from a date far from it, in each view, and it must
// behave like a click on that day.
TEST_F(GoToDayTest, TodayComesBackFromAnywhereAndSelectsTheDayAsAClickDoes)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->btnToday, nullptr);

    // Month view: a typed note of another day is stored before today is shown.
    clickMonthDay(w, QDate(2026, 12, 1));
    w->SSMonth1->setCurrentDate(u"1996-03-05"_s);
    // The Ctrl-click makes 9 March, a day without a note, the day the typed text belongs to, which
    // is checked below once the Today button is pressed.
    clickMonthDay(w, QDate(1996, 3, 9), Qt::ControlModifier);
    typeNote(w, u"typed"_s);
    QTest::mouseClick(w->btnToday, Qt::LeftButton);
    EXPECT_EQ(w->SSMonth1->CurrentDate(), u"2026-12-13"_s);
    // However the selection was extended before, Today leaves just one selected day.
    EXPECT_EQ(selectedDays(w), QStringList{u"2026-12-13"_s});
    EXPECT_EQ(w->SelectedDate, u"2026-12-13"_s);
    EXPECT_EQ(w->Text1->toPlainText(), u"Dentist at 9"_s);
    // value(0) yields an empty row when the day has no Master row, so this fails unless the typed
    // note was written under 9 March.
    EXPECT_EQ(masterRowsOf(path, u"1996-03-09"_s).value(0).notes, QVariant(u"typed"_s));

    // T in the month view and in the year view.
    const struct {
        const char* view;
        int tab;
    } views[] = {{"month", TabStrip::Month}, {"year", TabStrip::Year}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.view);
        clickTab(w, v.tab);
        QWidget* view = v.tab == TabStrip::Month ? static_cast<QWidget*>(w->SSMonth1)
                                                 : static_cast<QWidget*>(w->SSYear1);
        // Each view is first moved to 2001, so T has to change the date rather than find it
        // already on today.
        if (v.tab == TabStrip::Month)
            w->SSMonth1->setCurrentDate(u"2001-07-04"_s);
        else
            w->SSYear1->setCurrentDate(u"2001-07-04"_s);
        // T is sent straight to the view, so clickTab must have handed it the focus.
        ASSERT_TRUE(view->hasFocus());
        QTest::keyClick(view, Qt::Key_T);
        EXPECT_EQ(v.tab == TabStrip::Month ? w->SSMonth1->CurrentDate() : w->SSYear1->CurrentDate(),
                  u"2026-12-13"_s);
        EXPECT_EQ(w->SelectedDate, u"2026-12-13"_s);
        EXPECT_EQ(w->Text1->toPlainText(), u"Dentist at 9"_s);
    }

    // The Day tab: today's appointments (none), at the start of the working day.
    w->SSYear1->setCurrentDate(u"1996-03-05"_s);
    clickTab(w, TabStrip::Day);
    ASSERT_EQ(tasks(w).size(), 2);
    QTest::mouseClick(w->btnToday, Qt::LeftButton);
    EXPECT_TRUE(w->isDayTab());
    EXPECT_EQ(w->SSDay1->Caption(), u"Sunday, December 13, 2026"_s);
    EXPECT_EQ(tasks(w), QStringList());
    EXPECT_EQ(w->SSDay1->TimeIndex(), 16);
    // None of these steps may raise a message box.
    EXPECT_TRUE(platform.messages().isEmpty());
}

TEST_F(GoToDayTest, CtrlGTakesTheShownViewToTheDateTyped)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // Any form the program reads; the shown view goes there and selects the day.
    const struct {
        const char* typed;
        int tab;
        const char* day;
    } cases[] = {
        {"1996-03-05", TabStrip::Month, "1996-03-05"},
        {"3/6/96", TabStrip::Month, "1996-03-06"},
        {" 12/25/2030 ", TabStrip::Year, "2030-12-25"},
        {"1996-03-06 09:30", TabStrip::Day, "1996-03-06"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        clickTab(w, c.tab);
        frmGoToDate* dialog = pressCtrlG(w);
        ASSERT_NE(dialog, nullptr);
        // The offered date is preselected, so text set next replaces it rather than adding to it.
        EXPECT_TRUE(dialog->txtDate->hasSelectedText()) << "typing replaces the date offered";
        dialog->txtDate->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(dialog->txtDate, Qt::Key_Return);
        // The closed dialog is deleted later; flushing pending deferred deletions lets the next
        // line see it gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(w->findChild<frmGoToDate*>(), nullptr);
        const QString day = QString::fromLatin1(c.day);
        // In the day view the month view's date is checked, since both follow the chosen day.
        EXPECT_EQ(c.tab == TabStrip::Year ? w->SSYear1->CurrentDate() : w->SSMonth1->CurrentDate(),
                  day);
        EXPECT_EQ(w->SelectedDate, day);
        // The typed 09:30 is dropped; the day view shows all of 6 March, whose only appointment is
        // the Walk.
        if (c.tab == TabStrip::Day) {
            EXPECT_EQ(w->SSDay1->Caption(), u"Wednesday, March 6, 1996"_s);
            EXPECT_EQ(tasks(w), QStringList{u"14:00 Walk"_s});
        }
    }
    EXPECT_TRUE(platform.messages().isEmpty());
}

TEST_F(GoToDayTest, ADateThatCannotBeShownIsToldAndStaysToBeCorrected)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    w->SSMonth1->setCurrentDate(u"2001-07-04"_s);
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"next tuesday", "MsgBox 0 [Go to Date] \"next tuesday\" is not a date. Type a date such "
                         "as 2026-12-13 or 12/13/2026."},
        {"", "MsgBox 0 [Go to Date] \"\" is not a date. Type a date such as 2026-12-13 or "
             "12/13/2026."},
        {"12/31/1989", "MsgBox 0 [Go to Date] Sunday, December 31, 1989 lies outside the "
                       "calendar, which runs from Monday, January 1, 1990 to Friday, December "
                       "31, 2100."},
        {"2101-01-01", "MsgBox 0 [Go to Date] Saturday, January 1, 2101 lies outside the "
                       "calendar, which runs from Monday, January 1, 1990 to Friday, December "
                       "31, 2100."},
    };
    // One dialog serves every case, because each error leaves it open with the typed text kept.
    frmGoToDate* dialog = pressCtrlG(w);
    ASSERT_NE(dialog, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The log is cleared so that each case's message list holds only the box for its own text.
        platform.clearLog();
        dialog->txtDate->setText(QString::fromLatin1(c.typed));
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        EXPECT_EQ(platform.messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->txtDate->text(), QString::fromLatin1(c.typed));
    }
    // A long text pasted in is quoted by its beginning only.
    platform.clearLog();
    // For a 5000-character text the message quotes only the first 79 characters, followed by an
    // ellipsis.
    dialog->txtDate->setText(QString(5000, u'9'));
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_EQ(platform.messages(),
              QStringList{u"MsgBox 0 [Go to Date] \""_s + QString(79, u'9') +
                          u"…\" is not a date. Type a date such as 2026-12-13 or 12/13/2026."_s});
    // Cancel leaves everything as it was.
    QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    // Cancel does not move the month view from the date set before the dialog opened.
    EXPECT_EQ(w->SSMonth1->CurrentDate(), u"2001-07-04"_s);
}

TEST_F(GoToDayTest, TheDayViewStepsToTheDayBeforeAndAfter)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    w->SSMonth1->setCurrentDate(u"1996-03-05"_s);
    clickTab(w, TabStrip::Day);
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    ASSERT_EQ(tasks(w), (QStringList{u"10:00 Dentist"_s, u"09:00 Call"_s}));
    auto* next = w->SSDay1->findChild<QToolButton*>(u"btnNextDay"_s);
    auto* previous = w->SSDay1->findChild<QToolButton*>(u"btnPrevDay"_s);
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);

    // An appointment being typed is stored under its own day before the next day shows; so is
    // the note typed for it.
    typeNote(w, u" and more"_s);
    w->SSDay1->setFocus();
    // With no current task, End followed by typing starts a new appointment, which is later stored
    // from 23:30 to 23:59.
    w->SSDay1->setCurrentTask(-1);
    QTest::keyClick(w->SSDay1, Qt::Key_End);
    QTest::keyClicks(w->SSDay1, u"Late"_s);
    ASSERT_TRUE(w->SSDay1->isEditing());
    // Alt+Right goes to the open editor, so the step to the next day has to store both the
    // unfinished appointment and the note first.
    QTest::keyClick(w->SSDay1->editor(), Qt::Key_Right, Qt::AltModifier);

    EXPECT_EQ(appointmentsOf(path, u"1996-03-05"_s).last(), u"23:30 23:59 Late"_s);
    EXPECT_EQ(masterRowsOf(path, u"1996-03-05"_s).value(0).notes,
              QVariant(u"Tuesday's note and more"_s));
    EXPECT_EQ(w->SSDay1->Caption(), u"Wednesday, March 6, 1996"_s);
    EXPECT_EQ(tasks(w), QStringList{u"14:00 Walk"_s});
    EXPECT_EQ(w->SSDay1->CurrentTask(), 0);
    EXPECT_EQ(w->SSDay1->TimeIndex(), 28);
    EXPECT_EQ(w->SSMonth1->CurrentDate(), u"1996-03-06"_s);
    EXPECT_EQ(w->SSYear1->CurrentDate(), u"1996-03-06"_s);
    EXPECT_EQ(w->SelectedDate, u"1996-03-06"_s);
    EXPECT_EQ(w->Text1->toPlainText(), u"Wednesday's note"_s);
    EXPECT_TRUE(w->isDayTab());

    // Back by the button, then on to an empty day by Alt+Right.
    QTest::mouseClick(previous, Qt::LeftButton);
    EXPECT_EQ(w->SSDay1->Caption(), u"Tuesday, March 5, 1996"_s);
    // Back on Tuesday the list also holds the appointment stored by the step away.
    EXPECT_EQ(tasks(w).size(), 3);
    EXPECT_EQ(w->SSDay1->CurrentTask(), 1) << "the earliest is current";
    // Two steps from 5 March reach 7 March, a day with neither appointments nor a note.
    QTest::keyClick(w->SSDay1, Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(w->SSDay1, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(w->SSDay1->Caption(), u"Thursday, March 7, 1996"_s);
    EXPECT_EQ(tasks(w), QStringList());
    EXPECT_EQ(w->SSDay1->TimeIndex(), 16);
    EXPECT_EQ(w->Text1->toPlainText(), QString());

    // The last day of the calendar has no next day.
    w->goToDay(QDate(2100, 12, 31));
    // On the calendar's last day only the next-day button is disabled.
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(previous->isEnabled());
    // Alt+Right on the last day is ignored: the date stays and no message box appears.
    QTest::keyClick(w->SSDay1, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(w->SSMonth1->CurrentDate(), u"2100-12-31"_s);
    EXPECT_TRUE(platform.messages().isEmpty());
}

} // namespace

} // namespace qm::test
