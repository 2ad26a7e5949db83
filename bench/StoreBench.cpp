// SPDX-License-Identifier: GPL-3.0-or-later
// The store against plain prepared SQLite statements doing the same work on the diary of the
// benchmarks (40,542 Master rows with notes, every day from 1990 to 2100, and 500,040 Appoint
// rows), the two timed by turns in the same run.
//
// Run: build-bench/bench/store_bench
#include "bench/BenchFiles.h"
#include "common/DateText.h"
#include "store/Connection.h"
#include "store/DataSource.h"
#include "store/Database.h"
#include "store/Recordset.h"
#include "store/Statement.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace
{

using qm::bench::bindText;
using qm::bench::check;
using qm::bench::columnText;
using qm::bench::exec;

using namespace qm::store;

using qm::bench::alternate;
using qm::bench::Alternation;
using qm::bench::someDay;

QString g_path;

QString someKey(int n)
{
    return qm::bench::appointmentKey(int((qint64(n) * 104729) % qm::bench::appointRows()));
}

// Plain SQLite: a connection with its statements prepared once, as a careful hand-written
// program would keep them.
struct Plain {
    sqlite3* db = nullptr;
    std::map<std::string, sqlite3_stmt*> statements;

    Plain()
    {
        check(sqlite3_open_v2(QFile::encodeName(g_path).constData(), &db, SQLITE_OPEN_READWRITE,
                              nullptr),
              db);
        sqlite3_busy_timeout(db, 2000);
        // The settings the program writes with: the diary's log in WAL mode, synced at
        // checkpoints.
        sqlite3_stmt* mode = nullptr;
        check(sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &mode, nullptr), db);
        check(sqlite3_step(mode), db);
        if (columnText(mode, 0) != QStringLiteral("wal")) {
            std::fprintf(stderr, "the floor could not take the diary into WAL mode\n");
            std::exit(1);
        }
        sqlite3_finalize(mode);
        exec(db, "PRAGMA synchronous = NORMAL");
    }
    ~Plain()
    {
        for (auto& [sql, stmt] : statements)
            sqlite3_finalize(stmt);
        // The file is left one plain file, as the program leaves it when it closes.
        exec(db, "PRAGMA journal_mode = DELETE");
        sqlite3_close(db);
    }
    sqlite3_stmt* get(const char* sql)
    {
        sqlite3_stmt*& stmt = statements[sql];
        if (!stmt)
            check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db);
        return stmt;
    }
    void run(const char* sql)
    {
        sqlite3_stmt* stmt = get(sql);
        check(sqlite3_step(stmt), db);
        sqlite3_reset(stmt);
    }
};

// The floors' connection, kept for the whole run as the program keeps its connection to the file
// (shared by every data source), so that both come to each figure with the pages they read before.
std::unique_ptr<Plain>& plainHolder()
{
    static std::unique_ptr<Plain> plain;
    return plain;
}

Plain& plainConnection()
{
    if (!plainHolder())
        plainHolder() = std::make_unique<Plain>();
    return *plainHolder();
}

std::unique_ptr<DataSource> source(const QString& recordSource)
{
    auto data = std::make_unique<DataSource>(QStringLiteral("Data1"));
    data->DatabaseName = g_path;
    data->RecordSource = recordSource;
    data->Refresh();
    return data;
}

// A pass over Master reading each row's Date and StyleSet, as the window's repaint reads it.
void BM_MasterPass(benchmark::State& state)
{
    auto data = source(QStringLiteral("Master"));
    Plain& plain = plainConnection();
    alternate(state, __func__,
              {.work =
                   [&] {
                       qsizetype bytes = 0;
                       data->scan(QStringLiteral("Master"),
                                  {QStringLiteral("Date"), QStringLiteral("StyleSet")},
                                  [&](const Statement& row) {
                                      bytes += row.bytes(0).size() + row.bytes(1).size();
                                  });
                       benchmark::DoNotOptimize(bytes);
                   },
               .floor =
                   [&] {
                       // The same rows in no order, so SQLite may read them from whichever
                       // index holds both fields, as the program's pass does.
                       sqlite3_stmt* select = plain.get("SELECT Date, StyleSet, rowid FROM Master");
                       qsizetype bytes = 0;
                       while (sqlite3_step(select) == SQLITE_ROW)
                           bytes +=
                               sqlite3_column_bytes(select, 0) + sqlite3_column_bytes(select, 1);
                       sqlite3_reset(select);
                       benchmark::DoNotOptimize(bytes);
                   }});
}

// FindFirst of one day's Master row, reading its note and category.
void BM_FindDay(benchmark::State& state)
{
    auto data = source(QStringLiteral("Master"));
    Plain& plain = plainConnection();
    int n = 0;
    alternate(state, __func__,
              {.work =
                   [&] {
                       Recordset& rows = data->recordset();
                       rows.FindFirst(QStringLiteral("[date] = #") +
                                      qm::datetext::dayText(someDay(n)) + u'#');
                       // As text, as the window shows them.
                       benchmark::DoNotOptimize(rows.field(QStringLiteral("Notes")).toString());
                       benchmark::DoNotOptimize(rows.field(QStringLiteral("StyleSet")).toString());
                   },
               .floor =
                   [&] {
                       // The row (to store a change into later), its note and its category:
                       // what the caller needs, and no more.
                       sqlite3_stmt* select = plain.get("SELECT rowid, Notes, StyleSet FROM Master "
                                                        "WHERE Date = ? ORDER BY rowid LIMIT 1");
                       bindText(select, 1, qm::datetext::dayText(someDay(n)));
                       if (sqlite3_step(select) == SQLITE_ROW) {
                           benchmark::DoNotOptimize(sqlite3_column_int64(select, 0));
                           benchmark::DoNotOptimize(columnText(select, 1));
                           benchmark::DoNotOptimize(columnText(select, 2));
                       }
                       sqlite3_reset(select);
                   },
               .prepareWork =
                   [&] {
                       ++n;
                   }});
}

// The day query of one date and a pass over its appointments.
void BM_DayQuery(benchmark::State& state)
{
    auto data = source(QStringLiteral("Appoint"));
    Plain& plain = plainConnection();
    int n = 0;
    alternate(
        state, __func__,
        {.work =
             [&] {
                 data->RecordSource = QStringLiteral("select * from appoint where date = #") +
                                      qm::datetext::dayText(someDay(n)) + u'#';
                 data->Refresh();
                 qsizetype chars = 0;
                 for (Recordset& rows = data->recordset(); !rows.isEOF(); rows.MoveNext()) {
                     for (const char16_t* name : {u"BeginTime", u"EndTime", u"Desc", u"TagVariant"})
                         chars += rows.field(QString::fromUtf16(name)).toString().size();
                 }
                 benchmark::DoNotOptimize(chars);
             },
         .floor =
             [&] {
                 // The columns the day's list shows or keeps, the row of each too, as text.
                 sqlite3_stmt* select = plain.get("SELECT rowid, BeginTime, EndTime, Desc, "
                                                  "TagVariant FROM Appoint WHERE Date = ? "
                                                  "ORDER BY rowid");
                 bindText(select, 1, qm::datetext::dayText(someDay(n)));
                 qsizetype chars = 0;
                 while (sqlite3_step(select) == SQLITE_ROW) {
                     chars += qsizetype(sqlite3_column_int64(select, 0) & 1);
                     for (int c = 1; c <= 4; ++c)
                         chars += columnText(select, c).size();
                 }
                 sqlite3_reset(select);
                 benchmark::DoNotOptimize(chars);
             },
         .prepareWork =
             [&] {
                 ++n;
             }});
}

// AddNew and Update of one appointment.
void BM_AddRow(benchmark::State& state)
{
    auto data = source(QStringLiteral("select * from appoint where date = #2000-01-01#"));
    Plain& plain = plainConnection();
    int n = 0;
    const auto key = [](int k) {
        return qm::datetext::dateTimeText(QDateTime(QDate(2050, 1, 1), QTime(0, 0)).addSecs(k));
    };
    alternate(state, __func__,
              {.work =
                   [&] {
                       Recordset& rows = data->recordset();
                       rows.AddNew();
                       rows.setField(QStringLiteral("TagVariant"), key(2 * n));
                       rows.setField(QStringLiteral("Date"), QStringLiteral("2000-01-01"));
                       rows.setField(QStringLiteral("BeginTime"), QStringLiteral("10:00"));
                       rows.setField(QStringLiteral("EndTime"), QStringLiteral("11:00"));
                       rows.setField(QStringLiteral("Desc"), QStringLiteral("Added %1").arg(n));
                       rows.Update();
                   },
               .floor =
                   [&] {
                       plain.run("BEGIN IMMEDIATE");
                       sqlite3_stmt* insert =
                           plain.get("INSERT INTO Appoint (TagVariant, Date, BeginTime, "
                                     "EndTime, Desc) VALUES (?, ?, ?, ?, ?)");
                       bindText(insert, 1, key(2 * n + 1));
                       bindText(insert, 2, QStringLiteral("2000-01-01"));
                       bindText(insert, 3, QStringLiteral("10:00"));
                       bindText(insert, 4, QStringLiteral("11:00"));
                       bindText(insert, 5, QStringLiteral("Added %1").arg(n));
                       check(sqlite3_step(insert), plain.db);
                       sqlite3_reset(insert);
                       plain.run("COMMIT");
                   },
               .prepareWork =
                   [&] {
                       ++n;
                   }});
}

// Edit and Update of an appointment found by its key.
void BM_EditRow(benchmark::State& state)
{
    auto data = source(QStringLiteral("Appoint"));
    Plain& plain = plainConnection();
    int n = 0;
    alternate(state, __func__,
              {.work =
                   [&] {
                       Recordset& rows = data->recordset();
                       rows.FindFirst(QStringLiteral("[TagVariant] = #") + someKey(n) + u'#');
                       rows.Edit();
                       rows.setField(QStringLiteral("Desc"), QStringLiteral("Changed %1").arg(n));
                       rows.Update();
                   },
               .floor =
                   [&] {
                       // Only the row is needed to store the change into it.
                       sqlite3_stmt* select = plain.get("SELECT rowid FROM Appoint WHERE "
                                                        "TagVariant = ? ORDER BY rowid LIMIT 1");
                       bindText(select, 1, someKey(n + 1));
                       check(sqlite3_step(select), plain.db);
                       const sqlite3_int64 rowid = sqlite3_column_int64(select, 0);
                       sqlite3_reset(select);
                       plain.run("BEGIN IMMEDIATE");
                       sqlite3_stmt* update =
                           plain.get("UPDATE Appoint SET Desc = ? WHERE rowid = ?");
                       bindText(update, 1, QStringLiteral("Changed %1").arg(n));
                       sqlite3_bind_int64(update, 2, rowid);
                       check(sqlite3_step(update), plain.db);
                       sqlite3_reset(update);
                       plain.run("COMMIT");
                   },
               .prepareWork =
                   [&] {
                       n += 2;
                   }});
}

// Opening the file to write, when the file is as the program last knew it whole (the usual case:
// the page check is spared, and the program reads its small record of the file's state), against
// opening it and reading its list of tables in plain SQLite. BM_QuickCheck is the check itself.
void BM_OpenToWrite(benchmark::State& state)
{
    // A user opens a diary no other program holds open: the floors' connection is closed first.
    // The first opening checks the pages and records the file as whole; the timed ones find it so.
    plainHolder().reset();
    Connection::open(g_path, {});
    alternate(state, __func__,
              {.work = [] { Connection::open(g_path, {}); },
               .floor =
                   [] {
                       sqlite3* db = nullptr;
                       check(sqlite3_open_v2(QFile::encodeName(g_path).constData(), &db,
                                             SQLITE_OPEN_READWRITE, nullptr),
                             db);
                       sqlite3_stmt* stmt = nullptr;
                       check(sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &stmt,
                                                nullptr),
                             db);
                       check(sqlite3_step(stmt), db);
                       sqlite3_finalize(stmt);
                       sqlite3_close(db);
                   }});
}

// The check alone (PRAGMA quick_check on an open connection) against reading the file's bytes
// once, which it cannot do with less.
void BM_QuickCheck(benchmark::State& state)
{
    Plain plain;
    alternate(state, __func__,
              {.work =
                   [&] {
                       sqlite3_stmt* stmt = plain.get("PRAGMA quick_check");
                       check(sqlite3_step(stmt), plain.db);
                       if (columnText(stmt, 0) != QStringLiteral("ok"))
                           std::exit(1);
                       sqlite3_reset(stmt);
                   },
               .floor =
                   [] {
                       QFile file(g_path);
                       if (!file.open(QIODevice::ReadOnly))
                           std::exit(1);
                       QByteArray chunk;
                       while (!(chunk = file.read(1 << 20)).isEmpty())
                           benchmark::DoNotOptimize(chunk.data());
                   }});
}

BENCHMARK(BM_MasterPass)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_FindDay)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_DayQuery)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_AddRow)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_EditRow)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_OpenToWrite)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_QuickCheck)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const QString base = qEnvironmentVariable("QM_BENCH_DIR");
    QTemporaryDir dir(base.isEmpty() ? QString() : base + QStringLiteral("/store_bench-XXXXXX"));
    g_path = dir.filePath(QStringLiteral("BENCH.mdb"));
    // The program's records of files it knows whole go to the run's own folder.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
    qm::bench::makeDiary(g_path);
    benchmark::RunSpecifiedBenchmarks();
    qm::bench::printFigures();
    benchmark::Shutdown();
    return 0;
}
