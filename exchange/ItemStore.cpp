// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/ItemStore.h"

#include "store/Connection.h"
#include "store/Statement.h"
#include "store/StatementUse.h"

using namespace Qt::StringLiterals;

namespace qm::exchange
{

namespace
{

// The table whose presence exists() checks. create() spells out the same name in its SQL.
const QString kTable = u"CalendarItems"_s;

// The order here must match the column indexes that itemAt reads. A change to one needs the same
// change to the other.
const QString kColumns = u"id, uid, recurrence_id, component, zones, appointment_key, day, "
                         u"begin_time, end_time, summary, day_category, kind"_s;

// The item of the row a statement selecting kColumns stands on.
ItemStore::Item itemAt(store::Statement& select)
{
    // Reads every column as it is listed in kColumns, id as an integer and all the rest as text.
    ItemStore::Item item;
    item.id = select.integer(0);
    item.uid = select.text(1);
    item.recurrenceId = select.text(2);
    item.component = select.text(3);
    item.zones = select.text(4);
    item.appointmentKey = select.text(5);
    item.day = select.text(6);
    item.begin = select.text(7);
    item.end = select.text(8);
    item.summary = select.text(9);
    item.dayCategory = select.text(10);
    item.kind = select.text(11);
    return item;
}

} // namespace

// Keeps a reference only, so the connection must outlive the store. Tables are created on first
// write, not here.
ItemStore::ItemStore(store::Connection& connection) : m_connection(connection) {}

// True when the connection finds the CalendarItems table. Readers return nothing instead of
// querying a missing table.
bool ItemStore::exists() const
{
    return m_connection.table(kTable).has_value();
}

// recurrence_id is '' for a single event or a series' master, and an override's mark otherwise.
// kind defaults to VEVENT, and appointment_key may be NULL for an item that is no appointment.
void ItemStore::create()
{
    m_connection.execute(u"CREATE TABLE CalendarItems ("
                         u"id INTEGER PRIMARY KEY, "
                         u"uid TEXT NOT NULL, "
                         u"recurrence_id TEXT NOT NULL DEFAULT '', "
                         u"kind TEXT NOT NULL DEFAULT 'VEVENT', "
                         u"component TEXT NOT NULL, "
                         u"zones TEXT NOT NULL DEFAULT '', "
                         u"appointment_key TEXT, "
                         u"day TEXT, begin_time TEXT, end_time TEXT, summary TEXT, "
                         u"day_category TEXT)"_s);
    // A UID names one item (an event without one is known by its appointment alone).
    m_connection.execute(u"CREATE UNIQUE INDEX CalendarItems_uid ON CalendarItems "
                         u"(uid, recurrence_id) WHERE uid <> ''"_s);
    // Serves ofAppointment, which looks items up by the appointment they became.
    m_connection.execute(
        u"CREATE INDEX CalendarItems_appointment ON CalendarItems (appointment_key)"_s);
    // Records in the file's user_version that it now has this table.
    raiseVersion(kFileVersion);
}

void ItemStore::raiseVersion(int version)
{
    store::StatementUse select(m_connection.prepared(u"PRAGMA user_version"_s));
    const qint64 current = select->step() ? select->integer(0) : 0;
    // Ends the read on the select before the same connection writes the new version.
    select->reset();
    if (current < version)
        m_connection.execute(u"PRAGMA user_version = %1"_s.arg(version));
}

// Checks CalendarSeries only. createSeries makes it together with CalendarOccurrences, so one
// table stands for both.
bool ItemStore::hasSeries() const
{
    return m_connection.table(u"CalendarSeries"_s).has_value();
}

// One row per series holds the window of days its occurrences were taken from. CalendarOccurrences
// holds one row per occurrence, keyed by item and mark.
void ItemStore::createSeries()
{
    m_connection.execute(u"CREATE TABLE CalendarSeries ("
                         u"item_id INTEGER PRIMARY KEY, shown_from TEXT NOT NULL, "
                         u"shown_to TEXT NOT NULL)"_s);
    m_connection.execute(u"CREATE TABLE CalendarOccurrences ("
                         u"item_id INTEGER NOT NULL, recurrence_id TEXT NOT NULL, "
                         u"original_start TEXT NOT NULL, appointment_key TEXT NOT NULL, "
                         u"day TEXT, begin_time TEXT, end_time TEXT, summary TEXT, "
                         u"PRIMARY KEY (item_id, recurrence_id))"_s);
    // Serves seriesOfOccurrence, which finds a series from one of its occurrences' appointments.
    m_connection.execute(
        u"CREATE INDEX CalendarOccurrences_appointment ON CalendarOccurrences (appointment_key)"_s);
    raiseVersion(kSeriesFileVersion);
}

bool ItemStore::hasDayLines() const
{
    return m_connection.table(u"CalendarDayLines"_s).has_value();
}

// The primary key allows one line per item and day. putDayLine's INSERT OR REPLACE relies on it to
// overwrite a day's line.
void ItemStore::createDayLines()
{
    m_connection.execute(u"CREATE TABLE CalendarDayLines ("
                         u"item_id INTEGER NOT NULL, day TEXT NOT NULL, line TEXT NOT NULL, "
                         u"given_category TEXT NOT NULL DEFAULT '', "
                         u"day_category TEXT NOT NULL DEFAULT '', "
                         u"PRIMARY KEY (item_id, day))"_s);
    raiseVersion(kDayLinesFileVersion);
}

// Returns an empty list when the table is missing. The join with CalendarSeriesDays runs only when
// that table exists. Without it, the recurrence id and note come back as empty texts, so both
// SELECTs give six columns.
QList<ItemStore::DayLine> ItemStore::dayLines(qint64 item) const
{
    QList<DayLine> found;
    if (!hasDayLines())
        return found;
    const bool ofSeries = hasDayLineOccurrences();
    store::StatementUse select(m_connection.prepared(
        ofSeries
            ? u"SELECT l.day, l.line, l.given_category, l.day_category, "
              u"coalesce(s.recurrence_id, ''), coalesce(s.note, '') FROM CalendarDayLines AS l "
              u"LEFT JOIN CalendarSeriesDays AS s ON s.item_id = l.item_id AND s.day = l.day "
              u"WHERE l.item_id = ?1 ORDER BY l.day"_s
            : u"SELECT day, line, given_category, day_category, '', '' "
              u"FROM CalendarDayLines WHERE item_id = ?1 ORDER BY day"_s));
    select->bind(1, item);
    // The braced list fills DayLine in its member order: item, day, line, given category, day
    // category, mark, note.
    while (select->step())
        found.append({item, select->text(0), select->text(1), select->text(2), select->text(3),
                      select->text(4), select->text(5)});
    return found;
}

bool ItemStore::hasDayLineOccurrences() const
{
    return m_connection.table(u"CalendarSeriesDays"_s).has_value();
}

// Created only when the first line of a repeating all-day event is written, as putDayLine shows.
void ItemStore::addDayLineOccurrences()
{
    m_connection.execute(u"CREATE TABLE CalendarSeriesDays ("
                         u"item_id INTEGER NOT NULL, day TEXT NOT NULL, "
                         u"recurrence_id TEXT NOT NULL, note TEXT NOT NULL DEFAULT '', "
                         u"PRIMARY KEY (item_id, day))"_s);
    raiseVersion(kAllDaySeriesFileVersion);
}

// Updates the occurrence's note in CalendarSeriesDays and the day category in CalendarDayLines. A
// day without a row updates nothing.
void ItemStore::setDayLineState(qint64 item, const QString& day, const QString& note,
                                const QString& dayCategory)
{
    for (const QString& sql :
         {u"UPDATE CalendarSeriesDays SET note = ?3 WHERE item_id = ?1 AND day = ?2"_s,
          u"UPDATE CalendarDayLines SET day_category = ?4 WHERE item_id = ?1 AND day = ?2"_s}) {
        store::StatementUse update(m_connection.prepared(sql));
        update->bind(1, item);
        update->bind(2, day);
        // The first statement uses ?3 and the second ?4. The text of each statement decides which
        // value it is given.
        if (sql.contains(u"?3"))
            update->bind(3, note);
        else
            update->bind(4, dayCategory);
        update->step();
    }
}

// Creates the table on first use. A line already stored for the same item and day is replaced.
void ItemStore::putDayLine(const DayLine& line)
{
    if (!hasDayLines())
        createDayLines();
    store::StatementUse write(m_connection.prepared(
        u"INSERT OR REPLACE INTO CalendarDayLines (item_id, day, line, given_category, "
        u"day_category) VALUES (?1, ?2, ?3, ?4, ?5)"_s));
    write->bind(1, line.item);
    write->bind(2, line.day);
    write->bind(3, line.line);
    write->bind(4, line.givenCategory);
    write->bind(5, line.dayCategory);
    write->step();
    // Only an occurrence of a repeating all-day event carries a mark. Only such a line also gets a
    // CalendarSeriesDays row with its mark and note.
    if (line.recurrenceId.isEmpty())
        return;
    if (!hasDayLineOccurrences())
        addDayLineOccurrences();
    store::StatementUse occurrence(m_connection.prepared(
        u"INSERT OR REPLACE INTO CalendarSeriesDays (item_id, day, recurrence_id, note) "
        u"VALUES (?1, ?2, ?3, ?4)"_s));
    occurrence->bind(1, line.item);
    occurrence->bind(2, line.day);
    occurrence->bind(3, line.recurrenceId);
    occurrence->bind(4, line.note);
    occurrence->step();
}

// Removes the item's lines and, when that table exists, its occurrence days too, so no day row is
// left without its line.
void ItemStore::removeDayLines(qint64 item)
{
    if (!hasDayLines())
        return;
    store::StatementUse remove(
        m_connection.prepared(u"DELETE FROM CalendarDayLines WHERE item_id = ?1"_s));
    remove->bind(1, item);
    remove->step();
    if (!hasDayLineOccurrences())
        return;
    store::StatementUse removeDays(
        m_connection.prepared(u"DELETE FROM CalendarSeriesDays WHERE item_id = ?1"_s));
    removeDays->bind(1, item);
    removeDays->step();
}

// Returns nothing when the table or the item's row is missing. Text that is no ISO date gives an
// invalid QDate.
std::optional<std::pair<QDate, QDate>> ItemStore::seriesDays(qint64 item) const
{
    if (!hasSeries())
        return std::nullopt;
    store::StatementUse select(m_connection.prepared(
        u"SELECT shown_from, shown_to FROM CalendarSeries WHERE item_id = ?1"_s));
    select->bind(1, item);
    if (!select->step())
        return std::nullopt;
    return std::pair{QDate::fromString(select->text(0), Qt::ISODate),
                     QDate::fromString(select->text(1), Qt::ISODate)};
}

QList<ItemStore::Item> ItemStore::seriesEndingBefore(QDate day) const
{
    QList<Item> found;
    if (!hasSeries())
        return found;
    // shown_to is compared as text with the ISO form of day, which orders the same as the dates.
    // Only id, uid, component and zones are read; the other fields keep their defaults.
    store::StatementUse select(m_connection.prepared(
        u"SELECT i.id, i.uid, i.component, i.zones FROM CalendarSeries AS s "
        u"JOIN CalendarItems AS i ON i.id = s.item_id WHERE s.shown_to < ?1 ORDER BY i.id"_s));
    select->bind(1, day.toString(Qt::ISODate));
    while (select->step()) {
        Item item;
        item.id = select->integer(0);
        item.uid = select->text(1);
        item.component = select->text(2);
        item.zones = select->text(3);
        found.append(item);
    }
    return found;
}

void ItemStore::putSeries(qint64 item, QDate from, QDate to)
{
    if (!hasSeries())
        createSeries();
    // The row it replaces is deleted first, not replaced in place: a replacement is no deletion
    // to the triggers that follow a task's writes for its undo.
    {
        store::StatementUse remove(
            m_connection.prepared(u"DELETE FROM CalendarSeries WHERE item_id = ?1"_s));
        remove->bind(1, item);
        remove->step();
    }
    store::StatementUse write(m_connection.prepared(
        u"INSERT INTO CalendarSeries (item_id, shown_from, shown_to) VALUES (?1, ?2, ?3)"_s));
    write->bind(1, item);
    write->bind(2, from.toString(Qt::ISODate));
    write->bind(3, to.toString(Qt::ISODate));
    write->step();
}

// Deletes the occurrences before the series row, then the overrides stored under the UID. The
// item's own CalendarItems row and its day lines remain.
void ItemStore::removeSeries(const Item& item)
{
    if (!hasSeries())
        return;
    for (const QString& sql : {u"DELETE FROM CalendarOccurrences WHERE item_id = ?1"_s,
                               u"DELETE FROM CalendarSeries WHERE item_id = ?1"_s}) {
        store::StatementUse remove(m_connection.prepared(sql));
        remove->bind(1, item.id);
        remove->step();
    }
    removeOverrides(item.uid);
}

// Ordered by rowid, which is insertion order. putOccurrence deletes before it inserts, so a
// replaced occurrence moves to the end.
QList<ItemStore::Occurrence> ItemStore::occurrences(qint64 item) const
{
    QList<Occurrence> found;
    if (!hasSeries())
        return found;
    store::StatementUse select(m_connection.prepared(
        u"SELECT recurrence_id, original_start, appointment_key, day, begin_time, end_time, "
        u"summary FROM CalendarOccurrences WHERE item_id = ?1 ORDER BY rowid"_s));
    select->bind(1, item);
    while (select->step())
        found.append({item, select->text(0), select->text(1), select->text(2), select->text(3),
                      select->text(4), select->text(5), select->text(6)});
    return found;
}

// Makes both series tables on first use.
void ItemStore::putOccurrence(const Occurrence& occurrence)
{
    if (!hasSeries())
        createSeries();
    // As for the series: the link it replaces goes first.
    removeOccurrence(occurrence.item, occurrence.recurrenceId);
    store::StatementUse write(m_connection.prepared(
        u"INSERT INTO CalendarOccurrences (item_id, recurrence_id, original_start, "
        u"appointment_key, day, begin_time, end_time, summary) "
        u"VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"_s));
    write->bind(1, occurrence.item);
    write->bind(2, occurrence.recurrenceId);
    write->bind(3, occurrence.originalStart);
    write->bind(4, occurrence.appointmentKey);
    write->bind(5, occurrence.day);
    write->bind(6, occurrence.begin);
    write->bind(7, occurrence.end);
    write->bind(8, occurrence.summary);
    write->step();
}

// Assumes CalendarOccurrences exists; putOccurrence creates it before calling this.
void ItemStore::removeOccurrence(qint64 item, const QString& recurrenceId)
{
    store::StatementUse remove(m_connection.prepared(
        u"DELETE FROM CalendarOccurrences WHERE item_id = ?1 AND recurrence_id = ?2"_s));
    remove->bind(1, item);
    remove->bind(2, recurrenceId);
    remove->step();
}

// Overrides are the UID's rows with a mark, in insertion order. An empty UID has none, since an
// item without one is known only by its appointment.
QList<ItemStore::Item> ItemStore::overrides(const QString& uid) const
{
    QList<Item> found;
    if (uid.isEmpty() || !exists())
        return found;
    store::StatementUse select(
        m_connection.prepared(u"SELECT id, recurrence_id, component, zones FROM CalendarItems "
                              u"WHERE uid = ?1 AND recurrence_id <> '' ORDER BY id"_s));
    select->bind(1, uid);
    while (select->step()) {
        Item item;
        item.id = select->integer(0);
        item.uid = uid;
        item.recurrenceId = select->text(1);
        item.component = select->text(2);
        item.zones = select->text(3);
        found.append(item);
    }
    return found;
}

void ItemStore::removeOverrides(const QString& uid)
{
    if (uid.isEmpty() || !exists())
        return;
    store::StatementUse remove(m_connection.prepared(
        u"DELETE FROM CalendarItems WHERE uid = ?1 AND recurrence_id <> ''"_s));
    remove->bind(1, uid);
    remove->step();
}

// An empty recurrenceId finds the single event or master. An item without a UID is never found
// here, matching the unique index that leaves such items out.
std::optional<ItemStore::Item> ItemStore::find(const QString& uid,
                                               const QString& recurrenceId) const
{
    if (uid.isEmpty() || !exists())
        return std::nullopt;
    store::StatementUse select(m_connection.prepared(
        u"SELECT %1 FROM CalendarItems WHERE uid = ?1 AND recurrence_id = ?2 AND uid <> ''"_s.arg(
            kColumns)));
    select->bind(1, uid);
    select->bind(2, recurrenceId);
    return select->step() ? std::optional<Item>(itemAt(*select)) : std::nullopt;
}

// When several items name the same appointment, the one with the highest id, the latest inserted,
// wins.
std::optional<ItemStore::Item> ItemStore::ofAppointment(const QString& key) const
{
    if (!exists())
        return std::nullopt;
    return itemWhere(u"id = (SELECT max(id) FROM CalendarItems WHERE appointment_key = ?1)"_s, key);
}

// Any one series whose occurrence became this appointment. The query has no ordering.
std::optional<ItemStore::Item> ItemStore::seriesOfOccurrence(const QString& key) const
{
    if (!hasSeries())
        return std::nullopt;
    return itemWhere(
        u"id = (SELECT item_id FROM CalendarOccurrences WHERE appointment_key = ?1 LIMIT 1)"_s,
        key);
}

// The condition is pasted into the SQL and its value is bound as ?1. It must therefore use no
// other parameter.
std::optional<ItemStore::Item> ItemStore::itemWhere(const QString& condition,
                                                    const QString& value) const
{
    store::StatementUse select(m_connection.prepared(
        u"SELECT %1 FROM CalendarItems WHERE %2 LIMIT 1"_s.arg(kColumns, condition)));
    select->bind(1, value);
    std::optional<Item> item;
    if (select->step())
        item = itemAt(*select);
    select->reset();
    return item;
}

// An id of 0 inserts a new row and returns its id. Any other id updates that row and returns the
// id unchanged.
qint64 ItemStore::put(const Item& item)
{
    if (!exists())
        create();
    // The INSERT skips ?11, which only the UPDATE needs for its WHERE. kind is ?12 in both
    // statements.
    store::StatementUse write(m_connection.prepared(
        item.id == 0
            ? u"INSERT INTO CalendarItems (uid, recurrence_id, component, zones, appointment_key, "
              u"day, begin_time, end_time, summary, day_category, kind) "
              u"VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?12)"_s
            : u"UPDATE CalendarItems SET uid = ?1, recurrence_id = ?2, component = ?3, zones = ?4, "
              u"appointment_key = ?5, day = ?6, begin_time = ?7, end_time = ?8, summary = ?9, "
              u"day_category = ?10, kind = ?12 WHERE id = ?11"_s));
    write->bind(1, item.uid);
    write->bind(2, item.recurrenceId);
    write->bind(3, item.component);
    write->bind(4, item.zones);
    // An item that became no appointment (a cancelled event) is linked to no row.
    if (item.appointmentKey.isEmpty())
        write->bindNull(5);
    else
        write->bind(5, item.appointmentKey);
    write->bind(6, item.day);
    write->bind(7, item.begin);
    write->bind(8, item.end);
    write->bind(9, item.summary);
    write->bind(10, item.dayCategory);
    if (item.id != 0)
        write->bind(11, item.id);
    write->bind(12, item.kind);
    write->step();
    // Reset before last_insert_rowid is read, so the write is finished first.
    write->reset();
    if (item.id != 0)
        return item.id;
    store::StatementUse last(m_connection.prepared(u"SELECT last_insert_rowid()"_s));
    last->step();
    return last->integer(0);
}

// Runs with no check that the table exists. An id with no row updates nothing.
void ItemStore::setDayCategory(qint64 id, const QString& category)
{
    store::StatementUse update(
        m_connection.prepared(u"UPDATE CalendarItems SET day_category = ?2 WHERE id = ?1"_s));
    update->bind(1, id);
    update->bind(2, category);
    update->step();
}

} // namespace qm::exchange
