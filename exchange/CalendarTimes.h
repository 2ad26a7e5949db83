// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/ImportOptions.h"
#include "exchange/ImportRemark.h"

#include <libical/ical.h>

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace qm::exchange
{

// A date or date-time of a file with the zone its wall clock is in; no zone for a date and for a
// floating time, which is on the diary's own clock already.
struct IcalMoment {
    icaltimetype time = icaltime_null_time();
    icaltimezone* zone = nullptr;

    bool isDate() const { return time.is_date != 0; }
};

// A time on the diary's own clock, as the diary's own appointments are written: floating, with no
// zone.
icaltimetype floatingTime(QDate day, QTime time);

// Reads the dates and times of one VCALENDAR: finds the zone a TZID names (the calendar's own
// VTIMEZONE, else the system's zone of that name) and brings times onto the diary's local clock.
// VTIMEZONEs that libical could not expand in bounded time are dropped from the calendar first.
class CalendarTimes
{
public:
    CalendarTimes(icalcomponent* calendar, const ImportOptions& options,
                  QList<ImportRemark>& remarks);

    // The value of a date or date-time property (DTSTART, DTEND, RECURRENCE-ID, EXDATE) with its
    // zone; nothing when the property is missing or its value could not be read. A TZID that
    // names no known zone is reported once and its times are taken as local times.
    std::optional<IcalMoment> moment(icalproperty* property);
    // The same for a time that belongs to another property's zone (RDATE, recurrences).
    IcalMoment inZoneOf(const IcalMoment& series, icaltimetype time) const;

    // The moment on the diary's wall clock, as a date and time without zone (a QDateTime in UTC
    // holds it, as for the program's date texts); a date is at 00:00. Nothing for a date or time
    // that does not exist (30 February, 25:00).
    std::optional<QDateTime> local(const IcalMoment& moment) const;

    // The reverse of local: the time in the zone of like that shows as the given time on the
    // diary's wall clock (its date and time read as in local). UTC for a time in UTC; the wall
    // time itself for a floating time and for a zone that was unknown, as those were read as
    // local times.
    icaltimetype fromLocal(const QDateTime& wallClock, const IcalMoment& like) const;

    // A text naming the moment the same way on every import: the date, the floating wall time,
    // or the instant in UTC for a zoned time. Occurrences are matched with RECURRENCE-IDs and
    // EXDATEs by it, and it is part of an occurrence's identity.
    QString mark(const IcalMoment& moment) const;

    // The moment's date (and time) as the file wrote it, for a remark about a date that does
    // not exist: "2024-02-30", "2024-03-01 25:00".
    static QString writtenText(const IcalMoment& moment);

private:
    icaltimezone* zoneNamed(const QString& tzid);

    icalcomponent* m_calendar;
    std::optional<QTimeZone> m_localZone;
    QList<ImportRemark>& m_remarks;
    QSet<QString> m_unknownZones;
};

} // namespace qm::exchange
