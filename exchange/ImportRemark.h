// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::exchange
{

// One thing an import left out or changed, and the item it concerns ("Dentist, 2024-03-05").
struct ImportRemark {
    enum class Kind {
        // Left out.
        AlreadyInDiary,  // an appointment imported before (same UID and day)
        AlreadyInNote,   // a note text the day's note holds already
        OutsideYears,    // a day before 1990 or after 2100
        OutsideWindow,   // a repeating event none of whose occurrences lies in the days shown
        InvalidDate,     // a date or time that does not exist (30 February, 25:00)
        NoStart,         // no start date, or one that cannot be read
        Cancelled,       // STATUS:CANCELLED
        NothingToImport, // an all-day event without a title, an empty journal entry
        NotKept,         // to-dos, free/busy and other components the diary has no place for
        // Imported with a change.
        CutAtMidnight,    // a timed event that ends on a later day: it ends at 23:59
        TitleShortened,   // a title longer than the appointment text holds
        CategoryKept,     // the day has another category already and keeps it
        RepeatLimited,    // a repeating event with more occurrences than are imported
        RepeatUnreadable, // a repeat rule libical cannot read: the first occurrence only
        UnknownTimeZone,  // a TZID with no VTIMEZONE and no system zone: taken as local time
        // An event changed both in the diary and in the file since it was imported: the diary's
        // appointment stays and the file's version is added beside it.
        ChangedInBoth,
        // A cancelled event whose appointment the user changed since: the appointment stays.
        CancelledButChanged,
    };
    static constexpr int kKinds = int(Kind::CancelledButChanged) + 1;

    Kind kind;
    QString item;
};

} // namespace qm::exchange
