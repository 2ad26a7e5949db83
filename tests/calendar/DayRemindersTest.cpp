// SPDX-License-Identifier: GPL-3.0-or-later
// An appointment's reminder chosen in the day view, from its context menu and by Ctrl+R: the
// task shows the bell, the file keeps the reminder as the appointment's alarm, an export writes
// it and the reminder schedule finds it; another program's alarms that do not remind stay; a
// diary without calendar items is left as it is until a reminder is chosen; the reminder for new
// appointments goes to new ones alone.
#include "tests/calendar/CalendarWindowFixture.h"

#include "calendar/DayReminders.h"
#include "calendar/DayViewMenu.h"
#include "calendar/EditHistory.h"
#include "calendar/widgets/SSDay.h"
#include "common/UserOptions.h"
#include "exchange/CalendarImport.h"
#include "exchange/DiaryFile.h"
#include "options/frmCustomReminder.h"
#include "options/frmOptions.h"
#include "reminders/ReminderSchedule.h"
#include "tests/exchange/CalendarFiles.h"
#include "tests/support/Wait.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using qm::calendar::frmCalendar;
using qm::calendar::TabStrip;

namespace qm::test
{

namespace
{

// The day every test of the first file works on: openOnDay shows it on the Day tab, and dueOnDay's
// window ends on it unless told otherwise.
const QDate kDay(2026, 12, 14);
const QString kDayText = u"2026-12-14"_s;
// Creation key of the "Dentist" appointment in the addAppointments lines; the first test expects
// the stored calendar item to point back to it through appointment_key.
const QString kOwnKey = u"2026-12-01 08:00:00"_s;
// UID the stored item of the kOwnKey appointment is expected to carry; its digits repeat that
// key's date and time, 2026-12-01 08:00:00 giving 20261201T080000.
const QString kOwnUid = u"appointment-20261201T080000@quillmere"_s;

// Returns the first column of the first row of the query, read as UTF-8, or an empty string when
// the statement cannot be prepared (for instance while the table does not exist yet) or yields no
// row.
QString firstText(const QString& path, const char* sql)
{
    QString text;
    sqlite3* db = nullptr;
    // Opened read-only, so checking the file can never change the user_version or the tables the
    // tests compare.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &select, nullptr) == SQLITE_OK &&
        sqlite3_step(select) == SQLITE_ROW)
        text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
    sqlite3_finalize(select);
    sqlite3_close(db);
    return text;
}

// The text of the item of the appointment with that UID, unfolded.
QString componentOf(const QString& path, const QString& uid)
{
    // The UID is spliced into the SQL text as it stands; the UIDs passed here are the constants of
    // this file.
    const QByteArray sql = "SELECT component FROM CalendarItems WHERE uid = '" + uid.toUtf8() + "'";
    // Removes the CRLF-plus-space sequences of iCalendar line folding, so a long TRIGGER or
    // DESCRIPTION line can be matched with contains() as one piece.
    return firstText(path, sql.constData()).replace(u"\r\n "_s, QString());
}

// The alarms of an exported event, each "ACTION TRIGGER".
QStringList exportedAlarms(const QString& diary, const QString& out, const QString& uid)
{
    // Exports the whole diary to out with UTC as the zone and reads it back with a parser other
    // than the program's own, so each check sees what another reader would see.
    exportStamped(diary, out, QTimeZone::utc());
    QStringList alarms;
    for (const QJsonObject& event : readWithIndependentParser(out)) {
        if (event[u"uid"_s].toString() != uid)
            continue;
        // Each inner entry holds a component name first and its properties second; each property
        // holds its name first and the value read here third.
        for (const QJsonValue& inner : event[u"inner"_s].toArray()) {
            if (inner[0].toString() != u"VALARM"_s)
                continue;
            QString action, trigger;
            for (const QJsonValue& property : inner[1].toArray()) {
                if (property[0].toString() == u"ACTION"_s)
                    action = property[2].toString();
                if (property[0].toString() == u"TRIGGER"_s)
                    trigger = property[2].toString();
            }
            // Each VALARM gives one entry, even when it lacks ACTION or TRIGGER. A 15-minute
            // display alarm, for example, gives "DISPLAY -PT15M".
            alarms << action + u' ' + trigger;
        }
    }
    return alarms;
}

// The reminders the schedule finds from the day before to the last day, each "due text".
QStringList dueOnDay(const QString& path, QDate last = kDay)
{
    // The window runs from 00:00 UTC of the day before kDay to 23:59 UTC of last. It starts a day
    // early so a "1 day before" reminder for 09:00 on the 14th, due at 09:00 on the 13th, is still
    // found.
    exchange::DiaryFile file(path, true);
    reminders::ReminderSchedule schedule(file, QTimeZone::utc());
    const QDateTime from(kDay.addDays(-1), QTime(0, 0), QTimeZone::utc());
    const QDateTime to(last, QTime(23, 59), QTimeZone::utc());
    QStringList due;
    for (const reminders::DueReminder& reminder : schedule.due(from, to).reminders)
        due << reminder.due.toString(u"yyyy-MM-dd HH:mm"_s) + u' ' + reminder.text;
    return due;
}

class DayRemindersTest : public CalendarWindowFixture
{
protected:
    // Clicks kDay in the month view, then switches to the Day tab; null when the window cannot be
    // opened, which each caller turns into a failed ASSERT.
    frmCalendar* openOnDay()
    {
        frmCalendar* w = open();
        if (!w)
            return nullptr;
        clickMonthDay(w, kDay);
        clickTab(w, TabStrip::Day);
        return w;
    }

    // Index of the first task whose text matches exactly, or -1 when none does; callers check it
    // with ASSERT_GE before using it as an index.
    static int taskOf(frmCalendar* w, const QString& text)
    {
        const widgets::TaskList& tasks = w->SSDay1->Tasks();
        for (int i = 0; i < tasks.Count(); ++i)
            if (tasks.item(i).Text() == text)
                return i;
        return -1;
    }

    // The "Reminder" submenu of the context menu, opened by a right click on the task.
    static QMenu* reminderMenu(frmCalendar* w, int task)
    {
        const QRect place = w->SSDay1->taskRect(task);
        // A negative task index aims the click near the bottom-left corner of the day view instead
        // of at a task rectangle.
        const QPoint at = task >= 0 ? place.center() : QPoint(5, w->SSDay1->height() - 5);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, w->SSDay1->mapToGlobal(at));
        // sendEvent delivers the right click at once, so the menu has been built for this task by
        // the time the next line runs.
        QApplication::sendEvent(w->SSDay1, &click);
        QMenu* menu = w->dayViewMenu().menu();
        // The menu is hidden straight away; only its submenu, found by object name, is used, and
        // null comes back when the menu has no such submenu.
        menu->hide();
        return menu->findChild<QMenu*>(u"mnuReminder"_s);
    }

    // Takes the first action whose text equals or starts with the given text. "Custom" therefore
    // matches both "Custom…" and "Custom (3 hours before)…". When none matches, a failure is
    // recorded and null is returned.
    static QAction* choice(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text || action->text().startsWith(text))
                return action;
        ADD_FAILURE() << "no choice " << text.toStdString();
        return nullptr;
    }

    // Text of the first checked action, or an empty string when nothing is checked.
    static QString checked(QMenu* menu)
    {
        for (QAction* action : menu->actions())
            if (action->isChecked())
                return action->text();
        return QString();
    }
};

TEST_F(DayRemindersTest, ChosenFromTheMenuIsKeptAsAnAlarmThatExportsAndSchedulesSee)
{
    // Two appointments whose keys are five seconds apart; only Dentist is given a reminder, and
    // Lunch must stay without one.
    addAppointments(path, {u"2026-12-14 09:00 10:00 Dentist "_s + kOwnKey,
                           u"2026-12-14 11:00 12:00 Lunch 2026-12-01 08:00:05"_s});
    // Recorded so the test can show that merely opening the menu writes nothing to the file.
    const qint64 versionBefore = number(path, "PRAGMA user_version");
    frmCalendar* w = openOnDay();
    ASSERT_NE(w, nullptr);
    const int dentist = taskOf(w, u"Dentist"_s);
    ASSERT_GE(dentist, 0);

    // Looking at the choices changes nothing in a diary without calendar items.
    QMenu* menu = reminderMenu(w, dentist);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(checked(menu), u"None"_s);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    EXPECT_EQ(texts,
              (QStringList{u"None"_s, u"At start"_s, u"5 minutes before"_s, u"10 minutes before"_s,
                           u"15 minutes before"_s, u"30 minutes before"_s, u"1 hour before"_s,
                           u"1 day before"_s, u"Custom\u2026"_s}));
    // Neither the version nor the tables change until a choice is made: no CalendarItems table
    // exists yet.
    EXPECT_EQ(number(path, "PRAGMA user_version"), versionBefore);
    EXPECT_EQ(number(path, "SELECT count(*) FROM sqlite_master WHERE name = 'CalendarItems'"), 0);

    choice(menu, u"15 minutes before"_s)->trigger();

    const widgets::Task& task = w->SSDay1->Tasks().item(taskOf(w, u"Dentist"_s));
    EXPECT_TRUE(task.HasReminder());
    EXPECT_EQ(task.reminderText(), u"15 minutes before"_s);
    EXPECT_FALSE(w->SSDay1->Tasks().item(taskOf(w, u"Lunch"_s)).HasReminder());
    const QString component = componentOf(path, kOwnUid);
    // The chosen reminder is stored as a DISPLAY alarm whose description is the task text and
    // whose trigger is 15 minutes before the start.
    EXPECT_TRUE(component.contains(u"BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Dentist\r\n"
                                   u"TRIGGER:-PT15M\r\nEND:VALARM"_s))
        << component.toStdString();
    // The new item is tied to the appointment through its creation key.
    EXPECT_EQ(firstText(path, "SELECT appointment_key FROM CalendarItems"), kOwnKey);
    EXPECT_GT(number(path, "PRAGMA user_version"), versionBefore);
    // Reopening the menu shows the stored choice as the checked one.
    EXPECT_EQ(checked(reminderMenu(w, dentist)), u"15 minutes before"_s);

    // The export writes the event as it writes any of the diary's own, with its alarm.
    const QString out = dir.file(u"out.ics"_s);
    EXPECT_EQ(exportedAlarms(path, out, kOwnUid), QStringList{u"DISPLAY -PT15M"_s});
    const QList<QJsonObject> events = readWithIndependentParser(out);
    // Both appointments are exported, Dentist first, and only Dentist carries an alarm.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0][u"summary"_s].toString(), u"Dentist"_s);
    EXPECT_EQ(events[0][u"dtstart"_s].toString(), u"2026-12-14T09:00:00"_s);
    EXPECT_EQ(events[0][u"dtend"_s].toString(), u"2026-12-14T10:00:00"_s);
    // 09:00 minus 15 minutes gives the 08:45 due time.
    EXPECT_EQ(dueOnDay(path), QStringList{u"2026-12-14 08:45 Dentist"_s});

    // Another choice replaces it; "None" takes it out.
    choice(reminderMenu(w, dentist), u"1 day before"_s)->trigger();
    // A new choice replaces the old alarm rather than adding a second one; one day before 09:00 on
    // the 14th is 09:00 on the 13th.
    EXPECT_EQ(exportedAlarms(path, out, kOwnUid), QStringList{u"DISPLAY -P1D"_s});
    EXPECT_EQ(dueOnDay(path), QStringList{u"2026-12-13 09:00 Dentist"_s});
    choice(reminderMenu(w, dentist), u"None"_s)->trigger();
    EXPECT_FALSE(w->SSDay1->Tasks().item(taskOf(w, u"Dentist"_s)).HasReminder());
    EXPECT_TRUE(exportedAlarms(path, out, kOwnUid).isEmpty());
    EXPECT_TRUE(dueOnDay(path).isEmpty());

    // An empty slot has no appointment to remind of.
    w->dayViewMenu().open(-1, QPoint());
    w->dayViewMenu().menu()->hide();
    const QMenu* empty = w->dayViewMenu().menu()->findChild<QMenu*>(u"mnuReminder"_s);
    EXPECT_TRUE(empty == nullptr || !empty->isEnabled());
    // No message box was shown anywhere in the test.
    EXPECT_TRUE(platform.messages().isEmpty());
}

TEST_F(DayRemindersTest, CtrlROpensTheChoicesForTheCurrentAppointment)
{
    addAppointments(path, {u"2026-12-14 09:00 10:00 Dentist "_s + kOwnKey});
    frmCalendar* w = openOnDay();
    ASSERT_NE(w, nullptr);
    // Ctrl+R acts on the current task, so the task is made current first.
    w->SSDay1->setCurrentTask(taskOf(w, u"Dentist"_s));
    QTest::keyClick(w->SSDay1, Qt::Key_R, Qt::ControlModifier);
    QMenu* menu = w->dayReminders().keyMenu();
    ASSERT_TRUE(menu->isVisible());
    menu->hide();

    // "Custom…" asks for any time before the start.
    QTimer::singleShot(0, w, [] {
        waitUntil([] { return QApplication::activeModalWidget() != nullptr; });
        auto* dialog = qobject_cast<options::frmCustomReminder*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no custom reminder window";
            // Any other modal window is closed so trigger() can return and the test can report the
            // failure.
            if (QApplication::activeModalWidget())
                QApplication::activeModalWidget()->close();
            return;
        }
        dialog->spnAmount->setValue(3);
        // Unit index 1, with an amount of 3, is expected to read "3 hours before" and to be stored
        // as -PT3H.
        dialog->cboUnit->setCurrentIndex(1);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    choice(menu, u"Custom"_s)->trigger();
    // Item 0 is Dentist, the only task of the day.
    EXPECT_TRUE(w->SSDay1->Tasks().item(0).HasReminder());
    EXPECT_EQ(w->SSDay1->Tasks().item(0).reminderText(), u"3 hours before"_s);
    EXPECT_EQ(exportedAlarms(path, dir.file(u"out.ics"_s), kOwnUid),
              QStringList{u"DISPLAY -PT3H"_s});
    // 09:00 minus 3 hours gives 06:00.
    EXPECT_EQ(dueOnDay(path), QStringList{u"2026-12-14 06:00 Dentist"_s});

    // The menu shows it as the custom one it is.
    w->activateWindow();
    waitUntil([w] { return w->isActiveWindow(); });
    QTest::keyClick(w->SSDay1, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(checked(menu), u"Custom (3 hours before)\u2026"_s);
    menu->hide();
}

TEST_F(DayRemindersTest, AnotherProgramsAlarmsThatDoNotRemindAreKept)
{
    const QString calendar = dir.file(u"in.ics"_s);
    // The event carries two alarms: an EMAIL alarm two hours ahead and a DISPLAY alarm 20 minutes
    // ahead.
    writeCalendar(calendar, u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//Alarms//EN\n"
                            u"BEGIN:VEVENT\nUID:review@example.org\nDTSTAMP:20261101T100000Z\n"
                            u"DTSTART:20261214T140000\nDTEND:20261214T150000\nSUMMARY:Review\n"
                            u"BEGIN:VALARM\nACTION:EMAIL\nSUMMARY:Review\nDESCRIPTION:Review\n"
                            u"ATTENDEE:mailto:me@example.org\nTRIGGER:-PT2H\nEND:VALARM\n"
                            u"BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:Review\n"
                            u"TRIGGER:-PT20M\nEND:VALARM\n"
                            u"END:VEVENT\nEND:VCALENDAR\n"_s);
    // The import reads times in UTC with kDay as today, the same zone the schedule and the export
    // use here.
    exchange::ImportOptions options;
    options.localZone = QTimeZone::utc();
    options.today = kDay;
    ASSERT_TRUE(exchange::importCalendar(path, calendar, options).ok);
    frmCalendar* w = openOnDay();
    ASSERT_NE(w, nullptr);
    const int review = taskOf(w, u"Review"_s);
    ASSERT_GE(review, 0);
    EXPECT_TRUE(w->SSDay1->Tasks().item(review).HasReminder());
    // The 20-minute display alarm is not among the ready choices, so the menu checks it as a
    // custom one.
    EXPECT_EQ(checked(reminderMenu(w, review)), u"Custom (20 minutes before)\u2026"_s);

    const QString out = dir.file(u"out.ics"_s);
    const QString uid = u"review@example.org"_s;
    choice(reminderMenu(w, review), u"None"_s)->trigger();
    EXPECT_FALSE(w->SSDay1->Tasks().item(review).HasReminder());
    // "None" removes only the display alarm; the EMAIL alarm comes out of the export as it went
    // in.
    EXPECT_EQ(exportedAlarms(path, out, uid), QStringList{u"EMAIL -PT2H"_s});

    choice(reminderMenu(w, review), u"1 hour before"_s)->trigger();
    // The new display alarm is written after the kept EMAIL alarm.
    EXPECT_EQ(exportedAlarms(path, out, uid), (QStringList{u"EMAIL -PT2H"_s, u"DISPLAY -PT1H"_s}));
    // Only the display alarm is scheduled: 14:00 minus 1 hour gives 13:00, and the EMAIL alarm's
    // 12:00 is not listed.
    EXPECT_EQ(dueOnDay(path), QStringList{u"2026-12-14 13:00 Review"_s});
}

TEST_F(DayRemindersTest, UndoTakesAChoiceBackAndRedoPutsItInAgain)
{
    addAppointments(path, {u"2026-12-14 09:00 10:00 Dentist "_s + kOwnKey});
    frmCalendar* w = openOnDay();
    ASSERT_NE(w, nullptr);
    // Reads the bell anew on each call, looking Dentist up by text every time.
    const auto bell = [w] {
        return w->SSDay1->Tasks().item(taskOf(w, u"Dentist"_s)).HasReminder();
    };
    const QString out = dir.file(u"out.ics"_s);

    // Two choices in a row make two steps of the edit history.
    choice(reminderMenu(w, taskOf(w, u"Dentist"_s)), u"30 minutes before"_s)->trigger();
    choice(reminderMenu(w, taskOf(w, u"Dentist"_s)), u"At start"_s)->trigger();
    // The independent parser writes a zero time its own way.
    EXPECT_EQ(exportedAlarms(path, out, kOwnUid), QStringList{u"DISPLAY P0D"_s});
    // The file itself stores the zero trigger as PT0S.
    EXPECT_TRUE(componentOf(path, kOwnUid).contains(u"TRIGGER:PT0S\r\n"_s));

    // One undo goes back to the first choice, 30 minutes before.
    w->editHistory().actUndo->trigger();
    EXPECT_TRUE(bell());
    EXPECT_EQ(exportedAlarms(path, out, kOwnUid), QStringList{u"DISPLAY -PT30M"_s});
    // The item the first choice made goes with its undo.
    w->editHistory().actUndo->trigger();
    EXPECT_FALSE(bell());
    // The second undo leaves no calendar item at all, as before the first choice.
    EXPECT_EQ(number(path, "SELECT count(*) FROM CalendarItems"), 0);
    EXPECT_TRUE(dueOnDay(path).isEmpty());

    w->editHistory().actRedo->trigger();
    // Two redos bring back both choices in order, ending at "At start", which is due at the 09:00
    // start itself.
    w->editHistory().actRedo->trigger();
    EXPECT_TRUE(bell());
    EXPECT_EQ(exportedAlarms(path, out, kOwnUid), QStringList{u"DISPLAY P0D"_s});
    EXPECT_EQ(dueOnDay(path), QStringList{u"2026-12-14 09:00 Dentist"_s});
    EXPECT_TRUE(platform.messages().isEmpty());
}

TEST_F(DayRemindersTest, AnOccurrenceRemindsAsItsSeries)
{
    const QString calendar = dir.file(u"in.ics"_s);
    // A daily series of three 10:00–10:15 occurrences, from the 14th through the 16th.
    writeCalendar(calendar, u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//Alarms//EN\n"
                            u"BEGIN:VEVENT\nUID:standup@example.org\nDTSTAMP:20261101T100000Z\n"
                            u"DTSTART:20261214T100000\nDTEND:20261214T101500\nSUMMARY:Standup\n"
                            u"RRULE:FREQ=DAILY;COUNT=3\nEND:VEVENT\nEND:VCALENDAR\n"_s);
    exchange::ImportOptions options;
    options.localZone = QTimeZone::utc();
    options.today = kDay;
    ASSERT_TRUE(exchange::importCalendar(path, calendar, options).ok);
    frmCalendar* w = openOnDay();
    ASSERT_NE(w, nullptr);
    const int standup = taskOf(w, u"Standup"_s);
    ASSERT_GE(standup, 0);

    QMenu* menu = reminderMenu(w, standup);
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().first()->text(), u"For every occurrence"_s);
    // The first entry is a disabled heading saying the choice applies to the whole series.
    EXPECT_FALSE(menu->actions().first()->isEnabled());
    choice(menu, u"5 minutes before"_s)->trigger();

    EXPECT_TRUE(w->SSDay1->Tasks().item(taskOf(w, u"Standup"_s)).HasReminder());
    // The window is stretched to kDay + 2 so all three occurrences fall in it; each one is due at
    // 10:00 minus 5 minutes, 09:55.
    EXPECT_EQ(dueOnDay(path, kDay.addDays(2)),
              (QStringList{u"2026-12-14 09:55 Standup"_s, u"2026-12-15 09:55 Standup"_s,
                           u"2026-12-16 09:55 Standup"_s}));
    // The export holds the alarm once, on the series' own event.
    EXPECT_EQ(exportedAlarms(path, dir.file(u"out.ics"_s), u"standup@example.org"_s),
              QStringList{u"DISPLAY -PT5M"_s});
    // The series holds it: the next day's occurrence shows the bell too.
    w->stepDay(1);
    EXPECT_TRUE(w->SSDay1->Tasks().item(taskOf(w, u"Standup"_s)).HasReminder());
}

TEST_F(DayRemindersTest, TheReminderForNewAppointmentsGoesToNewOnesAlone)
{
    addAppointments(path, {u"2026-12-14 15:00 16:00 Dentist "_s + kOwnKey});
    // The option is in seconds: 10 × 60 gives the "10 minutes before" the new task shows.
    UserOptions::setNewAppointmentReminder(10 * 60);
    frmCalendar* w = openOnDay();
    ASSERT_NE(w, nullptr);
    // An appointment that existed before the option was set gets no reminder from it.
    EXPECT_FALSE(w->SSDay1->Tasks().item(taskOf(w, u"Dentist"_s)).HasReminder());

    // A new appointment typed at 08:00.
    w->SSDay1->setCursorSlot(16);
    QTest::keyClicks(w->SSDay1, u"Gym"_s);
    // Return in the day view's editor stores the typed appointment.
    QTest::keyClick(w->SSDay1->editor(), Qt::Key_Return);
    const int gym = taskOf(w, u"Gym"_s);
    ASSERT_GE(gym, 0);
    EXPECT_TRUE(w->SSDay1->Tasks().item(gym).HasReminder());
    EXPECT_EQ(w->SSDay1->Tasks().item(gym).reminderText(), u"10 minutes before"_s);
    EXPECT_FALSE(w->SSDay1->Tasks().item(taskOf(w, u"Dentist"_s)).HasReminder());
    // The only item made is Gym's; Dentist has none, so componentOf finds no row for its UID and
    // returns an empty string.
    EXPECT_EQ(number(path, "SELECT count(*) FROM CalendarItems"), 1);
    EXPECT_TRUE(componentOf(path, kOwnUid).isEmpty());
    const QStringList due = dueOnDay(path);
    ASSERT_EQ(due.size(), 1);
    EXPECT_TRUE(due[0].endsWith(u" Gym"_s));
    EXPECT_TRUE(platform.messages().isEmpty());
}

TEST(ReminderOptions, TheOptionsNameTheReminderForNewAppointments)
{
    // With nothing stored, the option reads as no value.
    EXPECT_EQ(UserOptions::newAppointmentReminder(), std::nullopt);
    const auto chosen = [](const options::frmOptions& dialog) {
        return dialog.cboNewReminder->currentText();
    };
    {
        options::frmOptions dialog(nullptr);
        EXPECT_EQ(chosen(dialog), u"None"_s);
        dialog.cboNewReminder->setCurrentIndex(dialog.cboNewReminder->findText(u"1 hour before"_s));
        // Rejecting the dialog stores nothing, even after another entry was picked.
        dialog.reject();
        EXPECT_EQ(UserOptions::newAppointmentReminder(), std::nullopt);
    }
    {
        options::frmOptions dialog(nullptr);
        dialog.cboNewReminder->setCurrentIndex(
            dialog.cboNewReminder->findText(u"15 minutes before"_s));
        dialog.accept();
        // Accepting stores the pick in seconds: 15 × 60 = 900.
        EXPECT_EQ(UserOptions::newAppointmentReminder(), 15 * 60);
    }
    {
        // "Custom…" asks for the time; the list shows it among the ready ones.
        options::frmOptions dialog(nullptr);
        EXPECT_EQ(chosen(dialog), u"15 minutes before"_s);
        // Queued so it answers the custom reminder window that activated() opens as a modal
        // window.
        QTimer::singleShot(0, &dialog, [] {
            waitUntil([] { return QApplication::activeModalWidget() != nullptr; });
            auto* custom =
                qobject_cast<options::frmCustomReminder*>(QApplication::activeModalWidget());
            if (!custom) {
                ADD_FAILURE() << "no custom reminder window";
                return;
            }
            custom->spnAmount->setValue(2);
            // Unit index 2, with an amount of 2, is expected to read "2 days before" and to be
            // stored as 2 × 24 × 3600 = 172800 seconds.
            custom->cboUnit->setCurrentIndex(2);
            QTest::mouseClick(custom->btnOK, Qt::LeftButton);
        });
        const int customIndex = dialog.cboNewReminder->findText(u"Custom\u2026"_s);
        dialog.cboNewReminder->setCurrentIndex(customIndex);
        // setCurrentIndex does not emit activated, Qt's signal for a user's pick, so it is emitted
        // by hand to reach the code that opens the custom window.
        Q_EMIT dialog.cboNewReminder->activated(customIndex);
        EXPECT_EQ(chosen(dialog), u"2 days before"_s);
        dialog.accept();
        EXPECT_EQ(UserOptions::newAppointmentReminder(), 2 * 24 * 3600);
    }
    {
        options::frmOptions dialog(nullptr);
        // A reopened dialog shows the stored custom time among the list's entries.
        EXPECT_EQ(chosen(dialog), u"2 days before"_s);
        // Index 0 is "None", which clears the option again.
        dialog.cboNewReminder->setCurrentIndex(0);
        dialog.accept();
        EXPECT_EQ(UserOptions::newAppointmentReminder(), std::nullopt);
    }
}

} // namespace

} // namespace qm::test
