// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace qm::store
{
class Connection;
} // namespace qm::store

namespace qm::history
{

// One row a task added, changed or removed, as a step that takes the task back (and puts it in
// again) needs it. Of the side the step stands on only a fingerprint is kept, enough to tell
// whether the row was changed since; of the other side the whole row, to be written.
struct RowWrite {
    qint64 rowid = 0;
    // The fingerprint of the row as it is on the step's side; empty when there is no row there.
    QByteArray here;
    // The row's values on the other side, in the order of the table's fields; nothing when
    // there is no row there.
    std::optional<QList<QVariant>> there;
};

// The rows of one table that a task wrote.
struct TableWrites {
    QString table;
    // The table came with the task: the statements that make it and its indexes, as the file's
    // schema holds them. Empty for a table that was there before.
    QStringList schema;
    // For a table that came with the task: whether it is there on the step's side.
    bool tableHere = true;
    QList<RowWrite> rows;
};

// What a task wrote to a file: its rows, and the file's user_version when the task raised it.
struct FileWrites {
    QList<TableWrites> tables;
    std::optional<qint64> versionHere;
    std::optional<qint64> versionThere;

    qint64 rowCount() const;
};

// Follows what the writes of one transaction do to some tables of a file, for a task that is to
// be one undoable step (an import): temporary triggers on the task's own connection keep each
// row as it was before the task first touched it, and the numbers of the rows it added; at the
// end the rows are compared with what they hold now. Only the rows the task changed are kept,
// never a copy of the tables. The triggers and their tables live in the connection's temporary
// schema only, never in the file, and go with the journal's end (or the transaction's rollback).
//
// A table the task makes (one the file did not have at begin()) is kept whole, with the
// statements that make it.
class WriteJournal
{
public:
    // Rows a task may write and still be one step: beyond this, the rows it held before would
    // cost more memory than an undo is worth (about half a kilobyte a row).
    static constexpr qint64 kMaxRows = 100000;

    // tables: the names of the tables to follow (any letter case); those the file lacks are
    // followed from the moment they are made, as a whole. maxRows: the most rows kept.
    explicit WriteJournal(QStringList tables, qint64 maxRows = kMaxRows);

    // Both run inside the task's transaction, on its connection: begin() before its first write,
    // end() after its last. Throw StoreError.
    void begin(store::Connection& connection);
    void end(store::Connection& connection);

    // Whether end() ran and found more rows written than the most kept (whose writes are then not
    // kept).
    bool tooLarge() const { return m_tooLarge; }
    bool ended() const { return m_ended; }
    FileWrites take() { return std::move(m_writes); }

    // What tells a row's values apart from any other values: kind and content of each.
    static QByteArray fingerprint(const QList<QVariant>& values);

private:
    struct Followed {
        QString name;
        bool existed = false;
    };

    void drop(store::Connection& connection);

    QList<Followed> m_tables;
    qint64 m_maxRows;
    std::optional<qint64> m_versionBefore;
    FileWrites m_writes;
    bool m_tooLarge = false;
    bool m_ended = false;
};

} // namespace qm::history
