// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QTime>
#include <optional>

// Dates and times cross the program as text: the views report them as text, the text goes into
// date fields and into "#"-delimited criteria, and a date field reads back as text again. This is
// the one place that says what those texts look like.
//
// Texts the program writes (all unambiguous, whatever the locale):
//   a day                 "yyyy-MM-dd"            e.g. "1996-03-05"
//   a time of day         "HH:mm", or "HH:mm:ss" when the seconds are not zero, 24-hour clock
//   a date and time       "yyyy-MM-dd HH:mm:ss"   e.g. "1996-03-05 14:03:27" (appointment keys)
//
// Texts the program reads (parse): the above, and the classic "#" literal forms
//   month/day/year        "3/5/96", "03/05/1996", "3-5-1996"; a two-digit year is 1930..2029
//   year-month-day        "1996-3-5", "1996/03/05"
//   a time                "9:30", "09:30:15", "9:30 AM", "9 PM", "12:00 AM" (midnight)
//   a day and a time      either date form, then blanks (or "T"), then a time
//
// A value has a day and a time of day. A date-only value is at midnight; a time-only value lies on
// the zero day 1899-12-30. Two texts denote the same value exactly when their canonical texts are
// equal, which is how the store compares dates in criteria.
namespace qm::datetext
{

inline constexpr int kZeroYear = 1899;
inline constexpr int kZeroMonth = 12;
inline constexpr int kZeroDayOfMonth = 30;
inline QDate zeroDay()
{
    return QDate(kZeroYear, kZeroMonth, kZeroDayOfMonth);
}

// The range the calendar views accept.
inline QDate firstDay()
{
    return QDate(1990, 1, 1);
}
inline QDate lastDay()
{
    return QDate(2100, 12, 31);
}

QString dayText(QDate day);
QString timeText(QTime time);
QString dateTimeText(const QDateTime& value);
// The same text of a day and a time of day.
QString dateTimeText(QDate day, QTime time);

// Reads a date, time or date-and-time text; nothing when the text is no date.
std::optional<QDateTime> parse(QStringView text);
// The day of a text that holds a date; nothing for a time-only text or no date.
std::optional<QDate> parseDay(QStringView text);
// The time of day of a text that holds a time (a date-only text gives midnight).
std::optional<QTime> parseTime(QStringView text);

// The one text of a value: date-only values as a day, time-only values as a time, others as a
// date and time.
QString canonicalText(const QDateTime& value);
// canonicalText(parse(text)), or nothing when the text is no date.
std::optional<QString> canonical(QStringView text);

// A two-digit year as the "#" literals read it: 30..99 is 1930..1999, 00..29 is 2000..2029.
int windowTwoDigitYear(int year);

// The day in the system's long date form ("Long Date").
QString longDate(QDate day, const QLocale& locale = QLocale());

} // namespace qm::datetext
