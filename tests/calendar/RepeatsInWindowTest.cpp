// SPDX-License-Identifier: GPL-3.0-or-later
// Appointments that repeat in the calendar window: "Repeat…" in the day view's menu and its
// window, the mark and the rule in words on each occurrence, "This One" or "All" when one of them
// is changed or deleted, and an undo of each.
#include "tests/calendar/CalendarWindowFixture.h"
#include "tests/support/Wait.h"

#include "calendar/DayViewMenu.h"
#include "calendar/EditHistory.h"
#include "calendar/frmRepeat.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "exchange/CalendarImport.h"
#include "repeats/AppointmentSeries.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace Qt::StringLiterals;
using qm::calendar::frmCalendar;
using qm::calendar::frmRepeat;
using qm::calendar::TabStrip;

namespace qm::test
{

namespace
{

const QDate kSunday(2026, 12, 13); // the fixture's today

// A click on a radio button or check box where its box is drawn.
void clickBox(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Acts on the Repeat window the caller opens next, then presses its OK (a failed check leaves
// through OK too, so that no window holds the test).
void inRepeatWindow(QObject* context, std::function<void(frmRepeat*)> act)
{
    QTimer::singleShot(0, context, [act] {
        waitUntil([] { return QApplication::activeModalWidget() != nullptr; });
        const QPointer<frmRepeat> dialog =
            qobject_cast<frmRepeat*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "The Repeat window was not shown.";
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        act(dialog.data());
        if (dialog && dialog->isVisible())
            QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
}

class RepeatsInWindow : public CalendarWindowFixture
{
protected:
    // The appointment of today, weekly on Sunday and Wednesday, made as the Repeat window does.
    void weeklyTea()
    {
        addAppointments(path, {u"2026-12-13 16:00 17:00 Tea 2026-12-01 08:00:00"_s});
        repeats::RepeatRule rule;
        rule.weekdays = {Qt::Sunday, Qt::Wednesday};
        repeats::SeriesOptions options;
        options.today = kSunday;
        repeats::AppointmentSeries(path, options).makeRepeat(u"2026-12-01 08:00:00"_s, rule);
    }

    frmCalendar* openOnDayTab()
    {
        frmCalendar* w = open();
        if (!w)
            return nullptr;
        clickTab(w, TabStrip::Day);
        w->SSDay1->setFocus();
        return w;
    }

    // Opens the day view's menu on the current task and picks "Repeat…".
    static void chooseRepeat(frmCalendar* w)
    {
        w->dayViewMenu().open(w->SSDay1->CurrentTask(), w->mapToGlobal(QPoint(10, 10)));
        QAction* repeat = w->dayViewMenu().menu()->findChild<QAction*>(u"mnuRepeat"_s);
        ASSERT_NE(repeat, nullptr);
        w->dayViewMenu().menu()->hide();
        repeat->trigger();
    }
};

TEST_F(RepeatsInWindow, RepeatWindowMakesASeriesThatShowsAndUndoes)
{
    addAppointments(path, {u"2026-12-13 16:00 17:00 Tea 2026-12-01 08:00:00"_s});
    frmCalendar* w = openOnDayTab();
    ASSERT_NE(w, nullptr);
    inRepeatWindow(w, [](frmRepeat* dialog) {
        EXPECT_TRUE(dialog->optNone->isChecked());
        EXPECT_FALSE(dialog->lblUnknownRule->isVisible());
        clickBox(dialog->optWeekly);
        // The appointment's own weekday is ticked; Wednesday joins it.
        EXPECT_TRUE(dialog->chkDays[6]->isChecked());
        EXPECT_TRUE(dialog->chkDays[2]->isEnabled());
        clickBox(dialog->chkDays[2]);
    });
    chooseRepeat(w);

    EXPECT_EQ(appointmentsOf(path, u"2026-12-16"_s), QStringList{u"16:00 17:00 Tea"_s});
    EXPECT_EQ(appointmentsOf(path, u"2027-06-13"_s), QStringList{u"16:00 17:00 Tea"_s});
    EXPECT_TRUE(appointmentsOf(path, u"2026-12-15"_s).isEmpty());
    // The occurrences are marked in the month view and in the day view, with the rule in words.
    EXPECT_GT(w->SSMonth1->dayMarks().markOf(QDate(2026, 12, 16)).appointments, 0);
    ASSERT_EQ(w->SSDay1->Tasks().Count(), 1);
    EXPECT_TRUE(w->SSDay1->Tasks().item(0).Repeats());
    EXPECT_TRUE(
        w->SSDay1->Tasks().item(0).Details().contains(u"Repeats weekly on Wednesday and Sunday"_s));
    EXPECT_EQ(w->editHistory().actUndo->text(), u"&Undo Repeat"_s);

    w->editHistory().undo();
    EXPECT_TRUE(appointmentsOf(path, u"2026-12-16"_s).isEmpty());
    EXPECT_EQ(appointmentsOf(path, u"2026-12-13"_s), QStringList{u"16:00 17:00 Tea"_s});
    ASSERT_EQ(w->SSDay1->Tasks().Count(), 1);
    EXPECT_FALSE(w->SSDay1->Tasks().item(0).Repeats());
    close(w);
}

TEST_F(RepeatsInWindow, ChangingOneOrAllAsksAndEachUndoes)
{
    weeklyTea();
    frmCalendar* w = openOnDayTab();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->SSDay1->Tasks().Count(), 1);
    EXPECT_TRUE(w->SSDay1->Tasks().item(0).Repeats());

    // This one: the row alone.
    platform.answers = {kAnswerThisOne};
    QTest::keyClick(w->SSDay1, Qt::Key_F2);
    QTest::keyClicks(w->SSDay1->editor(), u" party"_s);
    QTest::keyClick(w->SSDay1->editor(), Qt::Key_Return);
    EXPECT_TRUE(platform.messages().join(u'\n').contains(
        u"This appointment repeats. Change only this one, or all of them?"_s));
    EXPECT_EQ(appointmentsOf(path, u"2026-12-13"_s), QStringList{u"16:00 17:00 Tea party"_s});
    EXPECT_EQ(appointmentsOf(path, u"2026-12-16"_s), QStringList{u"16:00 17:00 Tea"_s});

    // All, from the next one: its text and an hour later, for every one left as it was.
    w->SSDay1->commitOpenEdit();
    w->goToDay(QDate(2026, 12, 16));
    ASSERT_EQ(w->SSDay1->Tasks().Count(), 1);
    platform.answers = {kAnswerAll};
    QTest::keyClick(w->SSDay1, Qt::Key_F2);
    QTest::keyClick(w->SSDay1->editor(), Qt::Key_End);
    QTest::keyClicks(w->SSDay1->editor(), u" time"_s);
    QTest::keyClick(w->SSDay1->editor(), Qt::Key_Return);
    waitUntil([&] {
        return appointmentsOf(path, u"2026-12-20"_s) == QStringList{u"16:00 17:00 Tea time"_s};
    });
    EXPECT_EQ(appointmentsOf(path, u"2026-12-20"_s), QStringList{u"16:00 17:00 Tea time"_s});
    EXPECT_EQ(appointmentsOf(path, u"2026-12-16"_s), QStringList{u"16:00 17:00 Tea time"_s});
    EXPECT_EQ(appointmentsOf(path, u"2026-12-13"_s), QStringList{u"16:00 17:00 Tea party"_s});
    EXPECT_EQ(w->editHistory().actUndo->text(), u"&Undo Change All"_s);

    w->editHistory().undo();
    EXPECT_EQ(appointmentsOf(path, u"2026-12-20"_s), QStringList{u"16:00 17:00 Tea"_s});
    EXPECT_EQ(appointmentsOf(path, u"2026-12-16"_s), QStringList{u"16:00 17:00 Tea"_s});
    EXPECT_EQ(appointmentsOf(path, u"2026-12-13"_s), QStringList{u"16:00 17:00 Tea party"_s});
    ASSERT_EQ(w->SSDay1->Tasks().Count(), 1);
    EXPECT_EQ(w->SSDay1->Tasks().item(0).Text(), u"Tea"_s);

    // Cancel leaves everything as it was.
    platform.answers = {kAnswerCancel};
    QTest::keyClick(w->SSDay1, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(appointmentsOf(path, u"2026-12-16"_s), QStringList{u"16:00 17:00 Tea"_s});

    // Delete all: every row of the series goes, the one changed on its own too; undo brings
    // them back.
    w->goToDay(QDate(2026, 12, 16));
    platform.answers = {kAnswerAll};
    QTest::keyClick(w->SSDay1, Qt::Key_Delete);
    EXPECT_TRUE(platform.messages().join(u'\n').contains(
        u"This appointment repeats. Delete only this one, or all of them?"_s));
    waitUntil([&] { return appointmentsOf(path, u"2026-12-20"_s).isEmpty(); });
    EXPECT_TRUE(appointmentsOf(path, u"2026-12-20"_s).isEmpty());
    EXPECT_TRUE(appointmentsOf(path, u"2026-12-13"_s).isEmpty());
    w->editHistory().undo();
    EXPECT_EQ(appointmentsOf(path, u"2026-12-20"_s), QStringList{u"16:00 17:00 Tea"_s});
    EXPECT_EQ(appointmentsOf(path, u"2026-12-13"_s), QStringList{u"16:00 17:00 Tea party"_s});
    close(w);
}

TEST_F(RepeatsInWindow, ARuleTheWindowCannotShowIsSaidAndKept)
{
    const QString ics = dir.file(u"other.ics"_s);
    QFile file(ics);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\n"
               "BEGIN:VEVENT\r\nUID:last-workday@elsewhere.example\r\n"
               "DTSTAMP:20260101T100000Z\r\nDTSTART:20261130T090000\r\n"
               "DTEND:20261130T100000\r\nSUMMARY:Payroll\r\n"
               "RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1\r\n"
               "END:VEVENT\r\nEND:VCALENDAR\r\n");
    file.close();
    exchange::ImportOptions options;
    options.today = kSunday;
    ASSERT_TRUE(exchange::importCalendar(path, ics, options).ok);
    const QStringList before = appointmentsOf(path, u"2026-12-31"_s);
    ASSERT_EQ(before, QStringList{u"09:00 10:00 Payroll"_s});

    frmCalendar* w = openOnDayTab();
    ASSERT_NE(w, nullptr);
    w->goToDay(QDate(2026, 12, 31));
    ASSERT_EQ(w->SSDay1->Tasks().Count(), 1);
    EXPECT_TRUE(w->SSDay1->Tasks().item(0).Repeats());
    inRepeatWindow(w, [](frmRepeat* dialog) {
        EXPECT_TRUE(dialog->lblUnknownRule->isVisible());
        EXPECT_FALSE(dialog->optNone->isChecked());
    });
    chooseRepeat(w);
    EXPECT_EQ(appointmentsOf(path, u"2027-01-29"_s), QStringList{u"09:00 10:00 Payroll"_s});
    EXPECT_FALSE(w->editHistory().actUndo->isEnabled());
    close(w);
}

} // namespace

} // namespace qm::test
