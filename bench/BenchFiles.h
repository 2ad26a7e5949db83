#pragma once

// What the benchmarks share: a program database file to fill, the plain SQLite calls that fill it
// and serve as the floor the program's figures are compared with, and the timing of single runs.
#include "store/Database.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace qm::bench
{

// Stops the benchmark at once when SQLite reports a failure.
inline void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "SQLite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

inline void exec(sqlite3* db, const char* sql)
{
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

inline void bindText(sqlite3_stmt* stmt, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

inline QString columnText(sqlite3_stmt* stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

// An empty database file with the program's two tables, made as the Create command makes it.
inline void createProgramFile(const QString& path)
{
    using namespace qm::store;
    auto database = Database::CreateDatabase(path, QString(), 1);
    TableDef appoint = database->CreateTableDef(QStringLiteral("Appoint"));
    for (const char* name : {"Date", "BeginTime", "EndTime"})
        appoint.appendField(database->CreateField(QString::fromLatin1(name), dbDate, 15));
    appoint.appendField(database->CreateField(QStringLiteral("Desc"), dbText, 50));
    appoint.appendField(database->CreateField(QStringLiteral("Picture"), dbText, 50));
    appoint.appendField(database->CreateField(QStringLiteral("TagVariant"), dbDate, 15));
    database->appendTableDef(appoint);
    TableDef master = database->CreateTableDef(QStringLiteral("Master"));
    master.appendField(database->CreateField(QStringLiteral("Date"), dbDate, 15));
    master.appendField(database->CreateField(QStringLiteral("Notes"), dbMemo, 0));
    master.appendField(database->CreateField(QStringLiteral("StyleSet"), dbText, 50));
    database->appendTableDef(master);
    database->Close();
}

// The time one run of the work takes, in milliseconds.
inline double msOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace qm::bench
