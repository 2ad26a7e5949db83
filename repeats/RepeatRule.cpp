// SPDX-License-Identifier: GPL-3.0-or-later
#include "repeats/RepeatRule.h"

#include <libical/ical.h>

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace qm::repeats
{

namespace
{

// Indexed by Qt weekday minus one, so Monday (1) gives "MO" and Sunday (7) gives "SU", the
// iCalendar BYDAY codes.
const char* const kDayCodes[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

// The translated name of a Qt weekday, which must be 1..7 because it indexes the table directly.
QString dayName(int weekday)
{
    // QT_TRANSLATE_NOOP only marks the texts for the translation tools; the lookup itself happens
    // in the return, under the same "Repeats" context.
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("Repeats", "Monday"),    QT_TRANSLATE_NOOP("Repeats", "Tuesday"),
        QT_TRANSLATE_NOOP("Repeats", "Wednesday"), QT_TRANSLATE_NOOP("Repeats", "Thursday"),
        QT_TRANSLATE_NOOP("Repeats", "Friday"),    QT_TRANSLATE_NOOP("Repeats", "Saturday"),
        QT_TRANSLATE_NOOP("Repeats", "Sunday")};
    return QCoreApplication::translate("Repeats", names[weekday - 1]);
}

QString ordinalName(int week)
{
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("Repeats", "first"), QT_TRANSLATE_NOOP("Repeats", "second"),
        QT_TRANSLATE_NOOP("Repeats", "third"), QT_TRANSLATE_NOOP("Repeats", "fourth")};
    // A week from weekOfMonth: 1..4 picks from the table, and any negative value gives "last".
    return week < 0 ? QCoreApplication::translate("Repeats", "last")
                    : QCoreApplication::translate("Repeats", names[week - 1]);
}

// "Monday", "Monday and Thursday", "Monday, Tuesday and Friday".
QString listed(const QStringList& names)
{
    // An empty list gives an empty string through value(0), and a single name is returned alone.
    if (names.size() < 2)
        return names.value(0);
    // All names but the last are joined by commas, and the last one is attached through the
    // translated "and": Monday, Tuesday, Friday gives "Monday, Tuesday" as %1 and "Friday" as %2.
    return QCoreApplication::translate("Repeats", "%1 and %2")
        .arg(names.mid(0, names.size() - 1).join(u", "_s), names.last());
}

// The weekdays in the week's order, each once; the start's when none is given.
QList<int> weekdaysOf(const RepeatRule& rule, QDate start)
{
    QList<int> days = rule.weekdays;
    if (days.isEmpty())
        days.append(start.dayOfWeek());
    // std::unique drops only adjacent equal values, so sorting must come first: {4, 1, 4} becomes
    // {1, 4}.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

// libical's weekday (1 = Sunday) as Qt's (1 = Monday).
int qtWeekday(icalrecurrencetype_weekday day)
{
    // libical counts Sunday as 1, Monday as 2 and so on to Saturday as 7, so subtracting one maps
    // Monday..Saturday onto 1..6, and only Sunday needs the special case.
    return day == ICAL_SUNDAY_WEEKDAY ? 7 : int(day) - 1;
}

bool none(const short* values)
{
    // libical ends each BY array with ICAL_RECURRENCE_ARRAY_MAX, so a terminator in the first slot
    // means that part was not given.
    return values[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

int countOf(const short* values, int size)
{
    int n = 0;
    // Stops at the terminator, or at size when the array is full.
    while (n < size && values[n] != ICAL_RECURRENCE_ARRAY_MAX)
        ++n;
    return n;
}

} // namespace

int RepeatRule::weekOfMonth(QDate day)
{
    // If the same weekday does not come again within the month, the day is in the last week. In a
    // 31-day month the 25th gives 32 > 31, so -1. In a 28-day February the 22nd also gives -1,
    // although it is the fourth occurrence of its weekday.
    if (day.day() + 7 > day.daysInMonth())
        return -1;
    // Days 1..7 give 1, 8..14 give 2, 15..21 give 3 and 22..28 give 4: the 24th of a 31-day month
    // gives 23 / 7 + 1 = 4.
    return (day.day() - 1) / 7 + 1;
}

QString RepeatRule::toRrule(QDate start) const
{
    QString rule;
    switch (frequency) {
    case Frequency::Daily:
        rule = u"FREQ=DAILY"_s;
        break;
    case Frequency::Weekly: {
        QStringList codes;
        // weekdaysOf supplies the start's weekday when none are chosen, so the rule always has a
        // BYDAY.
        for (int day : weekdaysOf(*this, start))
            codes.append(QString::fromLatin1(kDayCodes[day - 1]));
        rule = u"FREQ=WEEKLY;BYDAY="_s + codes.join(u',');
        break;
    }
    case Frequency::Monthly:
        // A rule by date that starts on the 15th gives "BYMONTHDAY=15". A rule by weekday gives
        // the week and the code, so a start on the last Friday gives "BYDAY=-1FR" and one on the
        // second Tuesday gives "BYDAY=2TU".
        rule = monthlyBy == MonthlyBy::Date
                   ? u"FREQ=MONTHLY;BYMONTHDAY=%1"_s.arg(start.day())
                   : u"FREQ=MONTHLY;BYDAY=%1%2"_s.arg(weekOfMonth(start))
                         .arg(QString::fromLatin1(kDayCodes[start.dayOfWeek() - 1]));
        break;
    case Frequency::Yearly:
        rule = u"FREQ=YEARLY"_s;
        break;
    }
    // INTERVAL is written only above 1, its iCalendar default.
    if (interval > 1)
        rule += u";INTERVAL=%1"_s.arg(interval);
    // The count is raised to at least 1 so COUNT is never 0. An OnDate rule without a valid until
    // date writes no end, so the series repeats without end.
    if (ends == Ends::AfterCount)
        rule += u";COUNT=%1"_s.arg(std::max(1, count));
    else if (ends == Ends::OnDate && until.isValid())
        // The start is on the diary's wall clock, so the end is too: the whole last day counts.
        rule += u";UNTIL="_s + until.toString(u"yyyyMMdd") + u"T235959"_s;
    return rule;
}

std::optional<RepeatRule> RepeatRule::fromRrule(const QString& rrule, QDate start)
{
    // libical reports parse errors through the global icalerrno, which an earlier call may have
    // left set.
    icalerror_clear_errno();
    const icalrecurrencetype r = icalrecurrencetype_from_string(rrule.toUtf8().constData());
    if (r.freq == ICAL_NO_RECURRENCE || icalerrno != ICAL_NO_ERROR || !start.isValid())
        return std::nullopt;
    // Any part the dialog has no control for makes the rule unreadable, including a calendar scale
    // (RSCALE) and a SKIP other than OMIT.
    if (!none(r.by_second) || !none(r.by_minute) || !none(r.by_hour) || !none(r.by_year_day) ||
        !none(r.by_week_no) || !none(r.by_set_pos) || r.rscale || r.skip != ICAL_SKIP_OMIT)
        return std::nullopt;
    // A rule with both COUNT and UNTIL cannot be shown as one Ends choice.
    if (r.count > 0 && !icaltime_is_null_time(r.until))
        return std::nullopt;
    RepeatRule rule;
    // Intervals below 1, including the 0 libical leaves when INTERVAL is absent, are read as 1.
    rule.interval = std::max<short>(1, r.interval);
    if (r.count > 0) {
        rule.ends = Ends::AfterCount;
        rule.count = r.count;
    } else if (!icaltime_is_null_time(r.until)) {
        rule.ends = Ends::OnDate;
        // Only the date of UNTIL is kept. Its time and zone are dropped, which matches toRrule
        // writing the whole last day.
        rule.until = QDate(r.until.year, r.until.month, r.until.day);
    }
    const int days = countOf(r.by_day, ICAL_BY_DAY_SIZE);
    const int monthDays = countOf(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const int months = countOf(r.by_month, ICAL_BY_MONTH_SIZE);
    // Each frequency accepts only the BY parts that toRrule would write for it, and only when they
    // agree with the start.
    switch (r.freq) {
    case ICAL_DAILY_RECURRENCE:
        if (days || monthDays || months)
            return std::nullopt;
        rule.frequency = Frequency::Daily;
        return rule;
    case ICAL_WEEKLY_RECURRENCE:
        if (monthDays || months)
            return std::nullopt;
        rule.frequency = Frequency::Weekly;
        for (int i = 0; i < days; ++i) {
            // A weekly BYDAY with a position, such as "1MO", has no meaning the dialog can show.
            if (icalrecurrencetype_day_position(r.by_day[i]) != 0)
                return std::nullopt;
            rule.weekdays.append(qtWeekday(icalrecurrencetype_day_day_of_week(r.by_day[i])));
        }
        // Sorts and de-duplicates the days, and gives the start's weekday when BYDAY was absent.
        rule.weekdays = weekdaysOf(rule, start);
        return rule;
    case ICAL_MONTHLY_RECURRENCE:
        rule.frequency = Frequency::Monthly;
        // A monthly rule allows at most one BYDAY or BYMONTHDAY entry. With neither, monthlyBy
        // stays at its default, Date.
        if (months || days + monthDays > 1)
            return std::nullopt;
        if (monthDays == 1) {
            if (r.by_month_day[0] != start.day())
                return std::nullopt;
            rule.monthlyBy = MonthlyBy::Date;
        } else if (days == 1) {
            // "-1FR" is accepted only when the series starts on a Friday in the month's last seven
            // days. "4FR" is rejected for a start that weekOfMonth calls -1, although it names the
            // same day.
            if (qtWeekday(icalrecurrencetype_day_day_of_week(r.by_day[0])) != start.dayOfWeek() ||
                icalrecurrencetype_day_position(r.by_day[0]) != weekOfMonth(start))
                return std::nullopt;
            rule.monthlyBy = MonthlyBy::Weekday;
        }
        return rule;
    case ICAL_YEARLY_RECURRENCE:
        rule.frequency = Frequency::Yearly;
        // BYMONTH and BYMONTHDAY may each appear at most once, and they must match the start's
        // month and day; any BYDAY is rejected.
        if (days || monthDays > 1 || months > 1 || (months && r.by_month[0] != start.month()) ||
            (monthDays && r.by_month_day[0] != start.day()))
            return std::nullopt;
        return rule;
    default:
        // HOURLY, MINUTELY and SECONDLY rules, among others, end here.
        return std::nullopt;
    }
}

QString RepeatRule::describe(QDate start) const
{
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("Repeats", text);
    };
    QString text;
    switch (frequency) {
    case Frequency::Daily:
        // With an interval of 3 this gives "Repeats every 3 days".
        text = interval > 1 ? tr("Repeats every %1 days").arg(interval) : tr("Repeats daily");
        break;
    case Frequency::Weekly: {
        QStringList names;
        for (int day : weekdaysOf(*this, start))
            names.append(dayName(day));
        // The interval fills %1 first, and the weekday list then takes the next placeholder: an
        // interval of 2 with Monday and Thursday gives "Repeats every 2 weeks on Monday and
        // Thursday".
        text = (interval > 1 ? tr("Repeats every %1 weeks on %2").arg(interval)
                             : tr("Repeats weekly on %1"))
                   .arg(listed(names));
        break;
    }
    case Frequency::Monthly: {
        // With a start on the last Friday and an interval of 1, this gives "Repeats monthly on the
        // last Friday".
        const QString on = monthlyBy == MonthlyBy::Date ? tr("on day %1").arg(start.day())
                                                        : tr("on the %1 %2")
                                                              .arg(ordinalName(weekOfMonth(start)),
                                                                   dayName(start.dayOfWeek()));
        text = (interval > 1 ? tr("Repeats every %1 months %2").arg(interval)
                             : tr("Repeats monthly %1"))
                   .arg(on);
        break;
    }
    case Frequency::Yearly: {
        // The English locale fixes the month name whatever the system locale is.
        const QString on = QLocale(QLocale::English).toString(start, u"d MMMM"_s);
        text = (interval > 1 ? tr("Repeats every %1 years on %2").arg(interval)
                             : tr("Repeats yearly on %1"))
                   .arg(on);
        break;
    }
    }
    // A count of 1 reads ", once". An OnDate rule without a valid date adds nothing, just as
    // toRrule writes no UNTIL for it.
    if (ends == Ends::AfterCount)
        text += count == 1 ? tr(", once") : tr(", %1 times").arg(count);
    else if (ends == Ends::OnDate && until.isValid())
        text += tr(", until %1").arg(QLocale(QLocale::English).toString(until, u"d MMMM yyyy"_s));
    return text;
}

} // namespace qm::repeats
