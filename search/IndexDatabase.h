// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/SearchResult.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace qm::search
{

// The full-text index itself: a private SQLite database of its own (never the user's file)
// with one FTS5 table of every note and appointment text, and each appointment's key beside it.
// The database has no name: SQLite keeps its pages in a file that nobody else can open and that
// is deleted when the index closes, and holds no more of them in memory than its cache, so a
// large diary's index weighs on the system's file cache rather than on the program's memory.
//
// An entry's rowid puts the entries in the order the results are shown, so the newest hits come
// straight off the index without sorting them all: the day (counted from the first day of the
// calendar) in the upper bits, and within the day the note first, then the appointments by their
// begin time (to the minute), those without one last. Reading the rowids downwards gives that
// order, and the day and begin time of a hit are read back from its rowid.
//
// Keys are held as numbers (seconds since 1970 of the key's date and time), which keeps the
// index of a large diary a good deal smaller than their texts would.
//
// Not safe for use from two threads at once; it may move from one thread to another.
class IndexDatabase
{
public:
    // An empty index. Throws IndexError when the engine lacks what it needs (FTS5).
    IndexDatabase();
    ~IndexDatabase();
    IndexDatabase(const IndexDatabase&) = delete;
    IndexDatabase& operator=(const IndexDatabase&) = delete;

    // The day's note is now text (an empty text: the day has none).
    void putNote(QDate day, QStringView text);
    // The appointment with this key now lies on day at begin with this description.
    void putAppointment(QStringView key, QDate day, std::optional<QTime> begin, QStringView desc);
    void removeAppointment(QStringView key);
    // An appointment read from the file: added without looking for an earlier one of its key
    // (the key may be empty or repeated in a file written by another tool).
    void addAppointment(QStringView key, QDate day, std::optional<QTime> begin, QStringView desc);

    // Many changes as one transaction, for building: much faster than one each. The index's
    // pieces are merged into one when the bulk ends, which makes later searches faster.
    void beginBulk();
    void commitBulk();

    // The newest hits of a MATCH expression (see SearchQuery::matchExpression), at most limit.
    SearchResult find(const QString& matchExpression, int limit);

    // How many notes and appointments the index holds.
    qint64 entryCount();

private:
    class Statement;
    Statement& prepared(int which);
    void execute(const char* sql);
    [[noreturn]] void fail();
    void insertText(qint64 rowid, QStringView text);
    void removeEntry(qint64 rowid);
    std::optional<qint64> freeAppointmentRowid(QDate day, std::optional<QTime> begin);

    sqlite3* m_db = nullptr;
    std::unique_ptr<Statement[]> m_statements;
};

} // namespace qm::search
