// SPDX-License-Identifier: GPL-3.0-or-later
// Each reminder is shown once: what was shown, dismissed or snoozed holds across a reopen of the
// diary, a snoozed one comes again five minutes later, and those slept through come together.
#include "reminders/ReminderQueue.h"
#include "ReminderDiary.h"
#include "exchange/DiaryFile.h"
#include "reminders/ReminderLog.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using qm::test::ReminderDiary;
using qm::test::utc;
namespace rm = qm::reminders;

namespace
{

// Builds one VEVENT of one hour with one display alarm. arg fills %1 to %4 in order, so a start of
// "20300110T090000Z" with the default trigger gives an alarm due at 08:45 UTC.
QString event(const QString& uid, const QString& summary, const QString& start,
              const QString& trigger = u"-PT15M"_s)
{
    return u"BEGIN:VEVENT\nUID:%1\nDTSTAMP:20291201T000000Z\nSUMMARY:%2\nDTSTART:%3\n"
           u"DURATION:PT1H\nBEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER:%4\n"
           u"END:VALARM\nEND:VEVENT\n"_s.arg(uid, summary, start, trigger);
}

// Keeps the order in which the queue handed the reminders out, so one comparison checks both the
// texts and their order.
QStringList texts(const QList<rm::DueReminder>& reminders)
{
    QStringList found;
    for (const rm::DueReminder& reminder : reminders)
        found.append(reminder.text);
    return found;
}

// The diary as a program run opens it: a new file handle and queue each time.
class ProgramRun
{
public:
    // The queue is given *m_file, so m_file is declared before m_queue. Members are built in
    // declaration order and destroyed in reverse, which keeps the file alive for as long as the
    // queue. The false here stands where the test of a diary that cannot be written passes true.
    explicit ProgramRun(const QString& path)
        : m_file(std::make_unique<qm::exchange::DiaryFile>(path, false)),
          m_queue(*m_file, ReminderDiary::zone())
    {
    }
    rm::ReminderQueue& queue() { return m_queue; }
    rm::ReminderQueue::Pending take(const QString& now) { return m_queue.take(utc(now)); }

private:
    std::unique_ptr<qm::exchange::DiaryFile> m_file;
    rm::ReminderQueue m_queue;
};

// The alarm 15 minutes before 09:00 is due at 08:45. It is not given at 08:40, is given once at
// 08:45:20, and is not given again at 08:46. After the run closes, the diary's userVersion equals
// ReminderLog::kFileVersion, so taking the reminder wrote to the file. A fresh run at 08:47 sees
// it as already shown.
TEST(ReminderQueue, AReminderIsShownOnceAlsoAfterAReopen)
{
    ReminderDiary diary(event(u"dentist"_s, u"Dentist"_s, u"20300110T090000Z"_s));
    {
        ProgramRun run(diary.path());
        EXPECT_TRUE(run.take(u"2030-01-10 08:40"_s).isEmpty());
        // Twenty seconds past 08:45 the alarm counts as due, not as missed.
        const auto pending = run.take(u"2030-01-10 08:45:20"_s);
        EXPECT_EQ(texts(pending.due), QStringList{u"Dentist"_s});
        EXPECT_TRUE(pending.missed.isEmpty());
        EXPECT_TRUE(run.take(u"2030-01-10 08:46"_s).isEmpty());
    }
    EXPECT_EQ(diary.userVersion(), rm::ReminderLog::kFileVersion);
    // A new handle and queue, so "already shown" can only come from what the first run left in the
    // file.
    ProgramRun again(diary.path());
    EXPECT_TRUE(again.take(u"2030-01-10 08:47"_s).isEmpty());
}

TEST(ReminderQueue, ASnoozedReminderComesBackFiveMinutesLaterOnce)
{
    ReminderDiary diary(event(u"dentist"_s, u"Dentist"_s, u"20300110T090000Z"_s));
    {
        ProgramRun run(diary.path());
        run.take(u"2030-01-10 08:44"_s);
        const auto pending = run.take(u"2030-01-10 08:45"_s);
        ASSERT_EQ(pending.due.size(), 1);
        // The return is five minutes after the snooze moment 08:46, not after the due moment
        // 08:45. The reopened run is therefore quiet at 08:50:59 and delivers at 08:51:10.
        run.queue().snooze(pending.due.at(0), utc(u"2030-01-10 08:46"_s));
    }
    ProgramRun again(diary.path());
    EXPECT_TRUE(again.take(u"2030-01-10 08:50:59"_s).isEmpty());
    const auto back = again.take(u"2030-01-10 08:51:10"_s);
    ASSERT_EQ(texts(back.due), QStringList{u"Dentist"_s});
    EXPECT_EQ(back.due.at(0).day, QDate(2030, 1, 10)); // the appointment whole, as it is now
    EXPECT_EQ(back.due.at(0).begin, QTime(9, 0));
    EXPECT_TRUE(again.take(u"2030-01-10 08:58"_s).isEmpty());
}

TEST(ReminderQueue, ADismissedReminderStaysDismissedButAMovedAppointmentRemindsAgain)
{
    ReminderDiary diary(event(u"dentist"_s, u"Dentist"_s, u"20300110T090000Z"_s));
    {
        ProgramRun run(diary.path());
        run.take(u"2030-01-10 08:00"_s);
        const auto pending = run.take(u"2030-01-10 08:45"_s);
        ASSERT_EQ(pending.due.size(), 1);
        run.queue().dismiss(pending.due.at(0));
    }
    // The dismissal at 08:45 holds for the appointment at 09:00. Moved to 11:00, it gets a new
    // reminder at 10:45 and nothing at 10:00.
    diary.move(u"Dentist"_s, u"2030-01-10"_s, u"11:00"_s, u"12:00"_s);
    ProgramRun again(diary.path());
    EXPECT_TRUE(again.take(u"2030-01-10 10:00"_s).isEmpty());
    EXPECT_EQ(texts(again.take(u"2030-01-10 10:45"_s).due), QStringList{u"Dentist"_s});
}

TEST(ReminderQueue, RemindersSleptThroughComeOnceTogether)
{
    ReminderDiary diary(event(u"a"_s, u"Breakfast"_s, u"20300110T091500Z"_s) +
                        event(u"b"_s, u"Dentist"_s, u"20300110T101500Z"_s) +
                        event(u"c"_s, u"Lunch"_s, u"20300110T121500Z"_s) +
                        event(u"d"_s, u"Call"_s, u"20300110T134500Z"_s));
    ProgramRun run(diary.path());
    run.take(u"2030-01-10 08:00"_s);
    // The machine slept from 08:00 to 13:30; the call's reminder is due just now.
    const auto woken = run.take(u"2030-01-10 13:30:20"_s);
    // With triggers 15 minutes before 09:30, 10:30, 12:30 and 14:00, the first three fell between
    // the takes at 08:00 and 13:30:20 and come as missed, in due order. The call, due at 13:30,
    // comes as due.
    EXPECT_EQ(texts(woken.missed), (QStringList{u"Breakfast"_s, u"Dentist"_s, u"Lunch"_s}));
    EXPECT_EQ(texts(woken.due), QStringList{u"Call"_s});
    EXPECT_TRUE(run.take(u"2030-01-10 13:31"_s).isEmpty());
    ProgramRun again(diary.path());
    // The missed ones are recorded as shown too, so a reopened run returns nothing.
    EXPECT_TRUE(again.take(u"2030-01-10 13:32"_s).isEmpty());
}

TEST(ReminderQueue, ADiaryWithNothingToShowIsLeftAsItWas)
{
    ReminderDiary diary(event(u"dentist"_s, u"Dentist"_s, u"20300110T090000Z"_s));
    const int version = diary.userVersion();
    {
        ProgramRun run(diary.path());
        // Both takes fall on the day before the alarm, so nothing is due, and the unchanged
        // userVersion shows that a take with nothing to show writes nothing.
        EXPECT_TRUE(run.take(u"2030-01-09 08:00"_s).isEmpty());
        EXPECT_TRUE(run.take(u"2030-01-09 09:00"_s).isEmpty());
    }
    EXPECT_EQ(diary.userVersion(), version);
}

TEST(ReminderQueue, TheFirstLookAtADiaryShowsNothingFromBefore)
{
    ReminderDiary diary(event(u"dentist"_s, u"Dentist"_s, u"20300110T090000Z"_s));
    ProgramRun run(diary.path());
    // The run's first take comes at 12:00, hours after the 08:45 alarm, yet returns nothing: with
    // no earlier take, the past counts as neither due nor missed.
    EXPECT_TRUE(run.take(u"2030-01-10 12:00"_s).isEmpty());
}

} // namespace

TEST(ReminderQueue, ADiaryThatCannotBeWrittenRemindsOnceFromMemory)
{
    ReminderDiary diary(event(u"dentist"_s, u"Dentist"_s, u"20300110T090000Z"_s));
    const int version = diary.userVersion();
    {
        qm::exchange::DiaryFile file(diary.path(), true);
        rm::ReminderQueue queue(file, ReminderDiary::zone());
        // A diary opened with true cannot be written, so the queue keeps what it showed and
        // snoozed in memory. The same once-only and five-minute rules still hold: 08:46 plus five
        // minutes gives 08:51:05. The unchanged userVersion at the end shows that nothing reached
        // the file.
        EXPECT_TRUE(queue.keepsInMemory());
        queue.take(utc(u"2030-01-10 08:40"_s));
        const auto pending = queue.take(utc(u"2030-01-10 08:45:10"_s));
        ASSERT_EQ(texts(pending.due), QStringList{u"Dentist"_s});
        EXPECT_TRUE(queue.take(utc(u"2030-01-10 08:46"_s)).isEmpty());
        queue.snooze(pending.due.at(0), utc(u"2030-01-10 08:46"_s));
        EXPECT_TRUE(queue.take(utc(u"2030-01-10 08:50:59"_s)).isEmpty());
        EXPECT_EQ(texts(queue.take(utc(u"2030-01-10 08:51:05"_s)).due), QStringList{u"Dentist"_s});
        EXPECT_TRUE(queue.take(utc(u"2030-01-10 08:58"_s)).isEmpty());
    }
    EXPECT_EQ(diary.userVersion(), version);
}

TEST(ReminderQueue, TwoProgramsOnOneDiaryTakeEachReminderOnce)
{
    ReminderDiary diary(event(u"dentist"_s, u"Dentist"_s, u"20300110T090000Z"_s) +
                        event(u"call"_s, u"Call"_s, u"20300110T093000Z"_s));
    ProgramRun window(diary.path());
    ProgramRun background(diary.path());
    window.take(u"2030-01-10 08:40"_s);
    background.take(u"2030-01-10 08:41"_s);
    // Dentist is due at 08:45 and Call at 09:15. Whichever run takes first after the due moment
    // gets the reminder, and the other gets nothing, so the joined list holds each text exactly
    // once.
    QStringList taken = texts(background.take(u"2030-01-10 08:45:10"_s).due);
    taken += texts(window.take(u"2030-01-10 08:45:20"_s).due);
    taken += texts(window.take(u"2030-01-10 09:15:05"_s).due);
    taken += texts(background.take(u"2030-01-10 09:15:10"_s).due);
    EXPECT_EQ(taken, (QStringList{u"Dentist"_s, u"Call"_s}));
}
