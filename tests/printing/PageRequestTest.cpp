// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PageRequest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::printing::PageRequest;
using qm::printing::parsePageRequest;

namespace
{

// One row of accepted input. The name becomes the test's suffix through the generator lambda,
// option and value go to parsePageRequest, expected is compared with ==, and last is the final day
// the request must cover.
struct Accepted {
    const char* name;
    QString option;
    QString value;
    // The rows expect "1996-03" to equal a month request built from the 5th, so the equality of
    // month requests must not depend on the day passed to month().
    PageRequest expected;
    // The last day the request covers, as last() returns it: 31 March for March 1996, 29 February
    // for February 2000, and the day itself for a day request.
    QDate last;
};

class PageRequestAccepted : public testing::TestWithParam<Accepted>
{
};

// A parse counts as accepted only if it gives a value equal to expected, with the same last day,
// and leaves why empty. On failure the reason is printed.
TEST_P(PageRequestAccepted, GivesTheRequestAndItsDays)
{
    const Accepted& row = GetParam();
    QString why;
    const std::optional<PageRequest> request = parsePageRequest(row.option, row.value, why);
    ASSERT_TRUE(request.has_value()) << why.toStdString();
    EXPECT_EQ(*request, row.expected);
    EXPECT_EQ(request->last(), row.last);
    EXPECT_TRUE(why.isEmpty());
}

// The rows sit on the edges of the accepted range, 1990-01-01 to 2100-12-31, and on leap days. The
// last two give the option as "day" and "-day", so the parser must take the option with no dash or
// one dash as well as two.
INSTANTIATE_TEST_SUITE_P(
    Forms, PageRequestAccepted,
    testing::Values(Accepted{"a_month", u"--month"_s, u"1996-03"_s,
                             PageRequest::month(QDate(1996, 3, 5)), QDate(1996, 3, 31)},
                    Accepted{"february_of_a_leap_year", u"--month"_s, u"2000-02"_s,
                             PageRequest::month(QDate(2000, 2, 1)), QDate(2000, 2, 29)},
                    Accepted{"the_first_month", u"--month"_s, u"1990-01"_s,
                             PageRequest::month(QDate(1990, 1, 1)), QDate(1990, 1, 31)},
                    Accepted{"the_last_month", u"--month"_s, u"2100-12"_s,
                             PageRequest::month(QDate(2100, 12, 1)), QDate(2100, 12, 31)},
                    Accepted{"a_year", u"--year"_s, u"1996"_s, PageRequest::year(1996),
                             QDate(1996, 12, 31)},
                    Accepted{"the_last_year", u"--year"_s, u"2100"_s, PageRequest::year(2100),
                             QDate(2100, 12, 31)},
                    Accepted{"a_day", u"--day"_s, u"1996-03-05"_s,
                             PageRequest::day(QDate(1996, 3, 5)), QDate(1996, 3, 5)},
                    Accepted{"the_29th_of_february", u"--day"_s, u"2024-02-29"_s,
                             PageRequest::day(QDate(2024, 2, 29)), QDate(2024, 2, 29)},
                    Accepted{"the_first_day", u"day"_s, u"1990-01-01"_s,
                             PageRequest::day(QDate(1990, 1, 1)), QDate(1990, 1, 1)},
                    Accepted{"the_last_day", u"-day"_s, u"2100-12-31"_s,
                             PageRequest::day(QDate(2100, 12, 31)), QDate(2100, 12, 31)}),
    [](const auto& row) { return std::string(row.param.name); });

// One row of refused input. said only has to appear somewhere in the reason, not be all of it.
struct Refused {
    const char* name;
    QString option;
    QString value;
    QString said; // a part of the reason
};

class PageRequestRefused : public testing::TestWithParam<Refused>
{
};

// A refusal must give no value and put a reason containing the row's fragment in why.
TEST_P(PageRequestRefused, SaysWhy)
{
    const Refused& row = GetParam();
    QString why;
    EXPECT_FALSE(parsePageRequest(row.option, row.value, why).has_value());
    EXPECT_TRUE(why.contains(row.said)) << why.toStdString();
}

// Reason fragments shared by the rows: a hint at the form for each kind of request, and the
// calendar's range.
const QString kMonthForm = u"write it as YYYY-MM"_s;
const QString kDayForm = u"write it as YYYY-MM-DD"_s;
const QString kRange = u"from 1990-01-01 to 2100-12-31"_s;

// Well-formed dates outside 1990–2100 must report the range. Malformed or impossible ones report
// the form: "1996-13" has the right shape, but there is no month 13, so it gets kMonthForm and not
// kRange. Digits of another script, a leading blank and an empty value are refused too. An unknown
// option such as --week gets the list of valid options.
INSTANTIATE_TEST_SUITE_P(
    BadInput, PageRequestRefused,
    testing::Values(Refused{"a_month_before_the_calendar", u"--month"_s, u"1989-12"_s, kRange},
                    Refused{"a_month_after_the_calendar", u"--month"_s, u"2101-01"_s, kRange},
                    Refused{"a_year_before_the_calendar", u"--year"_s, u"1989"_s, kRange},
                    Refused{"a_day_after_the_calendar", u"--day"_s, u"2101-01-01"_s, kRange},
                    Refused{"a_thirteenth_month", u"--month"_s, u"1996-13"_s, kMonthForm},
                    Refused{"month_zero", u"--month"_s, u"1996-00"_s, kMonthForm},
                    Refused{"a_month_of_one_digit", u"--month"_s, u"1996-3"_s, kMonthForm},
                    Refused{"a_month_with_a_day", u"--month"_s, u"1996-03-05"_s, kMonthForm},
                    Refused{"a_two_digit_year", u"--year"_s, u"96"_s, u"write it as YYYY"_s},
                    Refused{"a_year_with_blanks", u"--year"_s, u" 1996"_s, u"write it as YYYY"_s},
                    Refused{"the_30th_of_february", u"--day"_s, u"1996-02-30"_s, kDayForm},
                    Refused{"the_29th_of_february_of_a_common_year", u"--day"_s, u"1997-02-29"_s,
                            kDayForm},
                    Refused{"a_day_in_another_form", u"--day"_s, u"03/05/1996"_s, kDayForm},
                    Refused{"digits_of_another_script", u"--day"_s,
                            u"\u0661\u0669\u0669\u0666-03-05"_s, kDayForm},
                    Refused{"nothing", u"--day"_s, QString(), kDayForm},
                    Refused{"a_week", u"--week"_s, u"1996-10"_s,
                            u"use --month YYYY-MM, --year YYYY or --day YYYY-MM-DD"_s}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
