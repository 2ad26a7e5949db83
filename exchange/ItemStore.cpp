// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/ItemStore.h"

#include "store/Connection.h"
#include "store/StatementUse.h"

using namespace Qt::StringLiterals;

namespace qm::exchange
{

namespace
{

const QString kTable = u"CalendarItems"_s;

const QString kColumns = u"id, uid, recurrence_id, component, zones, appointment_key, day, "
                         u"begin_time, end_time, summary, day_category"_s;

} // namespace

ItemStore::ItemStore(store::Connection& connection) : m_connection(connection) {}

bool ItemStore::exists() const
{
    return m_connection.table(kTable).has_value();
}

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
    m_connection.execute(
        u"CREATE INDEX CalendarItems_appointment ON CalendarItems (appointment_key)"_s);
    store::StatementUse version(m_connection.prepared(u"PRAGMA user_version"_s));
    const qint64 current = version->step() ? version->integer(0) : 0;
    version->reset();
    if (current < kFileVersion)
        m_connection.execute(u"PRAGMA user_version = %1"_s.arg(kFileVersion));
}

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
    if (!select->step())
        return std::nullopt;
    Item item;
    item.id = select->integer(0);
    item.uid = select->text(1);
    item.recurrenceId = select->text(2);
    item.component = select->text(3);
    item.zones = select->text(4);
    item.appointmentKey = select->text(5);
    item.day = select->text(6);
    item.begin = select->text(7);
    item.end = select->text(8);
    item.summary = select->text(9);
    item.dayCategory = select->text(10);
    return item;
}

qint64 ItemStore::put(const Item& item)
{
    if (!exists())
        create();
    store::StatementUse write(m_connection.prepared(
        item.id == 0
            ? u"INSERT INTO CalendarItems (uid, recurrence_id, component, zones, appointment_key, "
              u"day, begin_time, end_time, summary, day_category) "
              u"VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"_s
            : u"UPDATE CalendarItems SET uid = ?1, recurrence_id = ?2, component = ?3, zones = ?4, "
              u"appointment_key = ?5, day = ?6, begin_time = ?7, end_time = ?8, summary = ?9, "
              u"day_category = ?10 WHERE id = ?11"_s));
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
    write->step();
    write->reset();
    if (item.id != 0)
        return item.id;
    store::StatementUse last(m_connection.prepared(u"SELECT last_insert_rowid()"_s));
    last->step();
    return last->integer(0);
}

void ItemStore::setDayCategory(qint64 id, const QString& category)
{
    store::StatementUse update(
        m_connection.prepared(u"UPDATE CalendarItems SET day_category = ?2 WHERE id = ?1"_s));
    update->bind(1, id);
    update->bind(2, category);
    update->step();
}

} // namespace qm::exchange
