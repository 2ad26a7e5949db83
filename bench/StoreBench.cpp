// The store against plain prepared SQLite statements doing the same work on the same file, in
// the same run: 40,000 Master rows (every day from 1990 to 2100) and 500,000 Appoint rows.
// Prints each operation's time and its ratio to the plain floor after the usual table.
//
// Run: build-bench/bench/store_bench --benchmark_repetitions=5
#include "bench/BenchFiles.h"
#include "common/DateText.h"
#include "store/DataSource.h"
#include "store/Database.h"
#include "store/Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>

namespace
{

using qm::bench::bindText;
using qm::bench::check;
using qm::bench::columnText;
using qm::bench::exec;

using namespace qm::store;

constexpr int kAppointRows = 500000;
const QDate kFirstDay(1990, 1, 1);
const QDate kLastDay(2100, 12, 31);
const QDateTime kFirstKey(QDate(2001, 1, 1), QTime(8, 0, 0));

QString g_path;
int g_days = 0;

// The n-th day looked up, spread over the whole range.
QDate someDay(int n)
{
    return kFirstDay.addDays((qint64(n) * 7919) % g_days);
}

QString someKey(int n)
{
    return qm::datetext::dateTimeText(kFirstKey.addSecs((qint64(n) * 104729) % kAppointRows));
}

const char* kStyles[] = {"", "Event", "Meeting", "Vacation", "Other"};

void buildFile()
{
    qm::bench::createProgramFile(g_path);

    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(g_path).constData(), &db), db);
    exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO Master (Date, Notes, StyleSet) VALUES (?, ?, ?)", -1,
                             &insert, nullptr),
          db);
    g_days = int(kFirstDay.daysTo(kLastDay)) + 1;
    for (int i = 0; i < g_days; ++i) {
        bindText(insert, 1, qm::datetext::dayText(kFirstDay.addDays(i)));
        bindText(insert, 2, QStringLiteral("A note for day %1").arg(i));
        sqlite3_bind_text(insert, 3, kStyles[i % 5], -1, SQLITE_STATIC);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO Appoint (Date, BeginTime, EndTime, Desc, TagVariant) "
                             "VALUES (?, ?, ?, ?, ?)",
                             -1, &insert, nullptr),
          db);
    for (int i = 0; i < kAppointRows; ++i) {
        bindText(insert, 1, qm::datetext::dayText(someDay(i)));
        bindText(insert, 2, qm::datetext::timeText(QTime(8 + i % 10, 0)));
        bindText(insert, 3, qm::datetext::timeText(QTime(9 + i % 10, 30)));
        bindText(insert, 4, QStringLiteral("Appointment %1").arg(i));
        bindText(insert, 5, qm::datetext::dateTimeText(kFirstKey.addSecs(i)));
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    sqlite3_close(db);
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
    }
    ~Plain()
    {
        for (auto& [sql, stmt] : statements)
            sqlite3_finalize(stmt);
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

std::unique_ptr<DataSource> source(const QString& recordSource)
{
    auto data = std::make_unique<DataSource>(QStringLiteral("Data1"));
    data->DatabaseName = g_path;
    data->RecordSource = recordSource;
    data->Refresh();
    return data;
}

// Refresh of "Master" and a full pass reading Date and StyleSet.
void Store_MasterPass(benchmark::State& state)
{
    auto data = source(QStringLiteral("Master"));
    for (auto _ : state) {
        data->Refresh();
        qsizetype chars = 0;
        for (Recordset& rows = data->recordset(); !rows.isEOF(); rows.MoveNext()) {
            chars += rows.field(QStringLiteral("Date")).toString().size();
            chars += rows.field(QStringLiteral("StyleSet")).toString().size();
        }
        benchmark::DoNotOptimize(chars);
    }
}

void Plain_MasterPass(benchmark::State& state)
{
    Plain plain;
    for (auto _ : state) {
        sqlite3_stmt* select = plain.get("SELECT Date, StyleSet FROM Master ORDER BY rowid");
        qsizetype chars = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            chars += columnText(select, 0).size();
            chars += columnText(select, 1).size();
        }
        sqlite3_reset(select);
        benchmark::DoNotOptimize(chars);
    }
}

// FindFirst of one day's Master row, reading its note and category.
void Store_FindDay(benchmark::State& state)
{
    auto data = source(QStringLiteral("Master"));
    int n = 0;
    for (auto _ : state) {
        Recordset& rows = data->recordset();
        rows.FindFirst(QStringLiteral("[date] = #") + qm::datetext::dayText(someDay(n++)) + u'#');
        benchmark::DoNotOptimize(rows.field(QStringLiteral("Notes")));
        benchmark::DoNotOptimize(rows.field(QStringLiteral("StyleSet")));
    }
}

void Plain_FindDay(benchmark::State& state)
{
    Plain plain;
    int n = 0;
    for (auto _ : state) {
        sqlite3_stmt* select = plain.get("SELECT rowid, Date, Notes, StyleSet FROM Master WHERE "
                                         "Date = ? ORDER BY rowid LIMIT 1");
        bindText(select, 1, qm::datetext::dayText(someDay(n++)));
        if (sqlite3_step(select) == SQLITE_ROW) {
            benchmark::DoNotOptimize(columnText(select, 2));
            benchmark::DoNotOptimize(columnText(select, 3));
        }
        sqlite3_reset(select);
    }
}

// The day query of one date and a pass over its appointments.
void Store_DayQuery(benchmark::State& state)
{
    auto data = source(QStringLiteral("Appoint"));
    int n = 0;
    for (auto _ : state) {
        data->RecordSource = QStringLiteral("select * from appoint where date = #") +
                             qm::datetext::dayText(someDay(n++)) + u'#';
        data->Refresh();
        qsizetype chars = 0;
        for (Recordset& rows = data->recordset(); !rows.isEOF(); rows.MoveNext()) {
            for (const char16_t* name : {u"BeginTime", u"EndTime", u"Desc", u"TagVariant"})
                chars += rows.field(QString::fromUtf16(name)).toString().size();
        }
        benchmark::DoNotOptimize(chars);
    }
}

void Plain_DayQuery(benchmark::State& state)
{
    Plain plain;
    int n = 0;
    for (auto _ : state) {
        sqlite3_stmt* select = plain.get("SELECT BeginTime, EndTime, Desc, TagVariant FROM "
                                         "Appoint WHERE Date = ? ORDER BY rowid");
        bindText(select, 1, qm::datetext::dayText(someDay(n++)));
        qsizetype chars = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            for (int c = 0; c < 4; ++c)
                chars += columnText(select, c).size();
        }
        sqlite3_reset(select);
        benchmark::DoNotOptimize(chars);
    }
}

// AddNew and Update of one appointment.
void Store_AddRow(benchmark::State& state)
{
    auto data = source(QStringLiteral("select * from appoint where date = #2000-01-01#"));
    int n = 0;
    for (auto _ : state) {
        Recordset& rows = data->recordset();
        rows.AddNew();
        rows.setField(QStringLiteral("TagVariant"), someKey(n));
        rows.setField(QStringLiteral("Date"), QStringLiteral("2000-01-01"));
        rows.setField(QStringLiteral("BeginTime"), QStringLiteral("10:00"));
        rows.setField(QStringLiteral("EndTime"), QStringLiteral("11:00"));
        rows.setField(QStringLiteral("Desc"), QStringLiteral("Added %1").arg(n++));
        rows.Update();
    }
}

void Plain_AddRow(benchmark::State& state)
{
    Plain plain;
    int n = 0;
    for (auto _ : state) {
        plain.run("BEGIN IMMEDIATE");
        sqlite3_stmt* insert = plain.get("INSERT INTO Appoint (TagVariant, Date, BeginTime, "
                                         "EndTime, Desc) VALUES (?, ?, ?, ?, ?)");
        bindText(insert, 1, someKey(n));
        bindText(insert, 2, QStringLiteral("2000-01-01"));
        bindText(insert, 3, QStringLiteral("10:00"));
        bindText(insert, 4, QStringLiteral("11:00"));
        bindText(insert, 5, QStringLiteral("Added %1").arg(n++));
        check(sqlite3_step(insert), plain.db);
        sqlite3_reset(insert);
        plain.run("COMMIT");
    }
}

// Edit and Update of an appointment found by its key.
void Store_EditRow(benchmark::State& state)
{
    auto data = source(QStringLiteral("Appoint"));
    int n = 0;
    for (auto _ : state) {
        Recordset& rows = data->recordset();
        rows.FindFirst(QStringLiteral("[TagVariant] = #") + someKey(n) + u'#');
        rows.Edit();
        rows.setField(QStringLiteral("Desc"), QStringLiteral("Changed %1").arg(n++));
        rows.Update();
    }
}

void Plain_EditRow(benchmark::State& state)
{
    Plain plain;
    int n = 0;
    for (auto _ : state) {
        sqlite3_stmt* select = plain.get("SELECT rowid, Date, BeginTime, EndTime, Desc, Picture, "
                                         "TagVariant FROM Appoint WHERE TagVariant = ? ORDER BY "
                                         "rowid LIMIT 1");
        bindText(select, 1, someKey(n));
        check(sqlite3_step(select), plain.db);
        const sqlite3_int64 rowid = sqlite3_column_int64(select, 0);
        sqlite3_reset(select);
        plain.run("BEGIN IMMEDIATE");
        sqlite3_stmt* update = plain.get("UPDATE Appoint SET Desc = ? WHERE rowid = ?");
        bindText(update, 1, QStringLiteral("Changed %1").arg(n++));
        sqlite3_bind_int64(update, 2, rowid);
        check(sqlite3_step(update), plain.db);
        sqlite3_reset(update);
        plain.run("COMMIT");
    }
}

BENCHMARK(Plain_MasterPass)->Unit(benchmark::kMillisecond);
BENCHMARK(Store_MasterPass)->Unit(benchmark::kMillisecond);
BENCHMARK(Plain_FindDay)->Unit(benchmark::kMicrosecond);
BENCHMARK(Store_FindDay)->Unit(benchmark::kMicrosecond);
BENCHMARK(Plain_DayQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(Store_DayQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(Plain_AddRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(Store_AddRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(Plain_EditRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(Store_EditRow)->Unit(benchmark::kMicrosecond);

// Keeps every run's times per operation, to print the ratios at the end: wall-clock time, which
// includes waiting for the disk, and processor time, which is steadier on a busy machine.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const double toMicroseconds = run.time_unit == benchmark::kMillisecond  ? 1000.0
                                          : run.time_unit == benchmark::kNanosecond ? 0.001
                                                                                    : 1.0;
            // With repetitions, the fastest of them: the one least disturbed by other work.
            const std::pair<double, double> times{run.GetAdjustedRealTime() * toMicroseconds,
                                                  run.GetAdjustedCPUTime() * toMicroseconds};
            const std::string name = run.run_name.function_name;
            auto [it, inserted] = m_times.emplace(name, times);
            if (!inserted)
                it->second = {std::min(it->second.first, times.first),
                              std::min(it->second.second, times.second)};
        }
    }

    void printRatios() const
    {
        std::printf("\n%-11s %12s %12s %7s %12s %12s %7s\n", "operation", "store wall",
                    "plain wall", "ratio", "store cpu", "plain cpu", "ratio");
        for (const char* op : {"MasterPass", "FindDay", "DayQuery", "AddRow", "EditRow"}) {
            const auto store = m_times.find(std::string("Store_") + op);
            const auto plain = m_times.find(std::string("Plain_") + op);
            if (store == m_times.end() || plain == m_times.end())
                continue;
            const auto& [storeWall, storeCpu] = store->second;
            const auto& [plainWall, plainCpu] = plain->second;
            std::printf("%-11s %10.1fus %10.1fus %7.2f %10.1fus %10.1fus %7.2f\n", op, storeWall,
                        plainWall, storeWall / plainWall, storeCpu, plainCpu, storeCpu / plainCpu);
        }
    }

private:
    std::map<std::string, std::pair<double, double>> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("BENCH.mdb"));
    std::printf("Building %d Master and %d Appoint rows in %s ...\n",
                int(kFirstDay.daysTo(kLastDay)) + 1, kAppointRows, qPrintable(g_path));
    std::fflush(stdout);
    buildFile();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
