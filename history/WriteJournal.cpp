// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/WriteJournal.h"

#include "history/TableRows.h"
#include "store/Connection.h"
#include "store/StatementUse.h"
#include "store/TableInfo.h"

#include <QCryptographicHash>
#include <QSet>
#include <cstring>

using namespace Qt::StringLiterals;

namespace qm::history
{

namespace
{

// The temporary table that holds the rows of followed table i as they were before the task.
QString beforeTable(qsizetype i)
{
    // The name carries the table's index in m_tables, so the triggers of table i copy into the
    // table with the same i.
    return u"qm_journal_before_%1"_s.arg(i);
}

// Holds a (table index, row number) pair for every row inserted while the journal runs. It is
// keyed on both, so a row listed twice is kept once.
const QString kAddedTable = u"qm_journal_added"_s;

qint64 userVersion(store::Connection& connection)
{
    store::StatementUse version(connection.prepared(u"PRAGMA user_version"_s));
    return version->step() ? version->integer(0) : 0;
}

qint64 countOf(store::Connection& connection, const QString& sql, qsizetype table)
{
    store::StatementUse select(connection.prepared(sql));
    // ?1 carries the table index, which the query uses to filter the rows of kAddedTable.
    select->bind(1, qint64(table));
    return select->step() ? select->integer(0) : 0;
}

} // namespace

qint64 FileWrites::rowCount() const
{
    qint64 count = 0;
    // Sums the recorded rows of all tables, whether they were changed, removed or added.
    for (const TableWrites& table : tables)
        count += table.rows.size();
    return count;
}

WriteJournal::WriteJournal(QStringList tables, qint64 maxRows) : m_maxRows(maxRows)
{
    // Every table starts as not existing; begin() finds out which ones do.
    for (QString& name : tables)
        m_tables.append({std::move(name), false});
}

QByteArray WriteJournal::fingerprint(const QList<QVariant>& values)
{
    // For each value the hash takes a 32-bit kind (0 for Null), then the content. Integers go in
    // as 64 bits and doubles as their 8 bytes. Text goes in as UTF-8, and bytes as they are, each
    // after a 64-bit length, all in the machine's byte order. For example, ("ab", Null) hashes the
    // kind of QString, the length 2, the bytes a and b, then kind 0.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto addNumber = [&hash](auto number) {
        char bytes[sizeof number];
        std::memcpy(bytes, &number, sizeof number);
        hash.addData(QByteArrayView(bytes, sizeof number));
    };
    for (const QVariant& value : values) {
        // The kind first, then the content with its length: no two rows share the bytes hashed.
        const int kind = value.isNull() ? 0 : value.typeId();
        addNumber(qint32(kind));
        if (kind == 0)
            continue;
        // Int and LongLong content both go in as qint64, but the kind hashed before it still tells
        // them apart.
        if (kind == QMetaType::LongLong || kind == QMetaType::Int) {
            addNumber(value.toLongLong());
        } else if (kind == QMetaType::Double) {
            addNumber(value.toDouble());
        } else {
            const QByteArray bytes =
                kind == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
            addNumber(qint64(bytes.size()));
            hash.addData(bytes);
        }
    }
    // A row's fingerprint is never empty: empty stands for no row.
    return hash.result();
}

void WriteJournal::begin(store::Connection& connection)
{
    // This is read before the task writes anything, so end() can tell whether the task changed it.
    m_versionBefore = userVersion(connection);
    connection.execute(u"CREATE TEMP TABLE %1 (tbl INTEGER NOT NULL, row INTEGER NOT NULL, "
                       u"PRIMARY KEY (tbl, row)) WITHOUT ROWID"_s.arg(kAddedTable));
    for (qsizetype i = 0; i < m_tables.size(); ++i) {
        Followed& followed = m_tables[i];
        // A table missing now gets no triggers. If it exists by end(), it is taken as made by the
        // task and kept whole.
        followed.existed = connection.table(followed.name).has_value();
        if (!followed.existed)
            continue;
        // Names come from the file's own schema, quoted; the values are never spelled into SQL.
        const TableRows rows(connection, followed.name);
        // The schema's spelling of the name is kept, so that later lookups and the schema query in
        // end() use it.
        followed.name = rows.name();
        QStringList fields;
        // Fields are named f0, f1, ... by position, in the order of rows.columns(), so field f
        // sits at column f + 1, after qm_rowid.
        for (qsizetype f = 0; f < rows.fields().size(); ++f)
            fields << u"f%1"_s.arg(f);
        // No declared types: the rows are kept exactly as the engine held them.
        connection.execute(u"CREATE TEMP TABLE %1 (qm_rowid INTEGER PRIMARY KEY, %2)"_s.arg(
            beforeTable(i), fields.join(u", ")));
        // The first change of a row keeps it as it was; a row the task added had no before.
        const QString keep =
            u"INSERT OR IGNORE INTO %1 SELECT rowid, %2 FROM %3 WHERE rowid = "
            u"old.rowid AND NOT EXISTS (SELECT 1 FROM %4 WHERE tbl = %5 AND "
            u"row = old.rowid);"_s
                .arg(beforeTable(i), rows.columns(), rows.quotedName(), kAddedTable)
                .arg(i);
        // BEFORE triggers read the row while it still holds its old values; update and delete run
        // the same copy.
        connection.execute(u"CREATE TEMP TRIGGER qm_journal_update_%1 BEFORE UPDATE ON main.%2 "
                           u"BEGIN %3 END"_s.arg(i)
                               .arg(rows.quotedName(), keep));
        connection.execute(u"CREATE TEMP TRIGGER qm_journal_delete_%1 BEFORE DELETE ON main.%2 "
                           u"BEGIN %3 END"_s.arg(i)
                               .arg(rows.quotedName(), keep));
        // AFTER INSERT, new.rowid is the number the row really got, including one the engine
        // chose.
        connection.execute(u"CREATE TEMP TRIGGER qm_journal_insert_%1 AFTER INSERT ON main.%2 "
                           u"BEGIN INSERT OR IGNORE INTO %3 VALUES (%1, new.rowid); END"_s.arg(i)
                               .arg(rows.quotedName(), kAddedTable));
    }
}

void WriteJournal::end(store::Connection& connection)
{
    // m_writes is cleared first, so a result from an earlier end() is never mixed in.
    m_ended = true;
    m_writes = {};

    // Counted first: a task too large to undo costs no copy of its rows.
    qint64 touched = 0;
    // For a table that existed, each row with a before copy counts, plus each added row without
    // one; a table the task made counts all its rows. For example, 3 rows changed and 2 added
    // gives 5, even when one of the added rows was changed later, since it got no copy.
    for (qsizetype i = 0; i < m_tables.size(); ++i) {
        const Followed& followed = m_tables[i];
        if (followed.existed) {
            touched += countOf(connection,
                               u"SELECT (SELECT count(*) FROM %1) + (SELECT count(*) FROM %2 "
                               u"WHERE tbl = ?1 AND row NOT IN (SELECT qm_rowid FROM %1))"_s.arg(
                                   beforeTable(i), kAddedTable),
                               i);
        } else if (connection.table(followed.name)) {
            touched += TableRows(connection, followed.name).count();
        }
    }
    // Above m_maxRows, the task is marked too large, the temporary tables and triggers are
    // dropped, and m_writes stays empty.
    if (touched > m_maxRows) {
        m_tooLarge = true;
        drop(connection);
        return;
    }

    for (qsizetype i = 0; i < m_tables.size(); ++i) {
        const Followed& followed = m_tables[i];
        // A table that is absent now, because it was never made or was dropped, adds nothing.
        if (!connection.table(followed.name))
            continue;
        TableRows rows(connection, followed.name);
        TableWrites writes;
        writes.table = rows.name();
        if (!followed.existed) {
            // Takes every schema entry of the table, matched without regard to case. The CREATE
            // TABLE comes first, since type = 'table' DESC sorts true first, then the others by
            // their order in sqlite_master. Entries without sql are left out.
            store::StatementUse schema(connection.prepared(
                u"SELECT sql FROM sqlite_master WHERE tbl_name = ?1 COLLATE NOCASE AND sql IS NOT "
                u"NULL ORDER BY type = 'table' DESC, rowid"_s));
            schema->bind(1, rows.name());
            while (schema->step())
                writes.schema << schema->text(0);
            store::StatementUse all(
                connection.prepared(u"SELECT rowid, %1 FROM %2 ORDER BY rowid"_s.arg(
                    rows.columns(), rows.quotedName())));
            while (all->step()) {
                QList<QVariant> values;
                for (int f = 0; f < rows.fields().size(); ++f)
                    values.append(all->value(f + 1));
                // The rows of a table the task made keep only a number and a fingerprint; there
                // are no values from before to keep.
                writes.rows.append({all->integer(0), fingerprint(values), std::nullopt});
            }
            m_writes.tables.append(std::move(writes));
            continue;
        }

        QSet<qint64> seen;
        store::StatementUse before(
            connection.prepared(u"SELECT * FROM %1 ORDER BY qm_rowid"_s.arg(beforeTable(i))));
        while (before->step()) {
            const qint64 rowid = before->integer(0);
            QList<QVariant> values;
            for (int f = 0; f < rows.fields().size(); ++f)
                values.append(before->value(f + 1));
            seen.insert(rowid);
            const std::optional<TableRows::Row> now = rows.row(rowid);
            const QByteArray then = fingerprint(values);
            // A deleted row gets the empty fingerprint, which fingerprint() never returns for a
            // row, so "gone" cannot match any content.
            const QByteArray here = now ? fingerprint(now->values) : QByteArray();
            // A row that was changed and then changed back hashes the same as before and is not
            // recorded.
            if (here != then)
                writes.rows.append({rowid, here, std::move(values)});
        }
        store::StatementUse added(connection.prepared(
            u"SELECT row FROM %1 WHERE tbl = ?1 ORDER BY row"_s.arg(kAddedTable)));
        added->bind(1, qint64(i));
        while (added->step()) {
            const qint64 rowid = added->integer(0);
            // A row that already has a before copy was handled above, as when a row is deleted and
            // a new one is inserted under its number.
            if (seen.contains(rowid))
                continue;
            // An added row that was deleted again within the task leaves nothing to record.
            if (const std::optional<TableRows::Row> now = rows.row(rowid))
                writes.rows.append({rowid, fingerprint(now->values), std::nullopt});
        }
        // A table that existed is listed only when some row was recorded; a table the task made is
        // listed even with no rows.
        if (!writes.rows.isEmpty())
            m_writes.tables.append(std::move(writes));
    }

    const qint64 versionAfter = userVersion(connection);
    // The pair is kept only when user_version changed: versionHere is what the file holds now, and
    // versionThere is the value from before the task.
    if (m_versionBefore && *m_versionBefore != versionAfter) {
        m_writes.versionHere = versionAfter;
        m_writes.versionThere = m_versionBefore;
    }
    // drop() runs on the too-large path as well, so no temporary table or trigger outlives end().
    drop(connection);
}

void WriteJournal::drop(store::Connection& connection)
{
    for (qsizetype i = 0; i < m_tables.size(); ++i) {
        // Tables that were missing at begin() got neither triggers nor a before table.
        if (!m_tables[i].existed)
            continue;
        for (const QString& trigger : {u"update"_s, u"delete"_s, u"insert"_s})
            connection.execute(
                u"DROP TRIGGER IF EXISTS temp.qm_journal_%1_%2"_s.arg(trigger).arg(i));
        connection.execute(u"DROP TABLE IF EXISTS temp.%1"_s.arg(beforeTable(i)));
    }
    connection.execute(u"DROP TABLE IF EXISTS temp.%1"_s.arg(kAddedTable));
}

} // namespace qm::history
