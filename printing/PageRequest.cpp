// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PageRequest.h"

#include "common/DateText.h"

#include <QCoreApplication>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace qm::printing
{
namespace
{

// Digits and dashes exactly where the form has them ("9" stands for a digit).
bool hasForm(QStringView value, QStringView form)
{
    // The lengths must match first, so "1996-3" already fails against "9999-99".
    if (value.size() != form.size())
        return false;
    for (qsizetype i = 0; i < form.size(); ++i) {
        const bool digit = value[i] >= u'0' && value[i] <= u'9';
        // Where the form has a '9', the value needs a digit; anywhere else it needs the same
        // character. "1996-03" matches "9999-99", but "1996/03" does not.
        if (form[i] == u'9' ? !digit : value[i] != form[i])
            return false;
    }
    return true;
}

int number(QStringView digits)
{
    // hasForm has already checked these characters are digits, so leading zeros are fine: "03"
    // gives 3.
    return digits.toInt();
}

QString rangeText()
{
    return QCoreApplication::translate("Printing", "the calendar holds the days from %1 to %2")
        .arg(datetext::dayText(datetext::firstDay()), datetext::dayText(datetext::lastDay()));
}

} // namespace

PageRequest PageRequest::month(QDate anyDayOfIt)
{
    // Any day maps to the first of its month, for example 1996-03-17 to 1996-03-01.
    return {Kind::Month, QDate(anyDayOfIt.year(), anyDayOfIt.month(), 1)};
}

PageRequest PageRequest::year(int year)
{
    return {Kind::Year, QDate(year, 1, 1)};
}

PageRequest PageRequest::day(QDate day)
{
    return {Kind::Day, day};
}

QDate PageRequest::last() const
{
    switch (kind) {
    case Kind::Month:
        // The last day is the first of the next month or year minus one day. 1996-02-01 gives
        // 1996-02-29.
        return first.addMonths(1).addDays(-1);
    case Kind::Year:
        return first.addYears(1).addDays(-1);
    case Kind::Day:
        break;
    }
    return first;
}

QString PageRequest::title() const
{
    const QLocale locale;
    switch (kind) {
    case Kind::Month:
        return locale.standaloneMonthName(first.month()) + u' ' + QString::number(first.year());
    case Kind::Year:
        return QString::number(first.year());
    case Kind::Day:
        break;
    }
    return datetext::longDate(first, locale);
}

bool PageRequest::isValid() const
{
    // The whole span has to fit in the range, not just its first day. first is checked first
    // because last() is computed from it.
    return first.isValid() && first >= datetext::firstDay() && last() <= datetext::lastDay();
}

std::optional<PageRequest> parsePageRequest(QStringView option, QStringView value, QString& why)
{
    QStringView name = option;
    // Any number of leading dashes is stripped, so "month", "-month" and "--month" are all the
    // same option.
    while (name.startsWith(u'-'))
        name = name.sliced(1);
    std::optional<PageRequest> request;
    QString example;
    if (name == u"month") {
        example = QCoreApplication::translate("Printing", "YYYY-MM, for example 1996-03");
        // The month is checked with day 1 before a date is built, so "1996-13" matches the form
        // but gets no request.
        if (hasForm(value, u"9999-99") &&
            QDate::isValid(number(value.first(4)), number(value.sliced(5, 2)), 1))
            request =
                PageRequest::month(QDate(number(value.first(4)), number(value.sliced(5, 2)), 1));
    } else if (name == u"year") {
        example = QCoreApplication::translate("Printing", "YYYY, for example 1996");
        // Any four digits are accepted here; whether the year lies in range is left to isValid
        // below.
        if (hasForm(value, u"9999"))
            request = PageRequest::year(number(value));
    } else if (name == u"day") {
        example = QCoreApplication::translate("Printing", "YYYY-MM-DD, for example 1996-03-05");
        if (hasForm(value, u"9999-99-99")) {
            const QDate day(number(value.first(4)), number(value.sliced(5, 2)),
                            number(value.sliced(8, 2)));
            // A value such as "1996-02-30" matches the form but is not a real date, so it gets the
            // same message as a badly written value.
            if (day.isValid())
                request = PageRequest::day(day);
        }
    } else {
        why =
            QCoreApplication::translate(
                "Printing", "\"%1\" is not something to print: use --month YYYY-MM, --year YYYY or "
                            "--day YYYY-MM-DD.")
                .arg(option);
        return std::nullopt;
    }
    // An unknown option has already returned. What remains is a value in the wrong form or a date
    // that does not exist (reported with the example for its option), and then a request outside
    // the range.
    if (!request) {
        why = QCoreApplication::translate("Printing",
                                          "\"%1\" after --%2 is not a %2: write it as %3.")
                  .arg(value, name, example);
        return std::nullopt;
    }
    if (!request->isValid()) {
        why = QCoreApplication::translate("Printing", "%1 lies outside the calendar: %2.")
                  .arg(value, rangeText());
        return std::nullopt;
    }
    return request;
}

} // namespace qm::printing
