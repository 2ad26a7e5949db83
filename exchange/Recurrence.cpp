// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/Recurrence.h"

#include "exchange/IcalPtr.h"

#include <algorithm>

namespace qm::exchange
{

namespace
{

// Steps a rule may take without reaching the end of its window: a rule that runs by the second
// from long before the window, or one that almost never matches, stops here.
constexpr int kMaxRuleSteps = 200000;

QDate wallDate(const icaltimetype& t)
{
    return QDate(t.year, t.month, t.day);
}

// Occurrences are gathered a day beyond the days on each side: a zone's offset may bring them
// onto those days on the diary's clock.
DayRange gathered(const DayRange& days)
{
    return {days.from.addDays(-1), days.to.addDays(1)};
}

} // namespace

bool Recurrence::repeats(icalcomponent* event)
{
    return icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) ||
           icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
}

Recurrence::Occurrences Recurrence::expand(icalcomponent* event, const IcalMoment& start,
                                           CalendarTimes& times, const QSet<QString>& replaced,
                                           int maxOccurrences, DayRange days)
{
    const DayRange window = gathered(days);
    const QDate windowStart = window.from;
    const QDate windowEnd = window.to;
    const auto inWindow = [&](const icaltimetype& t) {
        const QDate day = wallDate(t);
        return day.isValid() && window.contains(day);
    };
    Occurrences result;
    std::vector<icaltimetype> found;
    // The first occurrence is DTSTART, whether or not the rule would give it.
    if (inWindow(start.time))
        found.push_back(start.time);

    // The rule's UNTIL is an instant: the iterator compares it with the start in its zone.
    icaltimetype dtstart = start.time;
    if (start.zone)
        dtstart.zone = start.zone;
    for (icalproperty* rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); rrule;
         rrule = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype rule = icalproperty_get_rrule(rrule);
        IcalIteratorPtr iterator(
            rule.freq == ICAL_NO_RECURRENCE ? nullptr : icalrecur_iterator_new(rule, dtstart));
        if (!iterator) {
            result.unreadable = true;
            continue;
        }
        // A rule without a count may start at the window rather than walk the years before it.
        if (rule.count == 0 && wallDate(start.time) < windowStart) {
            icaltimetype from = dtstart;
            from.year = windowStart.year();
            from.month = windowStart.month();
            from.day = windowStart.day();
            icalrecur_iterator_set_start(iterator.get(), from);
        }
        int kept = 0;
        for (int steps = 0;; ++steps) {
            if (steps >= kMaxRuleSteps) {
                result.limited = true;
                break;
            }
            const icaltimetype next = icalrecur_iterator_next(iterator.get());
            if (icaltime_is_null_time(next) || wallDate(next) > windowEnd)
                break;
            if (!inWindow(next))
                continue;
            found.push_back(next);
            // One more than are kept tells that there were more.
            if (++kept > maxOccurrences) {
                result.limited = true;
                break;
            }
        }
    }

    for (icalproperty* rdate = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); rdate;
         rdate = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(rdate);
        icaltimetype time =
            icaltime_is_null_time(value.period.start) ? value.time : value.period.start;
        if (!icaltime_is_null_time(time) && inWindow(time))
            found.push_back(time);
    }

    std::sort(found.begin(), found.end(), [](const icaltimetype& a, const icaltimetype& b) {
        return icaltime_compare(a, b) < 0;
    });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const icaltimetype& a, const icaltimetype& b) {
                                return icaltime_compare(a, b) == 0;
                            }),
                found.end());

    QSet<QString> excluded = replaced;
    QSet<QDate> excludedDays;
    for (icalproperty* exdate = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY);
         exdate; exdate = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        const std::optional<IcalMoment> moment = times.moment(exdate);
        if (!moment)
            continue;
        // A date excludes every occurrence on that day.
        if (moment->isDate() && !start.isDate())
            excludedDays.insert(wallDate(moment->time));
        else
            excluded.insert(times.mark(*moment));
    }

    for (const icaltimetype& time : found) {
        const IcalMoment occurrence = times.inZoneOf(start, time);
        if (!wallDate(time).isValid() || excludedDays.contains(wallDate(time)) ||
            excluded.contains(times.mark(occurrence)))
            continue;
        if (result.starts.size() >= maxOccurrences) {
            result.limited = true;
            break;
        }
        result.starts.append(occurrence);
    }
    return result;
}

} // namespace qm::exchange
