// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/DataSource.h"

#include "store/Connection.h"
#include "store/Database.h"
#include "store/RecordSourceText.h"
#include "store/Recordset.h"
#include "store/StatementUse.h"
#include "store/StoreError.h"
#include "store/TableInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <sqlite3.h>

namespace qm::store
{

// The action code of Validate when the data source is being unloaded with its window.
static constexpr int kActionUnload = 11;

// The name is used only in the error texts; no file is opened until Refresh or the first query
// needs one.
DataSource::DataSource(const QString& name) : m_name(name) {}

DataSource::~DataSource()
{
    // Unload throws when storing the open row fails; only StoreError is caught, so a destructor
    // that runs during unwinding does not end the program on that error.
    try {
        Unload();
    } catch (const StoreError&) {
        // Nothing is left to tell; the window that owned the data source is gone.
    }
}

void DataSource::Refresh()
{
    if (DatabaseName.isEmpty())
        throw StoreError(kErrNoDatabaseName,
                         QCoreApplication::translate(
                             "StoreError", "No database file is given for the data source %1.")
                             .arg(m_name));
    // An add or change still open in the old rows is dropped, as a new run of the record source
    // begins; the rows stay closed when the refresh fails.
    if (!m_recordset)
        m_recordset.reset(new Recordset());
    m_recordset->close();
    // The connection is kept only when the file name and both open modes match what it was opened
    // with, so a change of ReadOnly or Exclusive alone also opens the file again.
    if (!m_connection || m_openPath != DatabaseName || m_openReadOnly != ReadOnly ||
        m_openExclusive != Exclusive) {
        // The old reference is dropped before asking for a new one, so this data source does not
        // itself hold the old connection while openShared looks for one.
        m_connection.reset();
        m_connection = Connection::openShared(DatabaseName, {ReadOnly != 0, Exclusive != 0});
        m_openPath = DatabaseName;
        m_openReadOnly = ReadOnly;
        m_openExclusive = Exclusive;
    }
    // A record source outside the grammar throws here, before any SQL is made from it.
    const RecordSourceText source = RecordSourceText::parse(RecordSource);
    std::optional<TableInfo> table = m_connection->table(source.table);
    if (!table)
        throw StoreError(kErrTableMissing, tableMissingText(DatabaseName, source.table));
    std::optional<RecordFilter> filter;
    if (source.criterion) {
        const std::optional<int> index = table->indexOf(source.criterion->field);
        if (!index)
            throw StoreError(kErrFieldMissing, fieldMissingText(DatabaseName, table->name(),
                                                                source.criterion->field));
        // Only a date field may be compared with a date literal; any other field kind is refused
        // before the recordset is touched.
        if (table->fields()[*index].kind != FieldKind::Date)
            throw StoreError(kErrNotADateField,
                             QCoreApplication::translate(
                                 "StoreError", "The record source \"%1\" compares the field %2 of "
                                               "the table %3 with a date, but the field holds no "
                                               "dates.")
                                 .arg(RecordSource, table->fields()[*index].name, table->name()));
        // The filter holds the field's position in the table's fields and the parsed value, not
        // the field's name.
        filter = RecordFilter{*index, source.criterion->value};
    }
    // The table is moved into the recordset with the shared connection, so the rows and the query
    // helpers read through the same handle.
    m_recordset->reopen(m_connection, std::move(*table), std::move(filter));
}

Connection& DataSource::connection()
{
    if (DatabaseName.isEmpty())
        throw StoreError(kErrNoDatabaseName,
                         QCoreApplication::translate(
                             "StoreError", "No database file is given for the data source %1.")
                             .arg(m_name));
    // Unlike Refresh, a change of ReadOnly or Exclusive alone does not reopen here; the modes are
    // recorded only when it opens, so the next Refresh still sees the difference and reopens.
    if (!m_connection || m_openPath != DatabaseName) {
        m_connection = Connection::openShared(DatabaseName, {ReadOnly != 0, Exclusive != 0});
        m_openPath = DatabaseName;
        m_openReadOnly = ReadOnly;
        m_openExclusive = Exclusive;
    }
    return *m_connection;
}

TableInfo DataSource::tableOf(const QString& name)
{
    std::optional<TableInfo> table = connection().table(name);
    if (!table)
        throw StoreError(kErrTableMissing, tableMissingText(DatabaseName, name));
    // A copy of the table's description is returned, so the caller keeps it even after the
    // connection drops its cached schema.
    return *table;
}

QString DataSource::fieldOf(const TableInfo& table, const QString& field) const
{
    const std::optional<int> index = table.indexOf(field);
    if (!index)
        throw StoreError(kErrFieldMissing, fieldMissingText(DatabaseName, table.name(), field));
    return table.fields()[*index].name;
}

void DataSource::scan(const QString& table, const QStringList& fields,
                      const std::function<void(const Statement& row)>& visit)
{
    // The row's number always comes last: with fields {"A","B"} the statement is SELECT "A", "B",
    // rowid FROM "T", and rowid is column 2.
    const TableInfo info = tableOf(table);
    QStringList columns;
    for (const QString& field : fields)
        columns.append(TableInfo::quoted(fieldOf(info, field)));
    StatementUse select(
        connection().prepared(QStringLiteral("SELECT %1, rowid FROM %2")
                                  .arg(columns.join(u", "), TableInfo::quoted(info.name()))));
    while (select->step())
        visit(*select);
}

void DataSource::countByKey(const QString& table, const QString& key, const QString& from,
                            const QString& to,
                            const std::function<void(const Statement& row)>& visit)
{
    const TableInfo info = tableOf(table);
    const QString column = TableInfo::quoted(fieldOf(info, key));
    // QString::arg fills every %1, so key "Day" gives SELECT "Day", count(*) FROM "T" WHERE "Day"
    // >= ?1 AND "Day" <= ?2 GROUP BY "Day".
    StatementUse select(connection().prepared(
        QStringLiteral("SELECT %1, count(*) FROM %2 WHERE %1 >= ?1 AND %1 <= ?2 GROUP BY %1")
            .arg(column, TableInfo::quoted(info.name()))));
    // The bounds are bound as text, so the comparison follows the stored values' order, not the
    // order of dates.
    select->bind(1, from);
    select->bind(2, to);
    while (select->step())
        visit(*select);
}

namespace
{

// The incremental reader of one field, moved from row to row: it tells a text's or a blob's
// size from the row's header, without reading the value.
class FieldSizeReader
{
public:
    // The names are kept as UTF-8 bytes that live as long as the reader, because the C blob API
    // takes them as char pointers on every open.
    FieldSizeReader(Connection& connection, const QString& table, const QString& field)
        : m_connection(connection), m_table(table.toUtf8()), m_field(field.toUtf8())
    {
    }
    ~FieldSizeReader()
    {
        if (m_blob)
            sqlite3_blob_close(m_blob);
    }
    FieldSizeReader(const FieldSizeReader&) = delete;
    FieldSizeReader& operator=(const FieldSizeReader&) = delete;

    // Gives the byte size of the field in the given row; the step clock is started first, because
    // opening or moving the blob handle reads the file's pages.
    qint64 sizeAt(qint64 rowid)
    {
        m_connection.beginStep();
        if (m_blob) {
            // Moving an open handle to another row is used in place of opening a new one for each
            // row.
            const int rc = sqlite3_blob_reopen(m_blob, rowid);
            if (rc != SQLITE_OK) {
                // A reader that failed once is no use any more.
                sqlite3_blob_close(m_blob);
                m_blob = nullptr;
                // rc is not SQLITE_OK here, so check throws; the handle is already closed and
                // nulled, so the next call opens a fresh one.
                m_connection.check(rc);
            }
        } else {
            // Flags 0 open the blob for reading only, in the main database of the connection.
            m_connection.check(sqlite3_blob_open(m_connection.handle(), "main", m_table.constData(),
                                                 m_field.constData(), rowid, 0, &m_blob));
        }
        // For a text value this is its length in bytes, not in characters.
        return sqlite3_blob_bytes(m_blob);
    }

private:
    Connection& m_connection;
    QByteArray m_table;
    QByteArray m_field;
    sqlite3_blob* m_blob = nullptr;
};

} // namespace

void DataSource::sizeByKey(const QString& table, const QString& key, const QString& sized,
                           const QString& from, const QString& to,
                           const std::function<void(const Statement& row, qint64 size)>& visit)
{
    const TableInfo info = tableOf(table);
    const QString keyName = fieldOf(info, key);
    const QString sizedName = fieldOf(info, sized);
    // typeof() is answered from the row's header; so is the size the reader gives.
    StatementUse select(connection().prepared(
        QStringLiteral("SELECT %1, rowid, typeof(%2) FROM %3 WHERE %1 >= ?1 AND %1 <= ?2")
            .arg(TableInfo::quoted(keyName), TableInfo::quoted(sizedName),
                 TableInfo::quoted(info.name()))));
    select->bind(1, from);
    select->bind(2, to);
    // One reader serves every row of the pass, made after the bounds are bound and before the
    // first step.
    FieldSizeReader reader(connection(), info.name(), sizedName);
    while (select->step()) {
        // Column 2 is the type name typeof gave for the sized field.
        const QByteArrayView type = select->bytes(2);
        // Any type not named below, that is "integer" or "real", counts as 8 bytes.
        qint64 size = 8;
        if (type == "null")
            size = -1;
        else if (type == "text" || type == "blob")
            size = reader.sizeAt(select->integer(1));
        visit(*select, size);
    }
}

void DataSource::beginningsByKey(const QString& table, const QString& key, const QString& from,
                                 const QString& to, const QStringList& fields, int characters,
                                 const std::function<void(const Statement& row)>& visit)
{
    const TableInfo info = tableOf(table);
    const QString column = TableInfo::quoted(fieldOf(info, key));
    QStringList columns{column};
    for (const QString& field : fields)
        columns.append(
            QStringLiteral("substr(%1, 1, ?3)").arg(TableInfo::quoted(fieldOf(info, field))));
    StatementUse select(connection().prepared(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= ?1 AND %3 <= ?2 ORDER BY %3, rowid")
            .arg(columns.join(u", "), TableInfo::quoted(info.name()), column)));
    select->bind(1, from);
    select->bind(2, to);
    // The limit is bound as a 64-bit integer so that substr takes it as a length and not as text.
    select->bind(3, qint64(characters));
    while (select->step())
        visit(*select);
}

bool DataSource::firstRowWhere(const QString& table, const QString& key, const QString& value,
                               const QStringList& fields,
                               const std::function<void(const Statement& row)>& visit)
{
    // most = 1 becomes LIMIT 1, so at most one row is visited and the count is 0 or 1.
    return rowsWhere(table, key, value, fields, visit, 1) > 0;
}

int DataSource::rowsWhere(const QString& table, const QString& key, const QString& value,
                          const QStringList& fields,
                          const std::function<void(const Statement& row)>& visit, int most)
{
    const TableInfo info = tableOf(table);
    QStringList columns;
    for (const QString& field : fields)
        columns.append(TableInfo::quoted(fieldOf(info, field)));
    StatementUse select(connection().prepared(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1 ORDER BY rowid LIMIT ?2")
            .arg(columns.join(u", "), TableInfo::quoted(info.name()),
                 TableInfo::quoted(fieldOf(info, key)))));
    select->bind(1, value);
    // With the default most = -1 SQLite treats the negative LIMIT as no bound, so every matching
    // row is visited.
    select->bind(2, qint64(most));
    int count = 0;
    while (select->step()) {
        visit(*select);
        ++count;
    }
    return count;
}

bool DataSource::hasTable(const QString& table)
{
    // A missing table gives false rather than kErrTableMissing, but a missing file name still
    // throws from connection().
    return connection().table(table).has_value();
}

bool DataSource::hasRow(const QString& table, const QString& criterion)
{
    const TableInfo info = tableOf(table);
    // The criterion is parsed on its own; the data source's RecordSource plays no part in this
    // look-up.
    const DateCriterion parsed = RecordSourceText::parseCriterion(criterion);
    StatementUse select(connection().prepared(
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?1 LIMIT 1")
            .arg(TableInfo::quoted(info.name()), TableInfo::quoted(fieldOf(info, parsed.field)))));
    select->bind(1, parsed.value);
    // step() is true only when the single row of LIMIT 1 exists.
    return select->step();
}

qint64 DataSource::dataVersion()
{
    return connection().dataVersion();
}

void DataSource::addMissingIndexes()
{
    // The current ReadOnly setting decides, not the mode the connection was opened with.
    if (ReadOnly != 0)
        return;
    Database::addMissingIndexes(connection());
}

Recordset& DataSource::recordset()
{
    if (!hasRecordset())
        throw StoreError(kErrNoRecordset,
                         QCoreApplication::translate(
                             "StoreError", "The data source %1 has no rows: it was not refreshed.")
                             .arg(m_name));
    return *m_recordset;
}

bool DataSource::hasRecordset() const
{
    // The recordset object lives on after close, so its open state, not its existence, tells
    // whether rows are there.
    return m_recordset && m_recordset->isOpen();
}

void DataSource::UpdateRecord()
{
    // An edit with no field set is left open, not written.
    if (hasRecordset() && m_recordset->editChanged())
        m_recordset->Update();
}

void DataSource::UpdateControls()
{
    if (hasRecordset() && m_recordset->editMode())
        m_recordset->CancelUpdate();
}

void DataSource::BeginTrans()
{
    // Called only for its kErrNoRecordset throw when the rows are not open.
    recordset();
    m_connection->beginBatch();
}

void DataSource::CommitTrans()
{
    // With no connection there is no batch to commit, and nothing is thrown.
    if (!m_connection)
        return;
    try {
        m_connection->commitBatch();
    } catch (...) {
        if (m_recordset)
            m_recordset->close();
        // The failure is rethrown as it came, after the rows have been closed.
        throw;
    }
}

void DataSource::Rollback()
{
    // Outside a batch this is a no-op, and the rows stay open.
    if (!m_connection || !m_connection->inBatch())
        return;
    m_connection->rollbackBatch();
    if (m_recordset)
        m_recordset->close();
}

void DataSource::Unload()
{
    // A data source that was never opened raises no Validate.
    if (!m_connection)
        return;
    // Close on every way out, also when storing the open row fails.
    struct Closer {
        DataSource& source;
        // Runs after Validate and UpdateRecord on every way out, so the recordset and the
        // connection are released even when storing throws.
        ~Closer()
        {
            if (source.m_recordset)
                source.m_recordset->close();
            source.m_connection.reset();
            // With the path cleared, the next query or Refresh opens the file anew.
            source.m_openPath.clear();
        }
    } closer{*this};
    // Save stays 0 unless Validate changes it, so without a handler nothing is stored.
    int save = 0;
    // An empty Validate is skipped, not called.
    if (Validate)
        Validate(kActionUnload, save);
    if (save != 0)
        UpdateRecord();
}

} // namespace qm::store
