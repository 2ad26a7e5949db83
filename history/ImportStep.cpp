// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/ImportStep.h"

#include "common/DateText.h"
#include "common/Excerpt.h"
#include "history/StoredValue.h"
#include "history/TableRows.h"
#include "store/Connection.h"
#include "store/StatementUse.h"

#include <QCoreApplication>
#include <QSet>
#include <deque>

using namespace Qt::StringLiterals;

namespace qm::history
{

namespace
{

bool isTable(const TableRows& rows, QStringView name)
{
    // Table names match in any letter case.
    return rows.name().compare(name, Qt::CaseInsensitive) == 0;
}

// A field's value of a row, Null when the table has no such field.
QVariant fieldOf(const TableRows& rows, const QList<QVariant>& values, QStringView field)
{
    const std::optional<int> index = rows.indexOf(field);
    // An index beyond the row's values gives Null, as a missing field does.
    return index && *index < values.size() ? values[*index] : QVariant();
}

std::optional<QDate> dayOf(const TableRows& rows, const QList<QVariant>& values)
{
    return datetext::parseDay(dateFieldText(fieldOf(rows, values, u"Date")));
}

// Every value is paired with its position, so a write covers the whole row.
TableRows::Values allFields(const QList<QVariant>& values)
{
    TableRows::Values fields;
    for (int i = 0; i < values.size(); ++i)
        fields.append({i, values[i]});
    return fields;
}

} // namespace

ImportStep::ImportStep(FileWrites writes, QString name)
    : m_writes(std::move(writes)), m_name(std::move(name))
{
}

QString ImportStep::name() const
{
    return m_name.isEmpty() ? QCoreApplication::translate("History", "Import") : m_name;
}

bool ImportStep::changesNothing() const
{
    // Nothing changes when no row was written and there is no version for the file to take.
    return m_writes.rowCount() == 0 && !m_writes.versionHere;
}

QString ImportStep::describe(const TableRows& rows, const QList<QVariant>& values)
{
    const std::optional<QDate> day = dayOf(rows, values);
    const QString on = day ? datetext::longDate(*day) : QString();
    // Master rows are described by their day, Appoint rows by text and day, and rows of any other
    // table by a general phrase.
    if (isTable(rows, u"Master"))
        return QCoreApplication::translate("History", "The note or category of %1").arg(on);
    if (isTable(rows, u"Appoint")) {
        QString text = QCoreApplication::translate("History", "The appointment");
        const QString desc = valueText(fieldOf(rows, values, u"Desc"));
        if (!desc.isEmpty())
            text += QCoreApplication::translate("History", " \"%1\"").arg(excerpt(desc));
        if (day)
            text += QCoreApplication::translate("History", " on %1").arg(on);
        return text;
    }
    return QCoreApplication::translate("History", "An imported event kept in the diary");
}

StepEffect ImportStep::apply(store::Connection& connection, Direction direction)
{
    StepEffect effect;
    // The step holds its writes as seen from the file's present side: for each row, here is the
    // fingerprint the file should hold now (empty for no row) and there is what to write. turned
    // collects the same writes seen from the other side, so that the next take runs back.
    FileWrites turned;
    turned.versionHere = m_writes.versionThere;
    turned.versionThere = m_writes.versionHere;

    // Everything is checked before anything is written: the step is taken whole or not at all.
    struct Pending {
        const TableWrites* writes = nullptr;
        std::optional<TableRows> rows;
        QList<std::optional<QList<QVariant>>> now;
    };
    // A deque keeps each entry's address fixed while later ones are added, which the reference
    // below relies on.
    std::deque<Pending> pending;
    for (const TableWrites& writes : m_writes.tables) {
        Pending& table = pending.emplace_back();
        table.writes = &writes;
        const bool exists = connection.table(writes.table).has_value();
        const bool made = !writes.schema.isEmpty();
        // A table the import made that the file no longer has comes back with its rows, so it must
        // still be absent.
        if (made && !writes.tableHere) {
            // The table comes back with the rows: nobody may have made one meanwhile.
            if (exists)
                refuse(QCoreApplication::translate("History", "The diary's kept events"),
                       direction);
        } else {
            table.rows.emplace(connection, writes.table);
            // A table the import made may be dropped only while its row count equals the rows the
            // import left in it. Three rows written and one of them since removed by the import
            // gives two.
            if (made) {
                qint64 here = 0;
                for (const RowWrite& row : writes.rows)
                    here += row.here.isEmpty() ? 0 : 1;
                // Taken away only while it holds nothing but what the import stored.
                if (table.rows->count() != here)
                    refuse(QCoreApplication::translate("History", "The diary's kept events"),
                           direction);
            }
        }
        for (const RowWrite& row : writes.rows) {
            std::optional<QList<QVariant>> now;
            if (table.rows) {
                if (std::optional<TableRows::Row> current = table.rows->row(row.rowid))
                    now = std::move(current->values);
            }
            // A row that is gone gives an empty fingerprint, which matches a write that expects no
            // row.
            const QByteArray fingerprint = now ? WriteJournal::fingerprint(*now) : QByteArray();
            if (fingerprint != row.here)
                refuse(describe(*table.rows, now ? *now : row.there.value_or(QList<QVariant>())),
                       direction);
            table.now.append(std::move(now));
        }
    }

    QSet<QDate> days;
    for (Pending& table : pending) {
        const TableWrites& writes = *table.writes;
        // The turned table has the same name and schema, its tableHere flag flipped, and its rows
        // filled below.
        TableWrites other{writes.table, writes.schema, !writes.tableHere, {}};
        other.rows.reserve(writes.rows.size());
        const bool made = !writes.schema.isEmpty();
        if (made && writes.tableHere) {
            connection.execute(
                u"DROP TABLE %1"_s.arg(store::TableInfo::quoted(table.rows->name())));
        } else {
            if (made) {
                // The statements the file's own schema held for the table and its indexes.
                for (const QString& statement : writes.schema)
                    connection.execute(statement);
                table.rows.emplace(connection, writes.table);
            }
            TableRows& rows = *table.rows;
            // Removals first, then changes, then additions: no unique key is held twice between.
            for (int pass = 0; pass < 3; ++pass) {
                for (qsizetype i = 0; i < writes.rows.size(); ++i) {
                    const RowWrite& row = writes.rows[i];
                    const std::optional<QList<QVariant>>& now = table.now[i];
                    // Removing first frees a unique value that a later addition may take again.
                    if (pass == 0 && now && !row.there)
                        rows.remove(row.rowid);
                    else if (pass == 1 && now && row.there)
                        rows.update(row.rowid, allFields(*row.there));
                    else if (pass == 2 && !now && row.there)
                        rows.insert(allFields(*row.there), row.rowid);
                }
            }
        }
        for (qsizetype i = 0; i < writes.rows.size(); ++i) {
            const RowWrite& row = writes.rows[i];
            if (table.rows && isTable(*table.rows, u"Master")) {
                // For Master rows, the days of both the old and the new values are collected,
                // since a write may move a row to another day; rows of any other table make the
                // appointments be read again.
                for (const std::optional<QList<QVariant>>& side : {table.now[i], row.there}) {
                    if (side)
                        if (const std::optional<QDate> day = dayOf(*table.rows, *side))
                            days.insert(*day);
                }
            } else {
                effect.appointmentsReread = true;
            }
            // The turned row expects the fingerprint of what was just written and writes back the
            // values the row held before, or removes the row when it had none.
            other.rows.append({row.rowid,
                               row.there ? WriteJournal::fingerprint(*row.there) : QByteArray(),
                               std::move(table.now[i])});
        }
        turned.tables.append(std::move(other));
    }
    if (turned.versionHere)
        connection.execute(u"PRAGMA user_version = %1"_s.arg(*turned.versionHere));

    // Each day's note and category as the file now holds them: its first row decides.
    if (!days.isEmpty()) {
        TableRows master(connection, u"Master"_s);
        const int date = master.fieldIndex(u"Date");
        const int notes = master.fieldIndex(u"Notes");
        const int style = master.fieldIndex(u"StyleSet");
        for (const QDate day : days) {
            const std::optional<TableRows::Row> row =
                master.firstWhere(date, datetext::dayText(day));
            // A day left with no row is reported with an empty note and category.
            effect.notes.append({day, row ? valueText(row->values[notes]) : QString()});
            effect.categories.append({day, row ? valueText(row->values[style]) : QString()});
        }
    }
    // The turned writes wait here and do not replace the step's writes until taken() is called.
    m_turned = std::move(turned);
    return effect;
}

void ImportStep::taken(Direction /*direction*/)
{
    // Once called, the next apply runs the other way; without a fresh apply in between, a second
    // call changes nothing.
    if (m_turned)
        m_writes = std::move(*m_turned);
    m_turned.reset();
}

} // namespace qm::history
