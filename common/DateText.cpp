// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/DateText.h"

namespace qm::datetext
{
namespace
{

// A cursor over the literal's characters; every reader leaves it unchanged when it fails.
struct Reader {
    QStringView s;
    qsizetype pos = 0;

    bool atEnd() const { return pos >= s.size(); }
    QChar peek() const { return atEnd() ? QChar() : s[pos]; }
    void skipBlanks()
    {
        while (!atEnd() && s[pos].isSpace())
            ++pos;
    }
    // Up to maxDigits ASCII digits; -1 when there is none.
    int number(int maxDigits, int* digits = nullptr)
    {
        int value = 0;
        int n = 0;
        while (!atEnd() && n < maxDigits && s[pos] >= u'0' && s[pos] <= u'9') {
            value = value * 10 + (s[pos].unicode() - u'0');
            ++pos;
            ++n;
        }
        if (digits)
            *digits = n;
        return n == 0 ? -1 : value;
    }
    bool take(QChar c)
    {
        if (peek() == c) {
            ++pos;
            return true;
        }
        return false;
    }
};

bool isDateSeparator(QChar c)
{
    return c == u'/' || c == u'-';
}

std::optional<QDate> readDate(Reader& r)
{
    const qsizetype start = r.pos;
    int firstDigits = 0;
    const int first = r.number(4, &firstDigits);
    if (first < 0 || !isDateSeparator(r.peek())) {
        r.pos = start;
        return std::nullopt;
    }
    const QChar sep = r.peek();
    ++r.pos;
    const int second = r.number(2);
    if (second < 0 || !r.take(sep)) {
        r.pos = start;
        return std::nullopt;
    }
    int thirdDigits = 0;
    const int third = r.number(4, &thirdDigits);
    if (third < 0) {
        r.pos = start;
        return std::nullopt;
    }
    int year = 0, month = 0, day = 0;
    if (firstDigits == 4) { // year-month-day
        if (thirdDigits > 2) {
            r.pos = start;
            return std::nullopt;
        }
        year = first;
        month = second;
        day = third;
    } else if (firstDigits <= 2 && (thirdDigits == 2 || thirdDigits == 4 || thirdDigits == 1)) {
        month = first;
        day = second;
        year = thirdDigits == 4 ? third : windowTwoDigitYear(third);
    } else {
        r.pos = start;
        return std::nullopt;
    }
    const QDate date(year, month, day);
    if (!date.isValid() || year < 100) {
        r.pos = start;
        return std::nullopt;
    }
    return date;
}

std::optional<QTime> readTime(Reader& r)
{
    const qsizetype start = r.pos;
    int hour = r.number(2);
    if (hour < 0) {
        r.pos = start;
        return std::nullopt;
    }
    int minute = 0, second = 0;
    bool hasMinutes = false;
    if (r.take(u':')) {
        minute = r.number(2);
        if (minute < 0) {
            r.pos = start;
            return std::nullopt;
        }
        hasMinutes = true;
        if (r.take(u':')) {
            second = r.number(2);
            if (second < 0) {
                r.pos = start;
                return std::nullopt;
            }
        }
    }
    const qsizetype beforeMarker = r.pos;
    r.skipBlanks();
    int marker = 0; // 1 AM, 2 PM
    const QChar c = r.peek().toUpper();
    if (c == u'A' || c == u'P') {
        ++r.pos;
        if (r.peek().toUpper() == u'M')
            ++r.pos;
        marker = c == u'A' ? 1 : 2;
    } else {
        r.pos = beforeMarker;
    }
    if (!hasMinutes && marker == 0) {
        r.pos = start;
        return std::nullopt;
    }
    if (marker != 0) {
        if (hour < 1 || hour > 12) {
            r.pos = start;
            return std::nullopt;
        }
        hour = hour % 12 + (marker == 2 ? 12 : 0);
    }
    const QTime time(hour, minute, second);
    if (!time.isValid()) {
        r.pos = start;
        return std::nullopt;
    }
    return time;
}

QDateTime makeValue(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

int windowTwoDigitYear(int year)
{
    if (year >= 100)
        return year;
    return year >= 30 ? 1900 + year : 2000 + year;
}

QString dayText(QDate day)
{
    return day.toString(u"yyyy-MM-dd");
}

QString timeText(QTime time)
{
    return time.toString(time.second() != 0 ? u"HH:mm:ss" : u"HH:mm");
}

QString dateTimeText(const QDateTime& value)
{
    return dayText(value.date()) + u' ' + value.time().toString(u"HH:mm:ss");
}

std::optional<QDateTime> parse(QStringView text)
{
    Reader r{text.trimmed()};
    if (r.atEnd())
        return std::nullopt;
    const std::optional<QDate> date = readDate(r);
    std::optional<QTime> time;
    if (date) {
        if (r.atEnd())
            return makeValue(*date, QTime(0, 0));
        if (!r.take(u'T')) {
            if (!r.peek().isSpace())
                return std::nullopt;
            r.skipBlanks();
        }
    }
    time = readTime(r);
    if (!time || !r.atEnd())
        return std::nullopt;
    return makeValue(date.value_or(zeroDay()), *time);
}

std::optional<QDate> parseDay(QStringView text)
{
    // The program's own day text is by far the most frequent (a whole table is painted from it):
    // read it without building a date-and-time value.
    if (text.size() == 10 && text[4] == u'-' && text[7] == u'-') {
        Reader r{text};
        const int year = r.number(4);
        r.take(u'-');
        const int month = r.number(2);
        r.take(u'-');
        const int day = r.number(2);
        if (r.atEnd() && year >= 100 && month > 0 && day > 0) {
            const QDate date(year, month, day);
            if (date.isValid() && date != zeroDay())
                return date;
        }
    }
    const auto value = parse(text);
    if (!value || value->date() == zeroDay())
        return std::nullopt;
    return value->date();
}

std::optional<QTime> parseTime(QStringView text)
{
    const auto value = parse(text);
    if (!value)
        return std::nullopt;
    return value->time();
}

QString canonicalText(const QDateTime& value)
{
    if (value.date() == zeroDay())
        return timeText(value.time());
    if (value.time() == QTime(0, 0))
        return dayText(value.date());
    return dateTimeText(value);
}

std::optional<QString> canonical(QStringView text)
{
    const auto value = parse(text);
    if (!value)
        return std::nullopt;
    return canonicalText(*value);
}

QString longDate(QDate day, const QLocale& locale)
{
    return locale.toString(day, QLocale::LongFormat);
}

} // namespace qm::datetext
