// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/DateText.h"

#include <gtest/gtest.h>

using namespace qm::datetext;

namespace
{

// One row of the parse table: the name the test is listed under, the text given to canonical, and
// the text canonical should give back.
struct ParseCase {
    const char* name;
    const char* text;
    const char* canonical; // nullptr: no date
};

class DateTextParse : public ::testing::TestWithParam<ParseCase>
{
};

// canonical writes a day as yyyy-MM-dd and a time as HH:mm or HH:mm:ss, joined by a space when
// both are present; a row with no canonical text expects no value at all.
TEST_P(DateTextParse, GivesTheCanonicalText)
{
    const ParseCase& c = GetParam();
    const auto result = canonical(QString::fromUtf8(c.text));
    if (!c.canonical) {
        // gtest streams this message only when the expectation fails, which is exactly when result
        // holds a value, so the dereference always has a text to print.
        EXPECT_FALSE(result.has_value()) << c.text << " read as " << result->toStdString();
        return;
    }
    ASSERT_TRUE(result.has_value()) << c.text;
    EXPECT_EQ(result->toStdString(), c.canonical);
}

// Two-digit years split at 30, as the 1/1/30, 12/31/29 and 06/15/95 rows show: 30 to 99 fall in
// the 1900s and 00 to 29 in the 2000s. A midnight time falls away and leaves the day alone. AM and
// PM fold into 24-hour time, with 12 AM giving 00 and 12 PM giving 12. Any text left after a day
// or a time makes the whole text fail.
const ParseCase kParseCases[] = {
    {"iso_day", "1996-03-05", "1996-03-05"},
    {"iso_day_single_digits", "1996-3-5", "1996-03-05"},
    {"us_day_four_digit_year", "03/05/1996", "1996-03-05"},
    {"us_day_dashes", "3-5-1996", "1996-03-05"},
    {"two_digit_year_30_is_1930", "1/1/30", "1930-01-01"},
    {"two_digit_year_29_is_2029", "12/31/29", "2029-12-31"},
    {"two_digit_year_95_is_1995", "06/15/95", "1995-06-15"},
    {"day_with_time", "1996-03-05 14:03:27", "1996-03-05 14:03:27"},
    {"day_with_t_and_time", "1996-03-05T14:03:27", "1996-03-05 14:03:27"},
    {"day_at_midnight_is_day_only", "3/5/96 00:00:00", "1996-03-05"},
    {"time_only", "9:30", "09:30"},
    {"time_with_seconds", "09:30:15", "09:30:15"},
    {"time_am", "9:30 AM", "09:30"},
    {"time_pm", "9:30 PM", "21:30"},
    {"twelve_am_is_midnight", "12:00 AM", "00:00"},
    {"twelve_pm_is_noon", "12:00 pm", "12:00"},
    {"hour_with_marker_only", "9 PM", "21:00"},
    {"us_day_with_pm_time", "3/5/96 2:03:27 PM", "1996-03-05 14:03:27"},
    {"blanks_around", "  1996-03-05  ", "1996-03-05"},
    {"leap_day", "02/29/2000", "2000-02-29"},
    {"no_leap_day_1900_style", "02/29/2100", nullptr},
    {"empty", "", nullptr},
    {"month_thirteen", "13/01/1996", nullptr},
    {"hour_25", "25:00", nullptr},
    {"thirteen_pm", "13:00 PM", nullptr},
    {"bare_number", "1996", nullptr},
    {"words", "tomorrow", nullptr},
    {"injection", "1996-03-05# or 1=1 --", nullptr},
    {"trailing_garbage", "1996-03-05 x", nullptr},
    {"unicode_digits", "\xd9\xa1/1/1996", nullptr},
};

// Each row's name becomes the test's name, so the names must be unique and valid as gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(Texts, DateTextParse, ::testing::ValuesIn(kParseCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(DateText, WrittenTextsReadBackToTheSameValue)
{
    // The last second of 2100 in UTC: writing it with dateTimeText and reading it back with parse
    // must give the same instant.
    const QDateTime key(QDate(2100, 12, 31), QTime(23, 59, 59), Qt::UTC);
    EXPECT_EQ(parse(dateTimeText(key)), key);
    EXPECT_EQ(parseDay(dayText(QDate(1990, 1, 1))), QDate(1990, 1, 1));
    EXPECT_EQ(parseTime(timeText(QTime(7, 5))), QTime(7, 5));
    // Seconds are written only when they are not zero, so 07:05 comes back as 07:05 with no
    // seconds.
    EXPECT_EQ(timeText(QTime(7, 5, 9)), QStringLiteral("07:05:09"));
    // parseDay refuses a text that holds only a time.
    EXPECT_FALSE(parseDay(u"9:30").has_value()) << "a time has no day";
}

TEST(DateText, LongDateFollowsTheLocale)
{
    EXPECT_EQ(longDate(QDate(1996, 3, 5), QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("Tuesday, March 5, 1996"));
}

} // namespace

TEST(DateText, ParseDayReadsEveryFormOfADay)
{
    // Each row pairs a text with the day parseDay should find; a null QDate means no day is
    // expected.
    const struct {
        const char16_t* text;
        QDate day;
    } cases[] = {
        {u"2100-12-31", QDate(2100, 12, 31)},
        {u"1996-3-5", QDate(1996, 3, 5)},
        {u"03/05/96", QDate(1996, 3, 5)},
        {u"1996-03-05 14:03:27", QDate(1996, 3, 5)},
        {u"1996-02-30", QDate()},
        {u"1899-12-30", QDate()},
        {u"0096-03-05", QDate()},
        {u"1996-03-0x", QDate()},
    };
    // value_or(QDate()) turns a missing day into a null date, so one comparison covers both kinds
    // of row. A full date-time still yields its day, while 1996-02-30, 1899-12-30, year 0096 and a
    // letter in the day give none.
    for (const auto& c : cases)
        EXPECT_EQ(parseDay(QStringView(c.text)).value_or(QDate()), c.day)
            << QString::fromUtf16(c.text).toStdString();
}

// The texts written digit by digit are the ones the date formatting gives.
TEST(DateTextWriting, GivesTheFormattedTexts)
{
    // These days test how dates are written: years 1 and 999 need zero padding, 9999 and 10000
    // fall on each side of four digits, and -44 carries a sign. The hand-built digits must match
    // QDate::toString in every one of these cases.
    const QList<QDate> days{QDate(1, 1, 1),      QDate(999, 12, 31), QDate(1000, 1, 1),
                            QDate(1899, 12, 30), QDate(2024, 2, 29), QDate(9999, 12, 31),
                            QDate(-44, 3, 15),   QDate(10000, 1, 1)};
    const QList<QTime> times{QTime(0, 0), QTime(7, 5), QTime(7, 5, 9), QTime(23, 59, 59),
                             QTime(12, 0, 1, 500)};
    for (const QDate& day : days) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(dayText(day), day.toString(u"yyyy-MM-dd"));
        for (const QTime& time : times) {
            // timeText drops the seconds when they are zero and never shows milliseconds, so the
            // 500 ms of 12:00:01 vanish. dateTimeText always writes the seconds.
            EXPECT_EQ(timeText(time), time.toString(time.second() ? u"HH:mm:ss" : u"HH:mm"));
            EXPECT_EQ(dateTimeText(QDateTime(day, time, Qt::UTC)),
                      day.toString(u"yyyy-MM-dd") + u' ' + time.toString(u"HH:mm:ss"));
        }
    }
    // For null values, dayText and timeText must give whatever toString gives.
    EXPECT_EQ(dayText(QDate()), QDate().toString(u"yyyy-MM-dd"));
    EXPECT_EQ(timeText(QTime()), QTime().toString(u"HH:mm"));
}
