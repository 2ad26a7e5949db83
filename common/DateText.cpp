// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/DateText.h"

namespace qm::datetext
{
namespace
{

// A cursor over the literal's characters; every reader leaves it unchanged when it fails.
struct Reader {
    // The text being read; pos is the index of the next character, and readers reset it to undo a
    // failed read.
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
        // Stops after maxDigits, so "19960" read with 4 gives 1996 and leaves "0". The digit count
        // lets readDate tell "96" from "1996".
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
    // Every failure below rewinds to start, so parse can try the same place as a time instead.
    const qsizetype start = r.pos;
    int firstDigits = 0;
    const int first = r.number(4, &firstDigits);
    // A time such as "9:30" fails here, because ':' is no date separator.
    if (first < 0 || !isDateSeparator(r.peek())) {
        r.pos = start;
        return std::nullopt;
    }
    const QChar sep = r.peek();
    ++r.pos;
    const int second = r.number(2);
    // The second separator must match the first: "3/5-96" is rejected.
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
    // A four-digit first number means year-month-day, and then the day may have at most two
    // digits.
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
    // QDate rejects days such as 2/30. Years below 100, as in "0096-3-5", are rejected too.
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
    // Blanks before the marker are consumed only when a marker follows. Otherwise pos goes back,
    // so trailing blanks make parse fail on !atEnd.
    const qsizetype beforeMarker = r.pos;
    r.skipBlanks();
    int marker = 0; // 1 AM, 2 PM
    const QChar c = r.peek().toUpper();
    if (c == u'A' || c == u'P') {
        ++r.pos;
        // The M is optional, so "9 P" reads as 9 PM.
        if (r.peek().toUpper() == u'M')
            ++r.pos;
        marker = c == u'A' ? 1 : 2;
    } else {
        r.pos = beforeMarker;
    }
    // A bare number such as "9" is no time; it needs minutes or a marker.
    if (!hasMinutes && marker == 0) {
        r.pos = start;
        return std::nullopt;
    }
    if (marker != 0) {
        if (hour < 1 || hour > 12) {
            r.pos = start;
            return std::nullopt;
        }
        // For example, 12 AM gives 0, 12 PM gives 12, and 9 PM gives 21.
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
    // The value is kept in UTC, so no time-zone rule or daylight-saving gap shifts the day or the
    // clock read from the text.
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

int windowTwoDigitYear(int year)
{
    if (year >= 100)
        return year;
    // For example, 29 gives 2029 and 30 gives 1930. Numbers of 100 and above were already returned
    // unchanged.
    return year >= 30 ? 1900 + year : 2000 + year;
}

namespace
{

// Writes value as count digits, zeros first, at out; returns the place after them.
char16_t* putDigits(char16_t* out, int value, int count)
{
    // Writes from the last place backwards, so only the low count digits of value are kept: 7 with
    // a count of 2 gives "07".
    for (int i = count - 1; i >= 0; --i) {
        out[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
    return out + count;
}

// The day as yyyy-MM-dd at out (a year of four digits); returns the place after it.
char16_t* putDay(char16_t* out, int year, int month, int day)
{
    out = putDigits(out, year, 4);
    *out++ = u'-';
    out = putDigits(out, month, 2);
    *out++ = u'-';
    return putDigits(out, day, 2);
}

char16_t* putTime(char16_t* out, QTime time, bool seconds)
{
    out = putDigits(out, time.hour(), 2);
    *out++ = u':';
    out = putDigits(out, time.minute(), 2);
    if (seconds) {
        *out++ = u':';
        out = putDigits(out, time.second(), 2);
    }
    return out;
}

} // namespace

// Written digit by digit: these texts are made for every row an import or an export handles,
// and going through the locale's date formatting costs several times more.
QString dayText(QDate day)
{
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth);
    // Invalid days and years outside 1..9999 fall back to QDate::toString, because the buffer has
    // room for exactly four year digits.
    if (!day.isValid() || year < 1 || year > 9999)
        return day.toString(u"yyyy-MM-dd");
    // Ten characters: four for the year, one for the dash, two for the month, one for the dash and
    // two for the day.
    char16_t text[10];
    putDay(text, year, month, dayOfMonth);
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

QString timeText(QTime time)
{
    if (!time.isValid())
        return time.toString(u"HH:mm");
    char16_t text[8];
    // Seconds are written only when they are non-zero. Eight characters hold the longest form,
    // HH:mm:ss.
    const char16_t* end = putTime(text, time, time.second() != 0);
    return QString(reinterpret_cast<const QChar*>(text), end - text);
}

QString dateTimeText(const QDateTime& value)
{
    return dateTimeText(value.date(), value.time());
}

QString dateTimeText(QDate day, QTime time)
{
    if (!time.isValid())
        return dayText(day) + u' ' + time.toString(u"HH:mm:ss");
    QString text = dayText(day);
    // clock[0] is the blank and putTime fills the other eight, giving " HH:mm:ss".
    char16_t clock[9] = {u' '};
    putTime(clock + 1, time, true);
    text.append(reinterpret_cast<const QChar*>(clock), 9);
    return text;
}

std::optional<QDateTime> parse(QStringView text)
{
    // Surrounding blanks are ignored; an empty or all-blank text gives nothing.
    Reader r{text.trimmed()};
    if (r.atEnd())
        return std::nullopt;
    const std::optional<QDate> date = readDate(r);
    std::optional<QTime> time;
    if (date) {
        if (r.atEnd())
            return makeValue(*date, QTime(0, 0));
        // The date and the time must be separated by a 'T' or by at least one blank.
        // "1996-03-0514:00" is rejected.
        if (!r.take(u'T')) {
            if (!r.peek().isSpace())
                return std::nullopt;
            r.skipBlanks();
        }
    }
    // With no date read, pos is still 0, so the whole text must be a time.
    time = readTime(r);
    if (!time || !r.atEnd())
        return std::nullopt;
    // A time-only text lies on the zero day.
    return makeValue(date.value_or(zeroDay()), *time);
}

std::optional<QDate> parseDay(QStringView text)
{
    // The program's own day text is by far the most frequent (a whole table is painted from it):
    // read it without building a date-and-time value.
    if (text.size() == 10 && text[4] == u'-' && text[7] == u'-') {
        Reader r{text};
        const int year = r.number(4);
        // The dashes were checked at positions 4 and 7. A failed number gives -1, which the year
        // >= 100 and > 0 tests turn away, and such texts then go through parse.
        r.take(u'-');
        const int month = r.number(2);
        r.take(u'-');
        const int day = r.number(2);
        if (r.atEnd() && year >= 100 && month > 0 && day > 0) {
            const QDate date(year, month, day);
            // The zero day marks a time-only value, so it is never returned as a day.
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

// For example, a parsed "9:30 PM" gives "21:30", and "3/5/96" gives "1996-03-05".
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
