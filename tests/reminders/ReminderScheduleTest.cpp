// SPDX-License-Identifier: GPL-3.0-or-later
// The reminders of a diary: each alarm of an imported event at the time its trigger names, at
// the appointment as the diary has it now, and at each occurrence of a repeating event.
#include "reminders/ReminderSchedule.h"
#include "ReminderDiary.h"
#include "exchange/DiaryFile.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::test::ReminderDiary;
using qm::test::utc;
namespace rm = qm::reminders;

namespace
{

// A dentist's appointment on 10 January 2030, 09:00 to 10:00, with the alarms given.
QString dentist(const QString& alarms)
{
    // The appointment every case measures from, 09:00 to 10:00 UTC. The alarms given are spliced
    // in just before END:VEVENT.
    return u"BEGIN:VEVENT\nUID:dentist@example.org\nDTSTAMP:20291201T000000Z\n"
           u"SUMMARY:Dentist\nLOCATION:High Street 5\n"
           u"DTSTART:20300110T090000Z\nDTEND:20300110T100000Z\n"_s +
           alarms + u"END:VEVENT\n"_s;
}

QString alarm(const QString& lines)
{
    return u"BEGIN:VALARM\n"_s + lines + u"END:VALARM\n"_s;
}

// Formats each due moment to the minute and appends " audio" for a sound alarm, so one string
// checks both the time and the kind. Seconds are dropped.
QStringList dueTimes(const QList<rm::DueReminder>& reminders)
{
    QStringList times;
    for (const rm::DueReminder& reminder : reminders)
        times.append(reminder.due.toString(u"yyyy-MM-dd HH:mm"_s) +
                     (reminder.audio ? u" audio"_s : QString()));
    return times;
}

// Opens the diary with true, as the queue test does for a file it cannot write. It then asks for
// the reminders between from and to, both read as UTC.
rm::ReminderSchedule::Found dueIn(const QString& path, const QString& from, const QString& to)
{
    qm::exchange::DiaryFile file(path, true);
    rm::ReminderSchedule schedule(file, ReminderDiary::zone());
    return schedule.due(utc(from), utc(to));
}

// One case: the alarms spliced into the dentist event, the due strings expected in order, and how
// many alarms are counted as not acted on, zero unless given.
struct TriggerCase {
    const char* name;
    QString alarms;
    QStringList due;
    int notActedOn = 0;
};

TEST(ReminderSchedule, EachTriggerIsDueWhenItNames)
{
    const QString display = u"ACTION:DISPLAY\nDESCRIPTION:Reminder\n"_s;
    // From 09:00 to 10:00: -P1D gives 2030-01-09 09:00, and RELATED=END with PT5M gives 10:05.
    // REPEAT:2 every PT10M from 08:30 gives three moments, the first plus two repeats. The mail
    // alarm gives no reminder but counts once. The two alarms come sorted by time although the
    // later one is written first. -P7D gives 2030-01-03, before the range that starts on
    // 2030-01-08.
    const TriggerCase cases[] = {
        {"before the start", alarm(display + u"TRIGGER:-PT15M\n"_s), {u"2030-01-10 08:45"_s}},
        {"a day before", alarm(display + u"TRIGGER:-P1D\n"_s), {u"2030-01-09 09:00"_s}},
        {"at the start", alarm(display + u"TRIGGER:PT0S\n"_s), {u"2030-01-10 09:00"_s}},
        {"after the end",
         alarm(display + u"TRIGGER;RELATED=END:PT5M\n"_s),
         {u"2030-01-10 10:05"_s}},
        {"before the end",
         alarm(display + u"TRIGGER;RELATED=END:-PT10M\n"_s),
         {u"2030-01-10 09:50"_s}},
        {"at a fixed moment",
         alarm(display + u"TRIGGER;VALUE=DATE-TIME:20300109T180000Z\n"_s),
         {u"2030-01-09 18:00"_s}},
        {"repeated",
         alarm(display + u"TRIGGER:-PT30M\nREPEAT:2\nDURATION:PT10M\n"_s),
         {u"2030-01-10 08:30"_s, u"2030-01-10 08:40"_s, u"2030-01-10 08:50"_s}},
        {"a sound", alarm(u"ACTION:AUDIO\nTRIGGER:-PT5M\n"_s), {u"2030-01-10 08:55 audio"_s}},
        {"a mail is kept, not acted on",
         alarm(u"ACTION:EMAIL\nSUMMARY:x\nDESCRIPTION:x\nATTENDEE:mailto:a@example.org\n"
               u"TRIGGER:-PT5M\n"_s),
         {},
         1},
        {"two alarms, earliest first",
         alarm(display + u"TRIGGER:-PT5M\n"_s) + alarm(display + u"TRIGGER:-PT1H\n"_s),
         {u"2030-01-10 08:00"_s, u"2030-01-10 08:55"_s}},
        {"outside the range", alarm(display + u"TRIGGER:-P7D\n"_s), {}},
    };
    for (const TriggerCase& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh diary for each case, so no case sees the events of another.
        ReminderDiary diary(dentist(test.alarms));
        const rm::ReminderSchedule::Found found =
            dueIn(diary.path(), u"2030-01-08 00:00"_s, u"2030-01-12 00:00"_s);
        EXPECT_EQ(dueTimes(found.reminders), test.due);
        EXPECT_EQ(found.notActedOn, test.notActedOn);
    }
}

TEST(ReminderSchedule, AlarmsFarFromTheirAppointmentAreFound)
{
    const QString display = u"ACTION:DISPLAY\nDESCRIPTION:Reminder\n"_s;
    // A week and more before, at a fixed moment days before, and the same on a repeating event.
    ReminderDiary diary(
        dentist(alarm(display + u"TRIGGER:-P9D\n"_s) +
                alarm(display + u"TRIGGER;VALUE=DATE-TIME:20291228T070000Z\n"_s)) +
        u"BEGIN:VEVENT\nUID:choir@example.org\nDTSTAMP:20291201T000000Z\nSUMMARY:Choir\n"
        u"DTSTART:20300301T180000Z\nDURATION:PT2H\nRRULE:FREQ=WEEKLY;COUNT=2\n"_s +
        alarm(display + u"TRIGGER:-P60D\n"_s) +
        alarm(display + u"TRIGGER;VALUE=DATE-TIME:20291227T070000Z\n"_s) + u"END:VEVENT\n"_s);
    // The range lies days before both appointments. Dentist with -P9D gives 2030-01-01 09:00.
    // Choir starts 2030-03-01 and 2030-03-08 at 18:00, and 60 days before these are 2029-12-31 and
    // 2030-01-07. Choir's fixed moment comes once for each of its two occurrences. The list is
    // sorted by due time.
    const auto found = dueIn(diary.path(), u"2029-12-26 00:00"_s, u"2030-01-08 00:00"_s);
    QStringList seen;
    for (const rm::DueReminder& reminder : found.reminders)
        seen.append(reminder.text + u" "_s + reminder.due.toString(u"yyyy-MM-dd HH:mm"_s));
    EXPECT_EQ(seen, (QStringList{u"Choir 2029-12-27 07:00"_s, u"Choir 2029-12-27 07:00"_s,
                                 u"Dentist 2029-12-28 07:00"_s, u"Choir 2029-12-31 18:00"_s,
                                 u"Dentist 2030-01-01 09:00"_s, u"Choir 2030-01-07 18:00"_s}));
}

TEST(ReminderSchedule, AReminderCarriesTheAppointmentAndItsIdentity)
{
    ReminderDiary diary(
        dentist(alarm(u"ACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER:-PT15M\n"_s) +
                alarm(u"UID:second-alarm\nACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER:-PT5M\nREPEAT:1\n"
                      u"DURATION:PT5M\n"_s)));
    // Three reminders on the day: the first alarm at 08:45, then the second alarm at 08:55
    // (repetition 0) and again five minutes later at 09:00 (repetition 1).
    const auto found = dueIn(diary.path(), u"2030-01-10 00:00"_s, u"2030-01-10 23:59"_s);
    ASSERT_EQ(found.reminders.size(), 3);
    const rm::DueReminder& first = found.reminders.at(0);
    EXPECT_EQ(first.text, u"Dentist"_s);
    EXPECT_EQ(first.day, QDate(2030, 1, 10));
    EXPECT_EQ(first.begin, QTime(9, 0));
    EXPECT_EQ(first.end, QTime(10, 0));
    EXPECT_EQ(first.location, u"High Street 5"_s);
    EXPECT_EQ(first.uid, u"dentist@example.org"_s);
    EXPECT_EQ(first.recurrenceId, QString());
    // The first alarm has no UID and is named "#1". The second alarm is named by its own UID.
    EXPECT_EQ(first.alarm, u"#1"_s);
    // The key is only required to be present; its form is not checked here.
    EXPECT_FALSE(first.appointmentKey.isEmpty());
    EXPECT_EQ(found.reminders.at(1).alarm, u"second-alarm"_s);
    EXPECT_EQ(found.reminders.at(1).repetition, 0);
    EXPECT_EQ(found.reminders.at(2).alarm, u"second-alarm"_s);
    EXPECT_EQ(found.reminders.at(2).repetition, 1);
}

TEST(ReminderSchedule, AMovedAppointmentRemindsAtItsNewTime)
{
    ReminderDiary diary(dentist(alarm(u"ACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER:-PT15M\n"_s)));
    diary.move(u"Dentist"_s, u"2030-01-11"_s, u"15:00"_s, u"16:00"_s);
    const auto found = dueIn(diary.path(), u"2030-01-08 00:00"_s, u"2030-01-12 00:00"_s);
    // Moved to 15:00 on the 11th, the alarm 15 minutes before comes at 14:45 that day. The old
    // 08:45 on the 10th is gone, and the reminder carries the new day and begin.
    EXPECT_EQ(dueTimes(found.reminders), QStringList{u"2030-01-11 14:45"_s});
    ASSERT_EQ(found.reminders.size(), 1);
    EXPECT_EQ(found.reminders.at(0).day, QDate(2030, 1, 11));
    EXPECT_EQ(found.reminders.at(0).begin, QTime(15, 0));
}

TEST(ReminderSchedule, EachOccurrenceOfASeriesRemindsOnce)
{
    // Mondays at 12:00, four times: the second moved to 14:00 with an alarm of its own, the
    // third replaced by one without alarm, the fourth by one with the same alarm.
    ReminderDiary diary(
        u"BEGIN:VEVENT\nUID:standup@example.org\nDTSTAMP:20291201T000000Z\nSUMMARY:Stand-up\n"
        u"LOCATION:Room 2\nDTSTART:20300107T120000Z\nDTEND:20300107T121500Z\n"
        u"RRULE:FREQ=WEEKLY;COUNT=4\n"_s +
        alarm(u"ACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER:-PT10M\n"_s) +
        u"END:VEVENT\n"
        u"BEGIN:VEVENT\nUID:standup@example.org\nDTSTAMP:20291201T000000Z\n"
        u"RECURRENCE-ID:20300114T120000Z\nSUMMARY:Stand-up (late)\n"
        u"DTSTART:20300114T140000Z\nDTEND:20300114T141500Z\n"_s +
        alarm(u"ACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER:-PT1H\n"_s) +
        u"END:VEVENT\n"
        u"BEGIN:VEVENT\nUID:standup@example.org\nDTSTAMP:20291201T000000Z\n"
        u"RECURRENCE-ID:20300121T120000Z\nSUMMARY:Stand-up (no alarm)\n"
        u"DTSTART:20300121T120000Z\nDTEND:20300121T121500Z\nEND:VEVENT\n"
        u"BEGIN:VEVENT\nUID:standup@example.org\nDTSTAMP:20291201T000000Z\n"
        u"RECURRENCE-ID:20300128T120000Z\nSUMMARY:Stand-up (four)\n"
        u"DTSTART:20300128T120000Z\nDTEND:20300128T121500Z\n"_s +
        alarm(u"ACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER:-PT10M\n"_s) + u"END:VEVENT\n"_s);
    const auto found = dueIn(diary.path(), u"2030-01-01 00:00"_s, u"2030-02-01 00:00"_s);
    // The first occurrence has the master's alarm, so 12:00 less 10 minutes is 11:50. The second
    // override at 14:00 has its own one-hour alarm, giving 13:00 and not the master's. The third
    // override has no alarm, so nothing comes on 01-21. The fourth override's alarm equals the
    // master's and still gives 11:50 only once.
    EXPECT_EQ(dueTimes(found.reminders),
              (QStringList{u"2030-01-07 11:50"_s, u"2030-01-14 13:00"_s, u"2030-01-28 11:50"_s}));
    QStringList occurrences;
    for (const rm::DueReminder& reminder : found.reminders) {
        EXPECT_EQ(reminder.uid, u"standup@example.org"_s);
        occurrences.append(reminder.recurrenceId);
    }
    occurrences.removeDuplicates();
    // Three reminders with three distinct recurrence ids, all under the series' UID.
    EXPECT_EQ(occurrences.size(), 3);
    ASSERT_EQ(found.reminders.size(), 3);
    EXPECT_EQ(found.reminders.at(1).text, u"Stand-up (late)"_s);
    EXPECT_EQ(found.reminders.at(2).text, u"Stand-up (four)"_s);
    // The first occurrence has no override, so its location comes from the master event.
    EXPECT_EQ(found.reminders.at(0).location, u"Room 2"_s);
}

TEST(ReminderSchedule, ADiaryWithoutItemsHasNoRemindersAndStaysAsItWas)
{
    ReminderDiary diary(QString{});
    const int version = diary.userVersion();
    // A year's range over an empty calendar finds nothing, and the unchanged userVersion shows
    // that asking the schedule wrote nothing.
    EXPECT_TRUE(
        dueIn(diary.path(), u"2030-01-01 00:00"_s, u"2031-01-01 00:00"_s).reminders.isEmpty());
    EXPECT_EQ(diary.userVersion(), version);
}

} // namespace
