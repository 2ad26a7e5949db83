// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/ImportRemark.h"
#include "exchange/ItemVersion.h"
#include "exchange/KeptProperties.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace qm::exchange
{

// An event kept whole with the appointment it becomes, so that an export writes back what the
// diary does not show.
struct IncomingItem {
    QString uid;       // empty for an event that came without one
    QString component; // the VEVENT's text
    QString zones;     // the VTIMEZONEs of the file that its TZIDs name
    KeptProperties kept;
    ItemVersion version;
};

// A single event the file calls off (STATUS:CANCELLED): it removes what an earlier import of the
// same UID put into the diary, and is told as left out when the diary never had it.
struct IncomingCancellation {
    QString uid;
    QString component; // the cancelled VEVENT's text, kept in place of the event
    ItemVersion version;
    QString name; // how a remark names it ("Dentist, 2024-03-05")
};

// An appointment as a file gives it, already on its local day and clock.
struct IncomingAppointment {
    // The same text for the same event (or occurrence of a repeating event) on every import of
    // the file: its UID, and for an occurrence the time it stands for.
    QString identity;
    // The appointment key the program's own export carried in the UID, when it did.
    std::optional<QString> key;
    QDate day;
    QTime begin;
    QTime end;
    QString text;
    // A single event (not one of a series) taken from another program, or one of the program's
    // own that holds more than the diary shows.
    std::optional<IncomingItem> item;

    // The identity of an event that came without a UID begins so: it is known again by its start
    // and title.
    static constexpr QStringView kWithoutUid = u"no-uid:";
    bool cameWithoutUid() const { return identity.startsWith(kWithoutUid); }
};

// One occurrence of a repeating event kept whole, as the appointment it becomes.
struct IncomingOccurrence {
    QString recurrenceId;  // the occurrence's mark (CalendarTimes::mark): its original start
    QString originalStart; // that start as the event's DTSTART writes it ("20240102T120000")
    IncomingAppointment appointment;
};

// A component of a repeating event that replaces one of its occurrences (RECURRENCE-ID).
struct IncomingOverride {
    QString recurrenceId; // the mark of the occurrence it replaces
    QString component;
};

// A day an occurrence of a repeating all-day event covers: the line it puts in the day's note
// (its title; none without one) and the category it names among the diary's, if any.
struct IncomingSeriesDay {
    QString recurrenceId; // the occurrence's mark: its original date ("yyyyMMdd")
    QDate day;
    QString line;
    QString category;
};

// A repeating event kept whole as one item: its master component with its overrides, and the
// occurrences that lie in the window of days the diary shows of it (appointments of a timed
// event, lines and categories of the days an all-day one covers). A cancelled master takes back
// what an earlier import of the series added.
struct IncomingSeries {
    QString uid;
    QString component; // the master VEVENT's text (RRULE, RDATE, EXDATE and all)
    QString zones;     // the VTIMEZONEs of the file that its and its overrides' TZIDs name
    KeptProperties kept;
    ItemVersion version;
    bool cancelled = false;
    QString name; // how a remark names it ("Choir, 2024-01-02")
    QList<IncomingOverride> overrides;
    QList<IncomingOccurrence> occurrences;
    bool allDay = false;
    QList<IncomingSeriesDay> days;
    QDate from, to; // the window the occurrences were taken from
};

// A single all-day event taken from another program (with a UID), kept whole as one item: the
// line it puts in the note of each day it covers (its title; none without one) and the category
// it names among the diary's, if any.
// A journal entry from another program (with a UID) is kept so too, its text the line of its day.
struct IncomingAllDay {
    IncomingItem item;
    QString kind = QStringLiteral("VEVENT");
    QString name; // how a remark names it ("Easter Monday, 2024-04-01")
    QList<QDate> days;
    QString line;
    QString category;
};

// A text to add to a day's note: a journal entry, or the title of an all-day event.
struct IncomingNote {
    QDate day;
    QString text;
};

// A day's category, as one of the stored category texts ("Event", "Meeting", ...).
struct IncomingCategory {
    QDate day;
    QString stored;
};

// Everything a file holds that the diary keeps, in the file's order, with the remarks about what
// reading it left out or changed. Nothing of it is in the diary yet.
struct IncomingCalendar {
    QList<IncomingAppointment> appointments;
    QList<IncomingNote> notes;
    QList<IncomingCategory> categories;
    QList<IncomingCancellation> cancellations;
    QList<IncomingSeries> series;
    QList<IncomingAllDay> allDay;
    QList<ImportRemark> remarks;
    // What all-day and repeating events hold that the diary neither shows nor keeps.
    KeptProperties notKept;
    // The file was not UTF-8 and was read in the Windows-1252 code page.
    bool readAsWindows1252 = false;
};

} // namespace qm::exchange
