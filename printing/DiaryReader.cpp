// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/DiaryReader.h"

#include "common/Category.h"
#include "common/DateText.h"
#include "store/Connection.h"
#include "store/StatementUse.h"
#include "store/StoreError.h"
#include "store/TableInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace qm::printing
{
namespace
{

// A table's name and the fields the pages read, quoted as the file's own schema spells them.
struct Source {
    QString table;
    QStringList fields;
};

Source sourceOf(store::Connection& connection, const QString& tableName,
                const QStringList& fieldNames)
{
    const std::optional<store::TableInfo> table = connection.table(tableName);
    if (!table)
        throw store::StoreError(store::kErrTableMissing,
                                store::tableMissingText(connection.path(), tableName));
    Source source{store::TableInfo::quoted(table->name()), {}};
    for (const QString& name : fieldNames) {
        const std::optional<int> index = table->indexOf(name);
        if (!index)
            throw store::StoreError(
                store::kErrFieldMissing,
                store::fieldMissingText(connection.path(), table->name(), name));
        source.fields.append(store::TableInfo::quoted(table->fields()[*index].name));
    }
    return source;
}

// The day of a stored date text, when it is the text the calendar looks a day up by.
std::optional<QDate> dayOf(const store::Statement& row, int column)
{
    if (row.type(column) != store::Statement::Type::Text)
        return std::nullopt;
    const QString text = row.text(column);
    const QDate day = QDate::fromString(text, u"yyyy-MM-dd");
    if (!day.isValid() || datetext::dayText(day) != text)
        return std::nullopt;
    return day;
}

std::optional<QTime> timeOf(const store::Statement& row, int column)
{
    if (row.type(column) == store::Statement::Type::Null)
        return std::nullopt;
    return datetext::parseTime(row.text(column));
}

int categoryOf(const store::Statement& row, int column)
{
    if (row.type(column) != store::Statement::Type::Text)
        return 0;
    const Category* category = categoryNamed(row.text(column));
    return category ? category->index : 0;
}

// How much of a note the month's page reads: more than its largest cell shows on any paper.
constexpr int kMonthNoteCharacters = 1000;

// Each day's first row: its category, whether it has a note and, unless noteCharacters is 0, the
// note's beginning and its whole length. A note is read no further than that, whatever its size:
// the month's cells end theirs in an ellipsis, a day's pages say how much did not fit.
void readDays(store::Connection& connection, const PageRequest& request, int noteCharacters,
              DiaryExcerpt& excerpt)
{
    const Source master = sourceOf(connection, u"Master"_s, {u"Date"_s, u"StyleSet"_s, u"Notes"_s});
    const QString& notes = master.fields[2];
    QString noteColumns;
    if (noteCharacters > 0)
        noteColumns = u", substr(%1, 1, %2), length(%1)"_s.arg(notes).arg(noteCharacters);
    // A note of nothing but blanks is no note.
    const QString sql =
        u"SELECT %1, %2, %3 IS NOT NULL AND trim(%3, char(32, 9, 10, 13)) <> ''%4 FROM %5 "
        u"WHERE %1 >= ?1 AND %1 <= ?2 ORDER BY rowid"_s.arg(master.fields[0], master.fields[1],
                                                            notes, noteColumns, master.table);
    store::StatementUse rows(connection.prepared(sql));
    rows->bind(1, datetext::dayText(request.first));
    rows->bind(2, datetext::dayText(request.last()));
    QSet<QDate> seen;
    while (rows->step()) {
        const std::optional<QDate> day = dayOf(*rows, 0);
        if (!day || seen.contains(*day))
            continue;
        seen.insert(*day);
        PrintedDay printed;
        printed.category = categoryOf(*rows, 1);
        printed.hasNote = rows->integer(2) != 0;
        if (noteCharacters > 0 && printed.hasNote) {
            printed.note = rows->text(3);
            printed.noteLength = rows->integer(4);
            // A month's cell ends a longer note in an ellipsis.
            if (noteCharacters == kMonthNoteCharacters && printed.noteLength > noteCharacters)
                printed.note += QChar(0x2026);
        }
        if (printed.category != 0 || printed.hasNote)
            excerpt.days.insert(*day, printed);
    }
}

void readAppointmentCounts(store::Connection& connection, const PageRequest& request,
                           DiaryExcerpt& excerpt)
{
    const Source appoint = sourceOf(connection, u"Appoint"_s, {u"Date"_s});
    const QString sql =
        u"SELECT %1, count(*) FROM %2 WHERE %1 >= ?1 AND %1 <= ?2 GROUP BY %1"_s.arg(
            appoint.fields[0], appoint.table);
    store::StatementUse rows(connection.prepared(sql));
    rows->bind(1, datetext::dayText(request.first));
    rows->bind(2, datetext::dayText(request.last()));
    while (rows->step()) {
        if (const std::optional<QDate> day = dayOf(*rows, 0))
            excerpt.days[*day].appointments += int(rows->integer(1));
    }
}

void readAppointments(store::Connection& connection, QDate day, DiaryExcerpt& excerpt)
{
    const Source appoint =
        sourceOf(connection, u"Appoint"_s, {u"Date"_s, u"BeginTime"_s, u"EndTime"_s, u"Desc"_s});
    const QString sql = u"SELECT %1, %2, %3 FROM %4 WHERE %5 = ?1 ORDER BY rowid"_s.arg(
        appoint.fields[1], appoint.fields[2], appoint.fields[3], appoint.table, appoint.fields[0]);
    store::StatementUse rows(connection.prepared(sql));
    rows->bind(1, datetext::dayText(day));
    while (rows->step()) {
        PrintedAppointment appointment;
        appointment.begin = timeOf(*rows, 0).value_or(QTime());
        appointment.end = timeOf(*rows, 1).value_or(QTime());
        if (rows->type(2) != store::Statement::Type::Null)
            appointment.text = rows->text(2);
        excerpt.appointments.append(appointment);
    }
    // In the order of the day; those without a begin time last, rows of one time as stored.
    std::stable_sort(excerpt.appointments.begin(), excerpt.appointments.end(),
                     [](const PrintedAppointment& a, const PrintedAppointment& b) {
                         if (a.begin.isValid() != b.begin.isValid())
                             return a.begin.isValid();
                         return a.begin < b.begin;
                     });
}

} // namespace

DiaryExcerpt DiaryReader::read(const QString& path, const PageRequest& request)
{
    DiaryExcerpt excerpt;
    excerpt.request = request;
    excerpt.fileName = QFileInfo(path).fileName();
    const std::shared_ptr<store::Connection> connection =
        store::Connection::open(path, {.readOnly = true, .exclusive = false});
    // Closing the connection ends the read when a step fails.
    connection->execute(u"BEGIN"_s);
    switch (request.kind) {
    case PageRequest::Kind::Month:
        readDays(*connection, request, kMonthNoteCharacters, excerpt);
        readAppointmentCounts(*connection, request, excerpt);
        break;
    case PageRequest::Kind::Year:
        readDays(*connection, request, 0, excerpt);
        break;
    case PageRequest::Kind::Day:
        readDays(*connection, request, kDayNoteCharacters, excerpt);
        readAppointments(*connection, request.first, excerpt);
        break;
    }
    connection->execute(u"COMMIT"_s);
    return excerpt;
}

} // namespace qm::printing
