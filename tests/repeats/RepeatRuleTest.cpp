// SPDX-License-Identifier: GPL-3.0-or-later
// A repeat rule as the dialog chooses it, written as an RRULE, read back and told in words.
#include "repeats/RepeatRule.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::repeats::RepeatRule;
using Frequency = RepeatRule::Frequency;
using Ends = RepeatRule::Ends;

namespace
{

// One table row: a rule as the dialog would hold it, the start date of the first occurrence, and
// the exact RRULE text and sentence expected for that pair. The start is part of the row because
// several expectations come from it rather than from the rule. "monthly 31st" carries no day, yet
// gets BYMONTHDAY=31 from 2026-01-31. "second Monday" gets 2MO because 2026-06-08 is the second
// Monday of June.
struct Case {
    const char* name;
    RepeatRule rule;
    QDate start;
    QString rrule;
    QString words;
};

// Fills every field the cases vary, with defaults for a plain rule: interval 1, no weekdays,
// monthly by date, never ending, count 1, no until date. The cases pass a count only with
// Ends::AfterCount, and an until date only with Ends::OnDate.
RepeatRule make(Frequency frequency, int interval = 1, QList<int> weekdays = {},
                RepeatRule::MonthlyBy by = RepeatRule::MonthlyBy::Date, Ends ends = Ends::Never,
                int count = 1, QDate until = {})
{
    RepeatRule rule;
    rule.frequency = frequency;
    rule.interval = interval;
    rule.weekdays = weekdays;
    rule.monthlyBy = by;
    rule.ends = ends;
    rule.count = count;
    rule.until = until;
    return rule;
}

// Each case is checked in both directions. The rule must first give the expected RRULE text and
// sentence. The text, read back with the same start, must then give the same text and sentence
// again, so nothing the dialog can show is lost in the round trip.
TEST(RepeatRule, IsWrittenReadBackAndToldInWords)
{
    const RepeatRule::MonthlyBy byDate = RepeatRule::MonthlyBy::Date;
    const RepeatRule::MonthlyBy byWeekday = RepeatRule::MonthlyBy::Weekday;
    // The expectations also fix details of the written form. Weekdays given as Thursday, Monday
    // come out as MO,TH. An interval of 1 writes no INTERVAL. A yearly rule writes only
    // FREQ=YEARLY. An until date becomes that day at 23:59:59.
    const Case cases[] = {
        {"daily every 2", make(Frequency::Daily, 2), QDate(2026, 6, 1), u"FREQ=DAILY;INTERVAL=2"_s,
         u"Repeats every 2 days"_s},
        {"weekly Mon/Thu", make(Frequency::Weekly, 1, {Qt::Thursday, Qt::Monday}),
         QDate(2026, 6, 1), u"FREQ=WEEKLY;BYDAY=MO,TH"_s,
         u"Repeats weekly on Monday and Thursday"_s},
        {"monthly 31st", make(Frequency::Monthly), QDate(2026, 1, 31),
         u"FREQ=MONTHLY;BYMONTHDAY=31"_s, u"Repeats monthly on day 31"_s},
        {"monthly second Monday", make(Frequency::Monthly, 1, {}, byWeekday), QDate(2026, 6, 8),
         u"FREQ=MONTHLY;BYDAY=2MO"_s, u"Repeats monthly on the second Monday"_s},
        {"monthly last Friday", make(Frequency::Monthly, 3, {}, byWeekday), QDate(2026, 6, 26),
         u"FREQ=MONTHLY;BYDAY=-1FR;INTERVAL=3"_s, u"Repeats every 3 months on the last Friday"_s},
        {"yearly 29 Feb", make(Frequency::Yearly), QDate(2024, 2, 29), u"FREQ=YEARLY"_s,
         u"Repeats yearly on 29 February"_s},
        {"count", make(Frequency::Weekly, 1, {Qt::Tuesday}, byDate, Ends::AfterCount, 5),
         QDate(2026, 6, 2), u"FREQ=WEEKLY;BYDAY=TU;COUNT=5"_s,
         u"Repeats weekly on Tuesday, 5 times"_s},
        {"until", make(Frequency::Daily, 1, {}, byDate, Ends::OnDate, 1, QDate(2026, 6, 20)),
         QDate(2026, 6, 10), u"FREQ=DAILY;UNTIL=20260620T235959"_s,
         u"Repeats daily, until 20 June 2026"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rule.toRrule(c.start), c.rrule);
        EXPECT_EQ(c.rule.describe(c.start), c.words);
        // fromRrule needs the start as well, since texts such as FREQ=YEARLY leave the day and
        // month to it.
        const std::optional<RepeatRule> back = RepeatRule::fromRrule(c.rrule, c.start);
        // An ASSERT in the loop returns from the whole test, so a case that fails to read back
        // skips all later cases.
        ASSERT_TRUE(back);
        EXPECT_EQ(back->toRrule(c.start), c.rrule);
        EXPECT_EQ(back->describe(c.start), c.words);
    }
}

// Each text here must be rejected, with an empty optional, against a start of Monday 8 June 2026.
// Some have several weekdays with a set position, hours, two month days or two months. Some use a
// week number or an hourly frequency. Some give a weekday ordinal in a weekly rule. 3MO differs
// from the start, which is the second Monday. The last is not a rule at all.
TEST(RepeatRule, RulesTheDialogCannotShowAreToldApart)
{
    const QDate monday(2026, 6, 8); // the second Monday of June
    for (const char* rrule :
         {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", "FREQ=DAILY;BYHOUR=9,17",
          "FREQ=MONTHLY;BYMONTHDAY=1,15", "FREQ=MONTHLY;BYDAY=3MO", "FREQ=WEEKLY;BYDAY=1MO",
          "FREQ=YEARLY;BYMONTH=1,7", "FREQ=HOURLY", "FREQ=YEARLY;BYWEEKNO=20", "not a rule"}) {
        SCOPED_TRACE(rrule);
        EXPECT_FALSE(RepeatRule::fromRrule(QString::fromLatin1(rrule), monday));
    }
    // Another program's spelling of what the dialog shows is read as that.
    const std::optional<RepeatRule> weekly =
        RepeatRule::fromRrule(u"FREQ=WEEKLY;WKST=SU;INTERVAL=1"_s, monday);
    ASSERT_TRUE(weekly);
    // The text has no BYDAY, and the expected words name Monday, the start's weekday.
    EXPECT_EQ(weekly->describe(monday), u"Repeats weekly on Monday"_s);
}

} // namespace
