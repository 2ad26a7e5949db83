// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/IndexBuilder.h"

#include "common/DateText.h"
#include "exchange/KeptDetails.h"
#include "search/IndexDatabase.h"
#include "store/Connection.h"
#include "store/StatementUse.h"
#include "store/TableInfo.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace qm::search
{
namespace
{

// Rows read in one short read of the file.
constexpr int kBatchRows = 4000;

// Reads a "yyyy-MM-dd" text directly; other forms (a file written by another tool) through the
// general reader.
std::optional<QDate> dayOf(const QString& text)
{
    if (text.size() == 10 && text[4] == u'-' && text[7] == u'-') {
        const QDate day(text.first(4).toInt(), text.sliced(5, 2).toInt(),
                        text.sliced(8, 2).toInt());
        if (day.isValid())
            return day;
    }
    return datetext::parseDay(text);
}

std::optional<QTime> timeOf(const store::Statement& row, int column)
{
    if (row.type(column) == store::Statement::Type::Null)
        return std::nullopt;
    const QString text = row.text(column);
    if (text.size() == 5 && text[2] == u':') {
        const QTime time(text.first(2).toInt(), text.sliced(3, 2).toInt());
        if (time.isValid())
            return time;
    }
    return datetext::parseTime(text);
}

// An appointment's key as the file holds it, or empty when the row holds none.
QString keyOf(const store::Statement& row, int column)
{
    if (row.type(column) == store::Statement::Type::Null)
        return {};
    return row.text(column);
}

// Between an appointment's text and the details of its event, and between those.
const QString kDetailsSeparator = u" \u2014 "_s;

// A key in the form the kept events name their appointments by.
QString keyText(const QString& key)
{
    const std::optional<QString> canonical = datetext::canonical(key);
    return canonical ? *canonical : key;
}

// The columns of a table to read, by the names the file itself gives them; nothing when the
// table or one of the required fields is missing. Optional fields read as NULL when missing.
struct Source {
    QString table;
    QStringList columns;
};

std::optional<Source> sourceOf(store::Connection& connection, const QString& tableName,
                               const QStringList& required, const QStringList& optional)
{
    const std::optional<store::TableInfo> table = connection.table(tableName);
    if (!table)
        return std::nullopt;
    Source source{store::TableInfo::quoted(table->name()), {}};
    for (const QString& name : required + optional) {
        const std::optional<int> index = table->indexOf(name);
        if (index)
            source.columns.append(store::TableInfo::quoted(table->fields()[*index].name));
        else if (required.contains(name))
            return std::nullopt;
        else
            source.columns.append(u"NULL"_s);
    }
    return source;
}

qint64 rowCount(store::Connection& connection, const Source& source)
{
    store::StatementUse count(connection.prepared(u"SELECT count(*) FROM "_s + source.table));
    count->step();
    return count->integer(0);
}

// Reads the source's rows in rowid order, one batch per read, handing each row to take.
// False when a stop was requested.
template <typename Take>
bool readRows(store::Connection& connection, const Source& source, const std::stop_token& stop,
              const std::function<void(qint64)>& advanced, Take take)
{
    const QString sql = u"SELECT rowid, %1 FROM %2 WHERE rowid > ?1 ORDER BY rowid LIMIT ?2"_s.arg(
        source.columns.join(u", "), source.table);
    qint64 after = std::numeric_limits<qint64>::min();
    for (;;) {
        if (stop.stop_requested())
            return false;
        qint64 rows = 0;
        {
            store::StatementUse batch(connection.prepared(sql));
            batch->bind(1, after);
            batch->bind(2, qint64(kBatchRows));
            while (batch->step()) {
                after = batch->integer(0);
                take(*batch);
                ++rows;
            }
        }
        advanced(rows);
        if (rows < kBatchRows)
            return true;
    }
}

} // namespace

QString IndexBuilder::appointmentText(const QString& desc, const QString& details)
{
    return details.isEmpty() ? desc : desc + kDetailsSeparator + details;
}

QString IndexBuilder::detailsText(const exchange::KeptDetails& details)
{
    return details.joined(kDetailsSeparator);
}

std::unique_ptr<IndexDatabase> IndexBuilder::build(const QString& path, std::stop_token stop,
                                                   const Progress& progress)
{
    const std::shared_ptr<store::Connection> connection =
        store::Connection::open(path, {.readOnly = true, .exclusive = false});
    const std::optional<Source> master =
        sourceOf(*connection, u"Master"_s, {u"Date"_s, u"Notes"_s}, {});
    const std::optional<Source> appoint = sourceOf(
        *connection, u"Appoint"_s, {u"Date"_s, u"Desc"_s}, {u"BeginTime"_s, u"TagVariant"_s});
    const qint64 total = (master ? rowCount(*connection, *master) : 0) +
                         (appoint ? rowCount(*connection, *appoint) : 0);
    qint64 done = 0;
    const auto advanced = [&](qint64 rows) {
        done += rows;
        if (progress)
            progress(done, total);
    };

    // What the events taken from other programs tell beyond an appointment's text (where, and
    // a description) is found with the appointment's own text, by its key.
    QHash<QString, QString> details;
    exchange::KeptDetails::forEachAppointment(
        *connection, [&](const QString& key, const exchange::KeptDetails& kept) {
            details.insert(key, detailsText(kept));
        });

    auto index = std::make_unique<IndexDatabase>();
    index->beginBulk();
    // A day's note is its first row, as the calendar shows it.
    QSet<QDate> daysWithNote;
    if (master && !readRows(*connection, *master, stop, advanced, [&](store::Statement& row) {
            const std::optional<QDate> day = dayOf(row.text(1));
            if (!day || daysWithNote.contains(*day))
                return;
            daysWithNote.insert(*day);
            if (row.type(2) != store::Statement::Type::Null)
                index->putNote(*day, row.text(2));
        }))
        return nullptr;
    if (appoint && !readRows(*connection, *appoint, stop, advanced, [&](store::Statement& row) {
            const std::optional<QDate> day = dayOf(row.text(1));
            if (!day || row.type(2) == store::Statement::Type::Null)
                return;
            const QString key = keyOf(row, 4);
            const auto kept = details.isEmpty() ? details.cend() : details.constFind(keyText(key));
            if (kept == details.cend())
                index->addAppointment(key, *day, timeOf(row, 3), row.text(2));
            else
                index->addAppointment(key, *day, timeOf(row, 3),
                                      appointmentText(row.text(2), *kept));
        }))
        return nullptr;
    if (stop.stop_requested())
        return nullptr;
    index->commitBulk();
    return index;
}

} // namespace qm::search
