// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/CalendarTimes.h"
#include "exchange/DayRange.h"
#include "exchange/IcalPtr.h"
#include "exchange/ImportOptions.h"
#include "exchange/IncomingCalendar.h"

#include <libical/ical.h>

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

namespace qm::exchange
{

// Reads an iCalendar file with libical into what the diary keeps of it, on the diary's clock:
//  - a timed VEVENT is an appointment on the local day it starts; one that ends on a later day
//    ends at 23:59 (reported, unless it ends at the midnight that closes its day);
//  - an all-day VEVENT is a line of its title in the note of each day it covers;
//  - a VJOURNAL is a note text on its day (its DESCRIPTIONs, after its SUMMARY if it has one);
//  - CATEGORIES naming one of the four categories (any letter case) give the day its category;
//  - a single timed event from another program is kept whole with its appointment (its text,
//    UID and the VTIMEZONEs it names), and what of it the diary does not show is counted;
//  - a repeating event with a UID is kept whole as a series, with the components that replace
//    its occurrences; its occurrences from a year before today to two years after it become its
//    appointments (at most maxOccurrences), or for an all-day event the lines and categories of
//    the days they cover;
//  - repeating events without a UID give their occurrences in the same window as single events;
//  - days before 1990 or after 2100, dates that do not exist, cancelled events, to-dos and the
//    like are left out with a remark.
// The file is read twice, a piece at a time, and never held whole: the first time for what its
// components need of each other (its zones, the components that replace occurrences, the UIDs of
// repeating events), the second time one component after the other, handed on in parts.
class CalendarReader
{
public:
    explicit CalendarReader(ImportOptions options);
    ~CalendarReader();

    // Looks the file over before anything of it is taken. Throws ExchangeFailure when the file
    // cannot be taken at all: missing, bigger than maxFileBytes, not iCalendar, cut short, or
    // with an item bigger than any calendar needs.
    void open(const QString& path);
    // The same for a calendar's text; name names it in a failure.
    void openText(const QByteArray& text, const QString& name);
    // Reads what was opened, handing sink what every partSize components hold, in the file's
    // order (remarks, what was not kept and the code page included). Throws ExchangeFailure
    // when the file asks for more than maxNewItems additions.
    void readParts(const std::function<void(IncomingCalendar&)>& sink);
    // The file was not UTF-8 and is read in the Windows-1252 code page.
    bool readAsWindows1252() const { return m_windows1252; }

    // All of a file, or of a calendar's text, at once.
    IncomingCalendar read(const QString& path);
    IncomingCalendar readText(const QByteArray& text, const QString& name);

private:
    // What the first reading keeps of one VCALENDAR of the file.
    struct Outline {
        QByteArray head; // its BEGIN line and its own properties
        QList<QByteArray> zones;
        QList<QByteArray> overrides;
        QSet<QByteArray> seriesUids; // as the file writes them
    };

    void scan();
    void startCalendar(int calendar);
    void readComponent(icalcomponent* component);
    struct EventTimes {
        IcalMoment start;
        QDateTime localStart;
        qint64 seconds = 0; // a timed event's length
        int days = 1;       // the days an all-day event covers
    };

    void readEvent(icalcomponent* event, CalendarTimes& times,
                   const QHash<QString, QSet<QString>>& replaced);
    void readJournal(icalcomponent* journal, CalendarTimes& times);
    std::optional<EventTimes> eventTimes(icalcomponent* event, CalendarTimes& times,
                                         const QString& title);
    // A repeating timed event, kept whole with its overrides and its occurrences in the window.
    void readSeries(icalcomponent* event, CalendarTimes& times, const EventTimes& when,
                    const QString& uid, const QString& title, const QSet<QString>& replaced);
    // The days in the window that one occurrence of a repeating all-day event covers.
    void addSeriesDays(IncomingSeries& series, icalcomponent* component,
                       const QString& recurrenceId, const QString& title, QDate first, int days,
                       const DayRange& window);
    void placeAllDay(icalcomponent* event, const QString& title, QDate first, int days);
    // A single all-day event with a UID, kept whole.
    void keepAllDay(icalcomponent* event, const QString& uid, const QString& title, QDate first,
                    int days);
    // single: the event is no occurrence of a series, and is kept whole with its appointment.
    void placeTimed(icalcomponent* event, const QString& identity,
                    const std::optional<QString>& key, const QString& title, const QDateTime& start,
                    qint64 seconds, bool single);
    // The appointment a timed event (or occurrence) becomes, its day's category noted; nothing
    // when it lies outside the diary's years.
    std::optional<IncomingAppointment> timedAppointment(icalcomponent* event,
                                                        const QString& identity,
                                                        const std::optional<QString>& key,
                                                        const QString& title,
                                                        const QDateTime& start, qint64 seconds);
    std::optional<IncomingItem> itemOf(icalcomponent* event) const;
    // Adds the VTIMEZONEs of the file that the event's TZIDs name, each once.
    void addZonesOf(icalcomponent* event, QStringList& zones) const;
    void addCategory(icalcomponent* component, QDate day);
    // The first of the diary's categories the component names, as its stored text.
    static QString categoryOf(icalcomponent* component);
    void remark(ImportRemark::Kind kind, const QString& item);
    void countAddition();

    ImportOptions m_options;
    QString m_fileText;
    std::unique_ptr<QIODevice> m_device;
    bool m_windows1252 = false;
    QList<Outline> m_outlines;
    // The calendar being read: its own properties and zones, as the components' parent.
    IcalComponentPtr m_calendar;
    std::unique_ptr<CalendarTimes> m_times;
    QHash<QString, QSet<QString>> m_replaced;
    IncomingCalendar m_incoming;
    // The VTIMEZONEs of the calendar being read, by TZID, as text.
    QHash<QString, QString> m_zoneTexts;
    // The components of the calendar being read that replace an occurrence, by UID, and the
    // UIDs of its repeating timed events.
    QHash<QString, QList<icalcomponent*>> m_overrides;
    QSet<QString> m_seriesUids;
    int m_additions = 0;
};

} // namespace qm::exchange
