// SPDX-License-Identifier: GPL-3.0-or-later
// Reminders reach the desktop's notification service on a real (private) session bus: a service
// in the test owns org.freedesktop.Notifications and records each call; its actions come back as
// a snooze, an appointment to open, or a dismissal. Without a service the caller is told.
#include "reminders/NotificationDelivery.h"
#include "NotificationService.h"
#include "ReminderDiary.h"
#include "exchange/DiaryFile.h"
#include "reminders/ReminderNotifier.h"
#include "reminders/ReminderQueue.h"
#include "tests/support/SessionBus.h"
#include "tests/support/Wait.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QVariantMap>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::test::NotificationService;
using qm::test::ReminderDiary;
using qm::test::SessionBus;
using qm::test::Shown;
using qm::test::utc;
using qm::test::waitUntil;
namespace rm = qm::reminders;

namespace
{

// The event runs 09:00–10:00 UTC on 2030-01-10 with a display alarm at -PT15M, so its reminder
// falls due at 08:45 UTC.
const QString kDentist =
    u"BEGIN:VEVENT\nUID:dentist@example.org\nDTSTAMP:20291201T000000Z\nSUMMARY:Dentist\n"
    u"LOCATION:High Street 5\nDTSTART:20300110T090000Z\nDTEND:20300110T100000Z\n"
    u"BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER:-PT15M\nEND:VALARM\nEND:VEVENT\n"_s;

// Each test gets its own private session bus and is skipped if that bus cannot start. m_client is
// opened under the name "reminders-client" so that TearDown can drop it by that name.
class NotificationDeliveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_bus.failure().isEmpty())
            GTEST_SKIP() << m_bus.failure().toStdString();
        m_client = QDBusConnection::connectToBus(m_bus.address(), u"reminders-client"_s);
        ASSERT_TRUE(m_client.isConnected());
    }
    void TearDown() override { QDBusConnection::disconnectFromBus(u"reminders-client"_s); }

    SessionBus m_bus;
    // Reassigned in SetUp to the private bus before any test uses it.
    QDBusConnection m_client{u"unset"_s};
    ReminderDiary m_diary{kDentist};
};

TEST_F(NotificationDeliveryTest, ServiceShowsTheReminderAtItsTimeAndItsActionsComeBack)
{
    // The service owns the notification name before the delivery is made, so the delivery's calls
    // reach this recorder.
    NotificationService service(m_bus.address());
    ASSERT_TRUE(service.registered());
    qm::exchange::DiaryFile file(m_diary.path(), false);
    rm::ReminderQueue queue(file, ReminderDiary::zone());
    rm::NotificationDelivery delivery(m_client);
    QDateTime now = utc(u"2030-01-10 08:40"_s);
    // The clock lambda captures now by reference, so each assignment to now moves the notifier's
    // time before its next check.
    rm::ReminderNotifier notifier(queue, delivery, [&now] { return now; });
    QSignalSpy opened(&notifier, &rm::ReminderNotifier::openAppointment);
    QSignalSpy undelivered(&delivery, &rm::ReminderDelivery::notDelivered);

    // The first check at 08:40 comes before the alarm. 08:44:59 is still one second short of
    // 08:45, and qWait(0) lets any pending bus traffic arrive before the list is checked for
    // emptiness.
    notifier.check();
    now = utc(u"2030-01-10 08:44:59"_s);
    notifier.check();
    QTest::qWait(0);
    EXPECT_TRUE(service.shown.isEmpty());

    // 08:45:05 is past the 08:45 alarm, so exactly one Notify call is expected.
    now = utc(u"2030-01-10 08:45:05"_s);
    notifier.check();
    waitUntil([&] { return service.shown.size() == 1; });
    ASSERT_EQ(service.shown.size(), 1);
    const Shown& first = service.shown.at(0);
    EXPECT_EQ(first.app, u"Quillmere"_s);
    EXPECT_EQ(first.title, u"Dentist"_s);
    EXPECT_EQ(first.body,
              qm::test::withLongDates(u"2030-01-10, 09:00\u201310:00\nHigh Street 5"_s));
    // The actions come as key and label pairs in the order Notify takes them.
    EXPECT_EQ(first.actions, (QStringList{u"open"_s, u"Open"_s, u"snooze"_s, u"Snooze"_s}));

    // Snoozed at 08:46: back at 08:51, not before.
    now = utc(u"2030-01-10 08:46"_s);
    QSignalSpy snoozed(&delivery, &rm::ReminderDelivery::snoozeRequested);
    // The ID 1 is what the recorder returned for the first message, because Notify returns the
    // count of messages shown so far.
    service.emitSignal(u"ActionInvoked"_s, {uint(1), u"snooze"_s});
    waitUntil([&] { return snoozed.size() == 1; });
    ASSERT_EQ(snoozed.size(), 1);
    // A snooze at 08:46 brings the reminder back at 08:51. At 08:50:50 the count must still be 1,
    // and qWait(50) gives a stray Notify call time to arrive.
    now = utc(u"2030-01-10 08:50:50"_s);
    notifier.check();
    QTest::qWait(50);
    EXPECT_EQ(service.shown.size(), 1);
    now = utc(u"2030-01-10 08:51"_s);
    notifier.check();
    waitUntil([&] { return service.shown.size() == 2; });
    ASSERT_EQ(service.shown.size(), 2);
    EXPECT_EQ(service.shown.at(1).title, u"Dentist"_s);

    // Open: the appointment to show, and the reminder is done with.
    service.emitSignal(u"ActionInvoked"_s, {uint(2), u"open"_s});
    // The ID 2 names the second message, which was shown at 08:51.
    waitUntil([&] { return opened.size() == 1; });
    ASSERT_EQ(opened.size(), 1);
    // The first argument of openAppointment carries the DueReminder, including the key of the
    // appointment to open.
    const auto reminder = opened.at(0).at(0).value<rm::DueReminder>();
    EXPECT_EQ(reminder.uid, u"dentist@example.org"_s);
    EXPECT_EQ(reminder.day, QDate(2030, 1, 10));
    EXPECT_FALSE(reminder.appointmentKey.isEmpty());
    // Once the reminder has been opened, a later check shows nothing new and reports no failed
    // delivery.
    now = utc(u"2030-01-10 09:30"_s);
    notifier.check();
    QTest::qWait(50);
    EXPECT_EQ(service.shown.size(), 2);
    EXPECT_EQ(undelivered.size(), 0);
}

TEST_F(NotificationDeliveryTest, AMessageTheUserClosedIsDismissed)
{
    NotificationService service(m_bus.address());
    ASSERT_TRUE(service.registered());
    qm::exchange::DiaryFile file(m_diary.path(), false);
    rm::ReminderQueue queue(file, ReminderDiary::zone());
    rm::NotificationDelivery delivery(m_client);
    QSignalSpy dismissed(&delivery, &rm::ReminderDelivery::dismissed);
    // A window whose start and end are both 08:45 takes in just the dentist alarm.
    QList<rm::DueReminder> due =
        queue.schedule().due(utc(u"2030-01-10 08:45"_s), utc(u"2030-01-10 08:45"_s)).reminders;
    ASSERT_EQ(due.size(), 1);
    delivery.deliver(due.at(0));
    waitUntil([&] { return service.shown.size() == 1; });
    // The arguments are notification ID 1 and close reason 2, which the desktop notification
    // standard defines as dismissed by the user.
    service.emitSignal(u"NotificationClosed"_s, {uint(1), uint(2)});
    waitUntil([&] { return dismissed.size() == 1; });
    ASSERT_EQ(dismissed.size(), 1);
    EXPECT_EQ(dismissed.at(0).at(0).value<rm::DueReminder>().alarm, u"#1"_s);
}

// A place written as markup stays text: escaped for a service that reads the body as markup
// (which would fetch the image), as it is for one that does not.
TEST_F(NotificationDeliveryTest, TheBodyIsTextWhateverTheFileWrote)
{
    // Each pass makes a fresh service and delivery. The service's destructor releases the bus name
    // before the next pass registers it again.
    for (const bool markup : {true, false}) {
        SCOPED_TRACE(markup ? "markup" : "plain");
        NotificationService service(m_bus.address());
        ASSERT_TRUE(service.registered());
        if (!markup)
            service.capabilities = {u"actions"_s, u"body"_s};
        rm::NotificationDelivery delivery(m_client);
        // Escaping until the service said it reads no markup.
        if (!markup)
            waitUntil([&] { return !delivery.escapesBody(); });
        // The delivery escapes by default and stops only once the capabilities reply arrives, so
        // with markup it stays true.
        EXPECT_EQ(delivery.escapesBody(), markup);
        rm::DueReminder reminder;
        reminder.text = u"Dentist"_s;
        reminder.day = QDate(2030, 1, 10);
        reminder.begin = QTime(9, 0);
        // Escaped for a markup service, "<" becomes "&lt;", a quote becomes "&quot;" and "&"
        // becomes "&amp;".
        reminder.location = u"<img src=\"http://127.0.0.1:9/x.png\"/> & more"_s;
        delivery.deliver(reminder);
        waitUntil([&] { return service.shown.size() == 1; });
        ASSERT_EQ(service.shown.size(), 1);
        EXPECT_EQ(
            service.shown.at(0).body,
            qm::test::withLongDates(
                markup ? u"2030-01-10, 09:00\n&lt;img src=&quot;http://127.0.0.1:9/x.png&quot;"
                         u"/&gt; &amp; more"_s
                       : u"2030-01-10, 09:00\n<img src=\"http://127.0.0.1:9/x.png\"/> & more"_s));
    }
}

// No NotificationService is registered here, so the Notify call fails and notDelivered carries the
// reminder back.
TEST_F(NotificationDeliveryTest, WithoutAServiceTheCallerIsTold)
{
    qm::exchange::DiaryFile file(m_diary.path(), false);
    rm::ReminderQueue queue(file, ReminderDiary::zone());
    rm::NotificationDelivery delivery(m_client);
    QDateTime now = utc(u"2030-01-10 08:40"_s);
    rm::ReminderNotifier notifier(queue, delivery, [&now] { return now; });
    QSignalSpy undelivered(&delivery, &rm::ReminderDelivery::notDelivered);
    notifier.check();
    now = utc(u"2030-01-10 08:45"_s);
    notifier.check();
    waitUntil([&] { return undelivered.size() == 1; });
    ASSERT_EQ(undelivered.size(), 1);
    EXPECT_EQ(undelivered.at(0).at(0).value<rm::DueReminder>().text, u"Dentist"_s);
}

// Slept through: one message for all, whose actions reach each reminder; without a service the
// group comes back whole.
TEST_F(NotificationDeliveryTest, RemindersSleptThroughAreOneMessage)
{
    // The alarm for Call, set 5 minutes before 11:30, is due at 11:25. Both 08:45 and 11:25 lie
    // between the checks at 08:00 and 12:00, so the second check finds two missed reminders.
    const QString second =
        u"BEGIN:VEVENT\nUID:call@example.org\nDTSTAMP:20291201T000000Z\nSUMMARY:Call\n"
        u"DTSTART:20300110T113000Z\nDTEND:20300110T114500Z\n"
        u"BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER:-PT5M\nEND:VALARM\nEND:VEVENT\n"_s;
    ReminderDiary diary(kDentist + second);
    qm::exchange::DiaryFile file(diary.path(), false);
    rm::ReminderQueue queue(file, ReminderDiary::zone());
    QDateTime now = utc(u"2030-01-10 08:00"_s);
    {
        NotificationService service(m_bus.address());
        ASSERT_TRUE(service.registered());
        rm::NotificationDelivery delivery(m_client);
        rm::ReminderNotifier notifier(queue, delivery, [&now] { return now; });
        QSignalSpy snoozed(&delivery, &rm::ReminderDelivery::snoozeRequested);
        notifier.check();
        now = utc(u"2030-01-10 12:00"_s);
        notifier.check();
        waitUntil([&] { return service.shown.size() == 1; });
        ASSERT_EQ(service.shown.size(), 1);
        EXPECT_EQ(service.shown.at(0).title, u"2 missed reminders"_s);
        EXPECT_EQ(service.shown.at(0).body,
                  qm::test::withLongDates(u"Dentist \u2014 2030-01-10, 09:00\u201310:00\n"
                                          u"Call \u2014 2030-01-10, 11:30\u201311:45"_s));
        // One snooze on the group message gives one snoozeRequested for each reminder in it, so
        // two in all.
        service.emitSignal(u"ActionInvoked"_s, {uint(1), u"snooze"_s});
        waitUntil([&] { return snoozed.size() == 2; });
        EXPECT_EQ(snoozed.size(), 2);
        QTest::qWait(50);
        EXPECT_EQ(service.shown.size(), 1);
    }
    // The service has gone out of scope and released the bus name. A new diary and queue keep the
    // earlier snoozes from carrying over.
    rm::NotificationDelivery delivery(m_client);
    // missedNotDelivered carries the whole group as a QList, not one signal for each reminder.
    QSignalSpy undelivered(&delivery, &rm::ReminderDelivery::missedNotDelivered);
    ReminderDiary slept(kDentist + second);
    qm::exchange::DiaryFile sleptFile(slept.path(), false);
    rm::ReminderQueue sleptQueue(sleptFile, ReminderDiary::zone());
    rm::ReminderNotifier sleptNotifier(sleptQueue, delivery, [&now] { return now; });
    now = utc(u"2030-01-10 08:00"_s);
    sleptNotifier.check();
    now = utc(u"2030-01-10 12:00"_s);
    sleptNotifier.check();
    waitUntil([&] { return undelivered.size() == 1; });
    ASSERT_EQ(undelivered.size(), 1);
    const auto group = undelivered.at(0).at(0).value<QList<rm::DueReminder>>();
    ASSERT_EQ(group.size(), 2);
    // The group follows the order of the due times: Dentist (08:45), then Call (11:25).
    EXPECT_EQ(group.at(1).text, u"Call"_s);
}

} // namespace
