// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace qm::repeats
{

// How an appointment repeats, as the Repeat dialog chooses it: daily, weekly on some weekdays,
// monthly on its date or on its weekday of the month, or yearly; every interval days, weeks,
// months or years; without end, a number of times, or until a day. Written as an iCalendar
// RRULE (FREQ, INTERVAL, BYDAY, BYMONTHDAY, COUNT, UNTIL) beside the first occurrence's start.
struct RepeatRule {
    enum class Frequency { Daily, Weekly, Monthly, Yearly };
    enum class MonthlyBy { Date, Weekday };
    enum class Ends { Never, AfterCount, OnDate };

    Frequency frequency = Frequency::Weekly;
    int interval = 1;
    QList<int> weekdays; // of a weekly rule: Qt::Monday..Qt::Sunday; none means the start's
    MonthlyBy monthlyBy = MonthlyBy::Date;
    Ends ends = Ends::Never;
    int count = 1;
    QDate until;

    bool operator==(const RepeatRule&) const = default;

    // The RRULE's value for a series that starts on start.
    QString toRrule(QDate start) const;
    // The rule an RRULE value gives for a series that starts on start; nothing for one the dialog
    // cannot show (BYSETPOS, BYHOUR, several month days, a weekday that is not the start's...).
    static std::optional<RepeatRule> fromRrule(const QString& rrule, QDate start);
    // "Repeats weekly on Monday and Thursday", "Repeats every 2 months on the last Friday, 10
    // times".
    QString describe(QDate start) const;

    // The week of the month a day lies in for a monthly rule by weekday: 1..4, or -1 for the
    // last seven days of the month.
    static int weekOfMonth(QDate day);
};

} // namespace qm::repeats
