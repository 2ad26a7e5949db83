// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace qm::store
{

class Connection;
class TableInfo;
struct RecordFilter;

// The rows of a record source, in the order they were added (rowid order), one current row at a
// time. Rows are read from the file in small batches as the recordset moves, so a big table opens
// at once; a find runs as its own query and then positions the recordset.
//
// Field names match without regard to case, with or without square brackets ("[TagVariant]").
// A date field reads back as its text in the form of qm::datetext ("1996-03-05",
// "1996-03-05 14:03:27", "09:30"), or Null; text and memo fields as a QString or Null.
//
// A recordset over a query takes AddNew, Edit, Update and Delete as its table would, also for a
// row outside the query's criterion. Every write is one transaction.
//
// Failures throw StoreError (see StoreError.h for the numbers).
class Recordset
{
public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // The number of rows of the record source (above 0 when there is a row). Counted once and
    // kept until this recordset writes.
    int RecordCount();

    // To the first row (or past the end when there is none) and to the next one. MoveNext past
    // the last row is kErrNoCurrentRow.
    void MoveFirst();
    void MoveNext();
    // True once past the last row, and for a record source without rows.
    bool isEOF() const;

    // The first row of the record source that matches criterion ("[date] = #3/5/96#",
    // "TagVariant = #1996-03-05 14:03:27#") becomes current. When none matches, NoMatch() is true
    // and there is no current row until the next MoveFirst or find: nothing can be changed by
    // mistake in a row the caller did not ask for.
    void FindFirst(const QString& criterion);
    bool NoMatch() const { return m_noMatch; }
    // The same for the row of that number: current when the record source holds it.
    void FindRow(qint64 rowNumber);
    // The number of the current row (its rowid), which no other row of the table has.
    qint64 rowNumber() const;

    // AddNew begins an empty new row, Edit a change of the current row; either drops a change
    // that was open. Update writes the row and keeps it current (a new row too); CancelUpdate
    // drops it. Delete removes the current row at once; afterwards there is no current row until
    // the next move, and MoveNext goes on to the row after the deleted one.
    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();
    // An AddNew or Edit is open.
    bool editMode() const;
    // An AddNew or Edit is open and a field of it was set.
    bool editChanged() const;

    // The value of a field of the current row (of the edit row while an add or edit is open).
    QVariant field(const QString& name) const;
    // Sets a field of the edit row. Null (an invalid QVariant) is allowed. A date field takes a
    // date text, QDate, QTime or QDateTime; a text field refuses a text longer than its size.
    void setField(const QString& name, const QVariant& v);

    // The table the rows come from, and its field names in their order, as the file has them.
    QString tableName() const;
    QStringList fieldNames() const;

private:
    friend class DataSource;
    struct Impl;
    // A data source keeps one recordset object and gives it new rows at each refresh, so a
    // reference to it never dangles; while closed every use is kErrNoRecordset.
    Recordset();
    void reopen(std::shared_ptr<Connection> connection, TableInfo table,
                std::optional<RecordFilter> filter);
    void close();
    bool isOpen() const { return m_impl != nullptr; }
    Impl* d() const;

    std::unique_ptr<Impl> m_impl;
    bool m_noMatch = false;
};

} // namespace qm::store
