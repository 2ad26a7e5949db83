// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace qm::printing
{

// What to print: a month, a year or a day of the calendar (1990-01-01 to 2100-12-31).
struct PageRequest {
    enum class Kind { Month, Year, Day };

    Kind kind = Kind::Day;
    // The first day of the month or the year, or the day itself.
    QDate first;

    static PageRequest month(QDate anyDayOfIt);
    static PageRequest year(int year);
    static PageRequest day(QDate day);

    // The last day the request covers.
    QDate last() const;
    // What the pages are of, as their title says it: "March 1996", "1996", "Tuesday, March 5,
    // 1996" (in the locale's names).
    QString title() const;
    // True for a request inside the calendar's range.
    bool isValid() const;

    bool operator==(const PageRequest&) const = default;
};

// The request of a command-line option and its value: "--month" with "YYYY-MM", "--year" with
// "YYYY", "--day" with "YYYY-MM-DD" (the option also without its dashes). Nothing, with the reason
// in why, for an unknown option, a value in another form, a date that does not exist or one
// outside the calendar.
std::optional<PageRequest> parsePageRequest(QStringView option, QStringView value, QString& why);

} // namespace qm::printing
