// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar window reminds of its diary's appointments on a real (private) session bus, by the
// scripted clock: the notification at the due moment, "Open" and "Snooze" from it, the program's
// own window where no notification service answers, and the reminders slept through together.
#include "calendar/WindowReminders.h"
#include "NotificationService.h"
#include "ReminderDiary.h"
#include "calendar/frmCalendar.h"
#include "calendar/widgets/SSDay.h"
#include "exchange/DiaryFile.h"
#include "reminders/ReminderLog.h"
#include "reminderwindow/ReminderRunner.h"
#include "reminderwindow/frmReminder.h"
#include "tests/calendar/CalendarWindowFixture.h"
#include "tests/support/SessionBus.h"
#include "tests/support/Wait.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using qm::reminderwindow::frmReminder;
using qm::reminderwindow::ReminderRunner;
using qm::test::NotificationService;
using qm::test::ReminderDiary;
using qm::test::waitUntil;

namespace
{

// Due at 08:45 (fifteen minutes before), and at 11:25; on the wall clock of this machine.
const QString kEvents =
    u"BEGIN:VEVENT\nUID:dentist@example.org\nDTSTAMP:20291201T000000Z\nSUMMARY:Dentist\n"
    u"LOCATION:High Street 5\nDTSTART:20300110T090000Z\nDTEND:20300110T100000Z\n"
    u"BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER:-PT15M\nEND:VALARM\nEND:VEVENT\n"
    u"BEGIN:VEVENT\nUID:call@example.org\nDTSTAMP:20291201T000000Z\nSUMMARY:Call\n"
    u"DTSTART:20300110T113000Z\nDTEND:20300110T114500Z\n"
    u"BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER:-PT5M\nEND:VALARM\nEND:VEVENT\n"_s;

QDateTime local(const QString& time)
{
    return QDateTime(QDate(2030, 1, 10), QTime::fromString(time, u"HH:mm:ss"_s));
}

class WindowRemindersTest : public qm::test::CalendarWindowFixture
{
protected:
    // One bus for the whole program: the session bus is taken once, from the environment, so
    // the bus stays up as long as the program's connection to it (repeated runs of the cases
    // included), and stops only at the program's end, after the application is gone.
    static void SetUpTestSuite()
    {
        if (s_bus)
            return;
        s_bus = std::make_unique<qm::test::SessionBus>();
        if (s_bus->failure().isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", s_bus->address().toUtf8());
    }

    void SetUp() override
    {
        if (!s_bus->failure().isEmpty())
            GTEST_SKIP() << s_bus->failure().toStdString();
        CalendarWindowFixture::SetUp();
        path = m_diary.path();
        platform.setNow(local(u"08:30:00"_s));
    }

    // The window open on the diary, reminding; nullptr when it does not remind, so that a case
    // stops there rather than reach for a runner that is not there.
    qm::calendar::frmCalendar* openReminding()
    {
        qm::calendar::frmCalendar* window = open();
        if (!window)
            return nullptr;
        // The runner comes after the window's first paint; a loaded machine may take a while.
        if (!QTest::qWaitFor([&] { return window->reminders()->runner() != nullptr; },
                             kRunnerWaitMs)) {
            ADD_FAILURE() << "the window did not start reminding";
            return nullptr;
        }
        return window;
    }

    // The clock moved on to time, and the look the timer makes then.
    static void lookAt(qm::test::ScriptedPlatform& clock, qm::calendar::frmCalendar* window,
                       const QString& time)
    {
        clock.setNow(local(time));
        window->reminders()->runner()->look();
    }

    static constexpr int kRunnerWaitMs = 30'000;
    static std::unique_ptr<qm::test::SessionBus> s_bus;
    ReminderDiary m_diary{kEvents};
};

std::unique_ptr<qm::test::SessionBus> WindowRemindersTest::s_bus;

TEST_F(WindowRemindersTest, TheNotificationComesWhenDueAndOpenShowsTheAppointment)
{
    NotificationService service(s_bus->address());
    ASSERT_TRUE(service.registered());
    auto* window = openReminding();
    ASSERT_NE(window, nullptr);
    ReminderRunner& runner = *window->reminders()->runner();
    // The timer waits at most a minute, and for a reminder due sooner just that long.
    EXPECT_LE(runner.nextLookIn(), ReminderRunner::kLongestWaitMs);
    lookAt(platform, window, u"08:44:30"_s);
    EXPECT_GE(runner.nextLookIn(), 29'000);
    EXPECT_LE(runner.nextLookIn(), 30'500);
    QTest::qWait(50);
    EXPECT_TRUE(service.shown.isEmpty());

    lookAt(platform, window, u"08:45:01"_s);
    waitUntil([&] { return service.shown.size() == 1; });
    ASSERT_EQ(service.shown.size(), 1);
    EXPECT_EQ(service.shown.at(0).title, u"Dentist"_s);
    EXPECT_EQ(service.shown.at(0).body,
              qm::test::withLongDates(u"2030-01-10, 09:00\u201310:00\nHigh Street 5"_s));

    // The user went to the Year tab and another day meanwhile; "Open" comes back to the Day tab.
    window->Image2_Click(2);
    window->goToDay(QDate(2030, 3, 1));
    service.emitSignal(u"ActionInvoked"_s, {uint(1), u"open"_s});
    waitUntil([&] { return window->isDayTab(); });
    ASSERT_TRUE(window->isDayTab());
    EXPECT_EQ(window->SSDay1->Caption(), u"Thursday, January 10, 2030"_s);
    const int current = window->SSDay1->CurrentTask();
    ASSERT_GE(current, 0);
    EXPECT_EQ(window->SSDay1->Tasks().item(current).Text(), u"Dentist"_s);
    EXPECT_TRUE(window->isActiveWindow());
    close(window);
}

TEST_F(WindowRemindersTest, SnoozeBringsItBackFiveMinutesLaterAndAChangedDiaryIsSeen)
{
    NotificationService service(s_bus->address());
    ASSERT_TRUE(service.registered());
    auto* window = openReminding();
    ASSERT_NE(window, nullptr);
    lookAt(platform, window, u"08:45:01"_s);
    waitUntil([&] { return service.shown.size() == 1; });
    platform.setNow(local(u"08:46:00"_s));
    service.emitSignal(u"ActionInvoked"_s, {uint(1), u"snooze"_s});
    // The snooze is kept in the diary.
    {
        qm::exchange::DiaryFile file(m_diary.path(), true);
        const qm::reminders::ReminderLog log(file.connection());
        waitUntil([&] {
            return !log.snoozedUntil(local(u"08:51:00"_s).toUTC(), local(u"08:51:00"_s).toUTC())
                        .isEmpty();
        });
    }
    lookAt(platform, window, u"08:50:59"_s);
    QTest::qWait(50);
    EXPECT_EQ(service.shown.size(), 1);
    lookAt(platform, window, u"08:51:01"_s);
    waitUntil([&] { return service.shown.size() == 2; });
    ASSERT_EQ(service.shown.size(), 2);
    EXPECT_EQ(service.shown.at(1).title, u"Dentist"_s);

    // Another program moves the call an hour on: its reminder comes at the new time.
    m_diary.move(u"Call"_s, u"2030-01-10"_s, u"12:30"_s, u"12:45"_s);
    lookAt(platform, window, u"11:25:01"_s);
    lookAt(platform, window, u"12:25:02"_s);
    waitUntil([&] { return service.shown.size() == 3; });
    ASSERT_EQ(service.shown.size(), 3);
    EXPECT_EQ(service.shown.at(2).body, qm::test::withLongDates(u"2030-01-10, 12:30\u201312:45"_s));
    close(window);
}

TEST_F(WindowRemindersTest, WithoutAServiceTheProgramsOwnWindowReminds)
{
    auto* window = openReminding();
    ASSERT_NE(window, nullptr);
    ReminderRunner& runner = *window->reminders()->runner();
    lookAt(platform, window, u"08:45:01"_s);
    waitUntil([&] { return runner.reminderWindows().size() == 1; });
    ASSERT_EQ(runner.reminderWindows().size(), 1);
    frmReminder* shown = runner.reminderWindows().at(0);
    EXPECT_EQ(shown->objectName(), u"frmReminder"_s);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->lblTitle->text(), u"Dentist"_s);
    EXPECT_EQ(shown->lblBody->text(),
              qm::test::withLongDates(u"2030-01-10, 09:00\u201310:00\nHigh Street 5"_s));
    EXPECT_EQ(shown->btnOpen->text(), u"Open"_s);
    EXPECT_EQ(shown->btnSnooze->text(), u"Snooze"_s);
    EXPECT_EQ(shown->btnDismiss->text(), u"Dismiss"_s);

    platform.setNow(local(u"08:46:00"_s));
    QTest::mouseClick(shown->btnSnooze, Qt::LeftButton);
    waitUntil([&] { return runner.reminderWindows().isEmpty(); });
    EXPECT_TRUE(runner.reminderWindows().isEmpty());
    lookAt(platform, window, u"08:50:30"_s);
    EXPECT_TRUE(runner.reminderWindows().isEmpty());
    lookAt(platform, window, u"08:51:01"_s);
    waitUntil([&] { return runner.reminderWindows().size() == 1; });
    ASSERT_EQ(runner.reminderWindows().size(), 1);
    QTest::mouseClick(runner.reminderWindows().at(0)->btnOpen, Qt::LeftButton);
    EXPECT_TRUE(window->isDayTab());
    EXPECT_EQ(window->SSDay1->Caption(), u"Thursday, January 10, 2030"_s);

    // Dismissed: it does not come again.
    lookAt(platform, window, u"11:25:01"_s);
    waitUntil([&] { return runner.reminderWindows().size() == 1; });
    ASSERT_EQ(runner.reminderWindows().size(), 1);
    EXPECT_EQ(runner.reminderWindows().at(0)->lblTitle->text(), u"Call"_s);
    QTest::mouseClick(runner.reminderWindows().at(0)->btnDismiss, Qt::LeftButton);
    lookAt(platform, window, u"11:40:00"_s);
    QTest::qWait(50);
    EXPECT_TRUE(runner.reminderWindows().isEmpty());
    close(window);
}

// The wall clock jumps past the timer as after a sleep: the window looks by itself, and shows
// what it slept through once, in one window.
TEST_F(WindowRemindersTest, RemindersSleptThroughComeOnceTogether)
{
    platform.setNow(local(u"08:00:00"_s));
    auto* window = openReminding();
    ASSERT_NE(window, nullptr);
    ReminderRunner& runner = *window->reminders()->runner();
    platform.setNow(local(u"12:00:00"_s));
    waitUntil([&] { return runner.reminderWindows().size() == 1; });
    ASSERT_EQ(runner.reminderWindows().size(), 1);
    frmReminder* shown = runner.reminderWindows().at(0);
    EXPECT_EQ(shown->lblTitle->text(), u"2 missed reminders"_s);
    EXPECT_EQ(shown->lblBody->text(),
              qm::test::withLongDates(u"Dentist \u2014 2030-01-10, 09:00\u201310:00\n"
                                      u"Call \u2014 2030-01-10, 11:30\u201311:45"_s));
    runner.look();
    QTest::qWait(50);
    EXPECT_EQ(runner.reminderWindows().size(), 1);
    shown->close();
    close(window);
}

// quillmere --reminders DIARY.mdb, the program itself on the private bus: the reminder due a few
// seconds after its start reaches the notification service.
TEST_F(WindowRemindersTest, TheRemindersInTheBackgroundDeliver)
{
    NotificationService service(s_bus->address());
    ASSERT_TRUE(service.registered());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QDateTime begin = now.addSecs(20 * 60);
    begin.setTime(QTime(begin.time().hour(), begin.time().minute()));
    const QDateTime due = now.addSecs(4);
    const QString stamp = u"yyyyMMdd'T'HHmmss'Z'"_s;
    ReminderDiary diary(u"BEGIN:VEVENT\nUID:soon@example.org\nDTSTAMP:20291201T000000Z\n"
                        u"SUMMARY:Background\nDTSTART:%1\nDTEND:%2\nBEGIN:VALARM\nACTION:DISPLAY\n"
                        u"DESCRIPTION:x\nTRIGGER:-PT%3S\nEND:VALARM\nEND:VEVENT\n"_s.arg(
                            begin.toString(stamp), begin.addSecs(1800).toString(stamp),
                            QString::number(due.secsTo(begin))));
    qm::test::TempDir config;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, s_bus->address());
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"TZ"_s, u"UTC"_s);   // the diary's wall clock
    environment.insert(u"LC_ALL"_s, u"C"_s); // its dates as the C locale writes them
    environment.insert(u"XDG_CONFIG_HOME"_s, config.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QM_PROGRAM), {u"--reminders"_s, diary.path()});
    ASSERT_TRUE(program.waitForStarted());
    const bool shown = QTest::qWaitFor([&] { return !service.shown.isEmpty(); }, 30'000);
    program.terminate();
    program.waitForFinished();
    EXPECT_TRUE(shown);
    ASSERT_EQ(service.shown.size(), 1) << program.readAllStandardError().toStdString();
    EXPECT_EQ(service.shown.at(0).title, u"Background"_s);
    EXPECT_TRUE(service.shown.at(0).body.startsWith(
        qm::datetext::longDate(begin.date(), QLocale::c()) + u", "_s))
        << service.shown.at(0).body.toStdString();
}

} // namespace
