// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/TableInfo.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>
#include <utility>

namespace qm::store
{
class Connection;
class Statement;
} // namespace qm::store

namespace qm::history
{

// One of the file's tables as the steps read and write it: a row found by the value of a field,
// read whole, changed field by field, added and removed by its row number. Field names come from
// the file's own schema and every value is bound, never spelled into the SQL.
class TableRows
{
public:
    // A row with the values of all fields, in the order of fields().
    struct Row {
        qint64 rowid = 0;
        QList<QVariant> values;
    };
    // Field values to write, by field index.
    using Values = QList<std::pair<int, QVariant>>;

    // Throws kErrTableMissing when the file has no such table (and whatever reading its schema
    // throws).
    TableRows(store::Connection& connection, const QString& table);

    const QList<store::TableInfo::Field>& fields() const { return m_info.fields(); }
    const QString& name() const { return m_info.name(); }
    // The index of a field; throws kErrFieldMissing when the table has none of that name.
    int fieldIndex(QStringView name) const;
    std::optional<int> indexOf(QStringView name) const { return m_info.indexOf(name); }

    // The first row (by row number) whose field holds the value.
    std::optional<Row> firstWhere(int field, const QVariant& value);
    // The row of that number, when its field holds the value.
    std::optional<Row> rowWhere(qint64 rowid, int field, const QVariant& value);
    // The row of that number, if there is one.
    std::optional<Row> row(qint64 rowid);
    // How many rows the table holds.
    qint64 count();
    // The numbers of all rows whose field holds the value, in order.
    QList<qint64> rowidsWhere(int field, const QVariant& value);
    void update(qint64 rowid, const Values& values);
    // Adds a row under the given row number when no row has it, else under a new one; gives the
    // number the row got.
    qint64 insert(const Values& values, std::optional<qint64> wantedRowid = std::nullopt);
    void remove(qint64 rowid);

    // The quoted names of all fields, comma-separated, in the order of fields().
    QString columns() const;
    // The table's name as it goes into SQL.
    const QString& quotedName() const { return m_quotedName; }

private:
    // The row a select of "rowid, columns()" stands on, if any.
    std::optional<Row> rowOf(store::Statement& select) const;

    store::Connection& m_connection;
    store::TableInfo m_info;
    QString m_quotedName;
};

} // namespace qm::history
