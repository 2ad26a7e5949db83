// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/CalendarTimes.h"
#include "exchange/DayRange.h"

#include <libical/ical.h>

#include <QList>
#include <QSet>
#include <QString>

namespace qm::exchange
{

// The occurrences of a repeating event (RRULE, RDATE, EXDATE, and the occurrences that other
// components of the same UID replace) on the days of a range, expanded by libical.
class Recurrence
{
public:
    struct Occurrences {
        QList<IcalMoment> starts; // in the event's own zone, earliest first
        bool limited = false;     // there were more than were kept
        bool unreadable = false;  // a repeat rule libical could not read
    };

    // True when the event repeats at all.
    static bool repeats(icalcomponent* event);

    // The starts of the event's occurrences, DTSTART included, without those whose mark (see
    // CalendarTimes::mark) is in replaced, whose wall date in the event's zone lies in days or a
    // day beside them (a zone's offset may bring them onto those days on the diary's clock; the
    // exact day is the caller's to decide). At most maxOccurrences are kept.
    static Occurrences expand(icalcomponent* event, const IcalMoment& start, CalendarTimes& times,
                              const QSet<QString>& replaced, int maxOccurrences, DayRange days);
};

} // namespace qm::exchange
