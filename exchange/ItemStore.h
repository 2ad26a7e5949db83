// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace qm::store
{
class Connection;
}

namespace qm::exchange
{

// The calendar items of a diary file: for each event taken from another program, its UID, its
// whole text as it came (so that what the diary does not show goes out again untouched), the
// VTIMEZONEs it names, and the appointment row it became, with that row's fields as the import
// wrote them (so that an export can tell what the user has changed since).
//
// The items live in a table of their own, CalendarItems, made in the transaction of the first
// import that keeps an item, which also raises the file's user_version to kFileVersion. A diary
// that never had one is read and written exactly as before; the tables Appoint and Master are
// never changed by it.
//
// A repeating event is one item (no appointment of its own) with the components that replace
// its occurrences as items beside it, under its UID and the occurrence's recurrence id. Its
// occurrences in the diary are linked to it in CalendarOccurrences, with each row's fields as
// the import wrote them, and CalendarSeries holds the days its occurrences were taken from.
// Those two tables are made together the first time a repeating event is kept, which raises
// user_version to kSeriesFileVersion.
//
// A single all-day event is an item without an appointment: CalendarDayLines links it to each
// day it covers, with the line it put in that day's note. A journal entry from another program
// is such an item too (kind VJOURNAL), linked to its day with its text. That table is made the
// first time an all-day event is kept, which raises user_version to kDayLinesFileVersion.
//
// A repeating all-day event is a repeating event (in CalendarSeries) whose days in the window are
// linked in CalendarDayLines; CalendarSeriesDays gives each of those days the occurrence it
// belongs to and the day's note as the import left it (so that an export can tell a line the
// user took out from one the user changed). That table is made the first time one is kept,
// which raises user_version to kAllDaySeriesFileVersion.
class ItemStore
{
public:
    // The user_version of a diary file that holds calendar items.
    static constexpr int kFileVersion = 2;
    // The user_version of a diary file that holds repeating events.
    static constexpr int kSeriesFileVersion = 3;
    // The user_version of a diary file that holds all-day events.
    static constexpr int kDayLinesFileVersion = 4;
    // The user_version of a diary file that holds repeating all-day events.
    static constexpr int kAllDaySeriesFileVersion = 5;

    struct Item {
        qint64 id = 0;
        QString uid; // empty for an event that came without one
        QString recurrenceId;
        QString kind = QStringLiteral("VEVENT"); // the component's kind: VEVENT or VJOURNAL
        QString component;                       // the component's text
        QString zones; // the VTIMEZONEs its TZIDs name, as the file gave them
        // The appointment row the item became, and its fields as the import wrote them. No key:
        // a cancelled event, kept as the file called it off and never written out.
        QString appointmentKey;
        QString day, begin, end, summary;
        QString dayCategory; // the day's category once the import was done
    };

    // One occurrence of a repeating event and the appointment row it became.
    struct Occurrence {
        qint64 item = 0;
        QString recurrenceId;  // the mark of its original start (CalendarTimes::mark)
        QString originalStart; // that start as the event's DTSTART writes it
        QString appointmentKey;
        QString day, begin, end, summary; // the row's fields as the import wrote them
    };

    // A day an all-day event covers, and what it put there: the line in the day's note (empty
    // for an event without a title), the category it named when the day took it, and the day's
    // category once the import was done.
    struct DayLine {
        qint64 item = 0;
        QString day;
        QString line;
        QString givenCategory;
        QString dayCategory;
        // Of a repeating all-day event: the mark of the occurrence (its original date,
        // "yyyyMMdd"), and the day's note once the import was done. Empty for any other item.
        QString recurrenceId;
        QString note;
    };

    explicit ItemStore(store::Connection& connection);

    // Whether the file has the table; a cheap look at the schema the connection keeps.
    bool exists() const;

    // The item with that UID and recurrence id, if the file has one.
    std::optional<Item> find(const QString& uid, const QString& recurrenceId) const;
    // The item an appointment row was made from or exported as: the latest one linked to its
    // key, as an export links them.
    std::optional<Item> ofAppointment(const QString& key) const;
    // The repeating event whose occurrence the appointment row is.
    std::optional<Item> seriesOfOccurrence(const QString& key) const;

    // Stores a new item (id 0), or replaces the one with that id. Makes the table first when the
    // file has none. Runs inside the caller's transaction.
    qint64 put(const Item& item);

    void setDayCategory(qint64 id, const QString& category);

    // Whether the file has the tables of repeating events.
    bool hasSeries() const;
    // Whether the item is a repeating event kept whole, and the days its occurrences were taken
    // from.
    std::optional<std::pair<QDate, QDate>> seriesDays(qint64 item) const;
    // The repeating events whose occurrences were taken up to a day before that one.
    QList<Item> seriesEndingBefore(QDate day) const;
    // Marks the item as a repeating event whose occurrences were taken from..to. Makes the
    // tables first when the file has none.
    void putSeries(qint64 item, QDate from, QDate to);
    // The item is a repeating event no more: its occurrence links go, and its overrides.
    void removeSeries(const Item& item);

    QList<Occurrence> occurrences(qint64 item) const;
    void putOccurrence(const Occurrence& occurrence);
    void removeOccurrence(qint64 item, const QString& recurrenceId);

    // The components of a UID that replace one of its occurrences.
    QList<Item> overrides(const QString& uid) const;
    void removeOverrides(const QString& uid);

    // Whether the file has the table of the days all-day events cover.
    bool hasDayLines() const;
    // The days an all-day event kept whole covers; none for any other item.
    QList<DayLine> dayLines(qint64 item) const;
    // Links the item to a day. Makes the table first when the file has none.
    void putDayLine(const DayLine& line);
    void removeDayLines(qint64 item);
    // Notes what an import left on a day of a repeating all-day event: its note and category.
    void setDayLineState(qint64 item, const QString& day, const QString& note,
                         const QString& dayCategory);

private:
    // The first item the condition (on the table's columns, with ?1 bound to value) selects.
    std::optional<Item> itemWhere(const QString& condition, const QString& value) const;
    void create();
    void createSeries();
    void createDayLines();
    // Whether the file has the table of the days of repeating all-day events.
    bool hasDayLineOccurrences() const;
    void addDayLineOccurrences();
    void raiseVersion(int version);

    store::Connection& m_connection;
};

} // namespace qm::exchange
