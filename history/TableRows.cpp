// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/TableRows.h"

#include "store/Connection.h"
#include "store/StatementUse.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <sqlite3.h>

namespace qm::history
{

// The lambda builds m_info already checked, so a TableRows never stands on a missing table.
// m_quotedName is declared after m_info, so it is built from the schema's spelling of the name,
// not the caller's.
TableRows::TableRows(store::Connection& connection, const QString& table)
    : m_connection(connection), m_info([&] {
          std::optional<store::TableInfo> info = connection.table(table);
          if (!info)
              throw store::StoreError(store::kErrTableMissing,
                                      store::tableMissingText(connection.path(), table));
          return std::move(*info);
      }()),
      m_quotedName(store::TableInfo::quoted(m_info.name()))
{
}

int TableRows::fieldIndex(QStringView name) const
{
    const std::optional<int> index = m_info.indexOf(name);
    if (!index)
        throw store::StoreError(
            store::kErrFieldMissing,
            store::fieldMissingText(m_connection.path(), m_info.name(), name.toString()));
    return *index;
}

// Every select that reads whole rows uses this, so its columns follow fields() and rowOf() finds
// field i at column i + 1.
QString TableRows::columns() const
{
    QStringList names;
    for (const store::TableInfo::Field& field : m_info.fields())
        names.append(store::TableInfo::quoted(field.name));
    return names.join(u", ");
}

std::optional<TableRows::Row> TableRows::firstWhere(int field, const QVariant& value)
{
    // In SQL, = never matches Null, so a Null value finds no row. ORDER BY rowid with LIMIT 1
    // makes the lowest row number win when several rows match.
    store::StatementUse select(m_connection.prepared(
        QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3 = ?1 ORDER BY rowid LIMIT 1")
            .arg(columns(), m_quotedName, store::TableInfo::quoted(fields()[field].name))));
    select->bind(1, value);
    return rowOf(*select);
}

std::optional<TableRows::Row> TableRows::rowWhere(qint64 rowid, int field, const QVariant& value)
{
    // Both conditions must hold: a row of that number whose field holds something else gives
    // nothing.
    store::StatementUse select(m_connection.prepared(
        QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid = ?1 AND %3 = ?2")
            .arg(columns(), m_quotedName, store::TableInfo::quoted(fields()[field].name))));
    select->bind(1, rowid);
    select->bind(2, value);
    return rowOf(*select);
}

std::optional<TableRows::Row> TableRows::row(qint64 rowid)
{
    store::StatementUse select(m_connection.prepared(
        QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid = ?1").arg(columns(), m_quotedName)));
    select->bind(1, rowid);
    return rowOf(*select);
}

qint64 TableRows::count()
{
    store::StatementUse select(
        m_connection.prepared(QStringLiteral("SELECT count(*) FROM %1").arg(m_quotedName)));
    // count(*) always yields one result row; the 0 only covers a step that gives none.
    return select->step() ? select->integer(0) : 0;
}

QList<qint64> TableRows::rowidsWhere(int field, const QVariant& value)
{
    store::StatementUse select(m_connection.prepared(
        QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ?1 ORDER BY rowid")
            .arg(m_quotedName, store::TableInfo::quoted(fields()[field].name))));
    select->bind(1, value);
    QList<qint64> rowids;
    while (select->step())
        rowids.append(select->integer(0));
    return rowids;
}

// The statement is stepped once, so only the first result row is read. Column 0 is the rowid, and
// field i is at column i + 1.
std::optional<TableRows::Row> TableRows::rowOf(store::Statement& select) const
{
    if (!select.step())
        return std::nullopt;
    Row row;
    row.rowid = select.integer(0);
    for (int i = 0; i < fields().size(); ++i)
        row.values.append(select.value(i + 1));
    return row;
}

void TableRows::update(qint64 rowid, const Values& values)
{
    // An UPDATE with an empty SET is not valid SQL, so an empty list writes nothing at all.
    if (values.isEmpty())
        return;
    QStringList sets;
    // ?1 is kept for the rowid, so the fields take ?2 onward in the order of values. For example,
    // {(0, a), (3, b)} gives "<field 0> = ?2, <field 3> = ?3", with the names quoted.
    for (const auto& [field, value] : values)
        sets.append(QStringLiteral("%1 = ?%2")
                        .arg(store::TableInfo::quoted(fields()[field].name))
                        .arg(sets.size() + 2));
    store::StatementUse change(m_connection.prepared(
        QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?1").arg(m_quotedName, sets.join(u", "))));
    change->bind(1, rowid);
    // Values are bound in the same order as the SET list, so each value meets its own placeholder.
    for (int i = 0; i < values.size(); ++i)
        change->bind(i + 2, values[i].second);
    change->step();
}

qint64 TableRows::insert(const Values& values, std::optional<qint64> wantedRowid)
{
    // A wanted number that another row holds is dropped here. The insert then never fails on a
    // taken rowid and takes a new number instead.
    if (wantedRowid) {
        store::StatementUse taken(m_connection.prepared(
            QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?1").arg(m_quotedName)));
        taken->bind(1, *wantedRowid);
        if (taken->step())
            wantedRowid.reset();
    }
    QStringList names, marks;
    // With a wanted number, rowid is the first column and takes ?1, so the fields number from ?2.
    // Without one, they number from ?1.
    if (wantedRowid) {
        names.append(QStringLiteral("rowid"));
        marks.append(QStringLiteral("?1"));
    }
    for (const auto& [field, value] : values) {
        names.append(store::TableInfo::quoted(fields()[field].name));
        marks.append(u'?' + QString::number(marks.size() + 1));
    }
    // With no wanted number and no values, the row is made of the table's default values.
    const QString sql = names.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_quotedName)
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(m_quotedName, names.join(u", "), marks.join(u", "));
    store::StatementUse add(m_connection.prepared(sql));
    // bindIndex runs in the same order in which names and marks were built, so each value is bound
    // to its own mark.
    int bindIndex = 0;
    if (wantedRowid)
        add->bind(++bindIndex, *wantedRowid);
    for (const auto& [field, value] : values)
        add->bind(++bindIndex, value);
    add->step();
    // This is the row number the engine gave, which is the wanted one when it was free. An insert
    // made inside a trigger no longer shows here once the trigger has ended.
    return sqlite3_last_insert_rowid(m_connection.handle());
}

void TableRows::remove(qint64 rowid)
{
    // A row number that no row has deletes nothing.
    store::StatementUse drop(
        m_connection.prepared(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(m_quotedName)));
    drop->bind(1, rowid);
    drop->step();
}

} // namespace qm::history
