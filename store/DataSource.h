// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace qm::store
{

class Connection;
class Recordset;
class Statement;
class TableInfo;

// The link between a window and its database file (the calendar window's Data1 and Data2): a
// file, a record source, and the recordset the last Refresh made.
//
// RecordSource is a table name ("Master", "Appoint", any case) or a query over one table:
//   select * from <table> where <field> = #<date literal>#
// and FindFirst criteria are the part after "where". A field may stand in square brackets; the
// literal is any date text that qm::datetext::parse reads. Anything else is refused with
// kErrBadCriterion and never reaches the engine.
class DataSource
{
public:
    explicit DataSource(const QString& name = QString());
    ~DataSource(); // runs Unload(); a failure there is swallowed, as nothing can report it
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    QString Connect;
    QString DatabaseName;
    QString RecordSource;
    int ReadOnly = 0;  // not 0: the file is opened for reading only
    int Exclusive = 0; // not 0: the file stays locked against other programs while open

    const QString& name() const { return m_name; }

    // Opens the file named by DatabaseName on first use (or when the name changed) and runs the
    // record source; the new recordset stands on its first row. Throws StoreError, naming the
    // file and what is wrong: no name, no file, no database, no such table or field, a record
    // source outside the grammar.
    void Refresh();

    // The recordset of the last Refresh; kErrNoRecordset when there is none. The object stays the
    // same from refresh to refresh, so a reference to it is never left dangling.
    Recordset& recordset();
    bool hasRecordset() const;

    // Raised by Unload with action 11 and the save flag 0; setting it to -1 (any non-zero value)
    // asks for an open add or edit to be stored before the data source closes.
    std::function<void(int action, int& save)> Validate;

    // Writes an open add or edit that has a field set, like Update; nothing when none is open.
    void UpdateRecord();
    // Drops an open add or edit without writing it.
    void UpdateControls();

    // The writes between BeginTrans and CommitTrans are one transaction: all of them are stored,
    // or, after Rollback (or a failed CommitTrans), none; the rows are then closed until the next
    // Refresh, as they may show writes that were undone. Throws kErrNoRecordset when not open.
    void BeginTrans();
    void CommitTrans();
    void Rollback();

    // Passes over every row of a table, in no particular order, reading only the given fields,
    // which visit finds as the statement's columns 0, 1, ..., followed by the row's number (the
    // later a row was added, the higher): for a pass over a whole table that needs a few small
    // fields, without making a row or a value of the others. Where an index holds all the fields
    // the engine reads the index alone. Opens the file on first use. Throws kErrTableMissing,
    // kErrFieldMissing, ...
    void scan(const QString& table, const QStringList& fields,
              const std::function<void(const Statement& row)>& visit);
    // The rows whose field `key` holds a value from `from` to `to` (both included, compared as
    // the values are stored: for the program's "yyyy-MM-dd" days, a range of days), one visit
    // for each value of the key, in the key's order, with the number of rows that hold it: the
    // statement's columns 0 (the key) and 1 (the count). Reads the index on the key alone where
    // the file has one. Throws kErrTableMissing, kErrFieldMissing, ...
    void countByKey(const QString& table, const QString& key, const QString& from,
                    const QString& to, const std::function<void(const Statement& row)>& visit);
    // The rows whose field `key` holds a value from `from` to `to`, each visited with its key
    // (the statement's column 0), its row number (column 1) and the size of its field `sized`:
    // -1 when that holds no value, the bytes of a text (UTF-8) or a blob, 8 for a number. The
    // size is read from the row's header, never from the value itself, so that a note of any
    // length costs no more than an empty one.
    void sizeByKey(const QString& table, const QString& key, const QString& sized,
                   const QString& from, const QString& to,
                   const std::function<void(const Statement& row, qint64 size)>& visit);
    // The rows whose field `key` holds a value from `from` to `to` (compared as countByKey
    // compares), in the key's order and by row number within one value, reading the key (the
    // statement's column 0) and the given fields (columns 1, 2, ...), each as a text of at most
    // `characters` characters (a longer value is cut there, a number is given as its text, Null
    // stays Null): a bounded read of the beginnings of the rows of a few days, whatever their
    // values' sizes. Throws kErrTableMissing, kErrFieldMissing, ...
    void beginningsByKey(const QString& table, const QString& key, const QString& from,
                         const QString& to, const QStringList& fields, int characters,
                         const std::function<void(const Statement& row)>& visit);
    // The first row (by row number) whose field `key` holds the value, reading only the given
    // fields, which visit finds as the statement's columns 0, 1, ...; false when no row holds it.
    // The value is bound, never put into the SQL. Throws kErrTableMissing, kErrFieldMissing, ...
    bool firstRowWhere(const QString& table, const QString& key, const QString& value,
                       const QStringList& fields,
                       const std::function<void(const Statement& row)>& visit);
    // Every row (by row number) whose field `key` holds the value, or the first `most` of them,
    // each visited as firstRowWhere visits the first; gives how many were visited.
    int rowsWhere(const QString& table, const QString& key, const QString& value,
                  const QStringList& fields, const std::function<void(const Statement& row)>& visit,
                  int most = -1);
    // Whether the file has a table of that name (any letter case): a look at the schema the
    // connection keeps. Opens the file on first use.
    bool hasTable(const QString& table);
    // True when some row of the table matches a criterion ("[TagVariant] = #...#"), found with
    // one look-up whatever the record source is.
    bool hasRow(const QString& table, const QString& criterion);
    // See Connection::dataVersion. Opens the file on first use.
    qint64 dataVersion();
    // Gives a file made elsewhere the indexes the program's own files have for finding a day's
    // rows and an appointment's key. Nothing for a file that may not be changed.
    void addMissingIndexes();

    // Raises Validate(11, save); when save is not 0 and an add or edit with a field set is open,
    // stores it; then closes the recordset and the file (also when the store failed, which then
    // throws). Does nothing when the data source is not open.
    void Unload();

private:
    Connection& connection();
    TableInfo tableOf(const QString& name);
    // A field's name as the table spells it; kErrFieldMissing when it has none.
    QString fieldOf(const TableInfo& table, const QString& field) const;

    QString m_name;
    QString m_openPath;
    int m_openReadOnly = 0;
    int m_openExclusive = 0;
    std::shared_ptr<Connection> m_connection;
    std::unique_ptr<Recordset> m_recordset;
};

} // namespace qm::store
