// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the benchmarks share: the diary file they work on (ten years of diary and more: a note and
// a category on every day from 1990 to 2100, half a million appointments), the plain SQLite calls
// that fill it and serve as the floors the program's figures are compared with, and the way each
// figure is measured: the program's work and its floor run by turns (A B A B ...), so that a
// machine that slows down or speeds up weighs on both alike, and each is reported as its median.
#include "common/DateText.h"
#include "store/Database.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <string>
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

// The diary every benchmark works on. QM_BENCH_SCALE=4 makes it a quarter of that size (every
// fourth day of the range and a quarter of the appointments, the busy day as it is), to show
// which costs grow faster than the data.
inline constexpr int kFullAppointRows = 500040;
inline constexpr int kBusyDayRows = 40;
inline const QDate kBusyDay(2026, 12, 14);
inline const QDateTime kFirstKey(QDate(2001, 1, 1), QTime(8, 0, 0));
inline const char* const kStyles[] = {"Event", "Meeting", "Vacation", "Other"};

inline int scaleDivisor()
{
    static const int divisor = std::max(1, qEnvironmentVariableIntValue("QM_BENCH_SCALE"));
    return divisor;
}

inline int appointRows()
{
    return kFullAppointRows / scaleDivisor();
}

// The days of the range, each of which holds a row at full size.
inline int rangeDays()
{
    return int(datetext::firstDay().daysTo(datetext::lastDay())) + 1;
}

// The days that hold a row: every day of the range, or every fourth at a quarter of the size.
inline int dayCount()
{
    return (rangeDays() + scaleDivisor() - 1) / scaleDivisor();
}

inline QDate dayOf(int i)
{
    return datetext::firstDay().addDays(qint64(i) * scaleDivisor());
}

// The first day on or after the given one that holds a row.
inline QDate rowDayFrom(const QDate& day)
{
    const qint64 after = datetext::firstDay().daysTo(day);
    return dayOf(int((after + scaleDivisor() - 1) / scaleDivisor()));
}

// The n-th day looked up, spread over the whole range; always a day that holds a row.
inline QDate someDay(int n)
{
    return dayOf(int((qint64(n) * 7919) % dayCount()));
}

// The key of the n-th appointment of the file, in the text the program writes for it (a key at
// midnight is its day alone), so that the program finds every key it exported.
inline QString appointmentKey(int n)
{
    return datetext::canonicalText(kFirstKey.addSecs(n));
}

// A note as people write them: a few hundred characters, some over several lines, some in
// other scripts.
inline QString noteOf(int i)
{
    static const QStringList sentences{
        QStringLiteral("Called the plumber about the kitchen tap; he comes on Thursday morning."),
        QStringLiteral("Long walk along the river with Anna, then coffee at the old mill."),
        QStringLiteral("Réunion avec l'équipe: budget validé, déménagement prévu en été."),
        QStringLiteral("Remember: passport renewal, car insurance, dentist (Dr Ørsted) at 9."),
        QStringLiteral("Читал вечером, потом позвонил маме — у неё всё хорошо."),
        QStringLiteral("Garden: planted tomatoes and basil, the roses need more water."),
        QStringLiteral("会议推迟到下周三，记得准备季度报告。"),
        QStringLiteral("Grüße an Jürgen; Geburtstagsgeschenk für Lotte besorgen."),
        QStringLiteral("Finished the chapter on tides. Rain all afternoon, stayed in."),
    };
    QString note;
    const int parts = 3 + i % 4;
    for (int p = 0; p < parts; ++p) {
        note += sentences[(i + p * 5) % sentences.size()];
        note += (i + p) % 3 == 0 ? u'\n' : u' ';
    }
    return note.trimmed();
}

// Fills an empty program file: a Master row with a note and a category for every day of the
// range, and appointRows() appointments over the range, kBusyDayRows of them on kBusyDay.
inline void fillDiary(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db), db);
    exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO Master (Date, Notes, StyleSet) VALUES (?, ?, ?)", -1,
                             &insert, nullptr),
          db);
    bool busyDayHasRow = false;
    const auto insertDay = [&](const QDate& day, int i) {
        busyDayHasRow = busyDayHasRow || day == kBusyDay;
        bindText(insert, 1, datetext::dayText(day));
        bindText(insert, 2, noteOf(i));
        sqlite3_bind_text(insert, 3, kStyles[i % 4], -1, SQLITE_STATIC);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    };
    for (int i = 0; i < dayCount(); ++i)
        insertDay(dayOf(i), i);
    if (!busyDayHasRow)
        insertDay(kBusyDay, int(datetext::firstDay().daysTo(kBusyDay)));
    sqlite3_finalize(insert);
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO Appoint (Date, BeginTime, EndTime, Desc, TagVariant) "
                             "VALUES (?, ?, ?, ?, ?)",
                             -1, &insert, nullptr),
          db);
    for (int i = 0; i < appointRows(); ++i) {
        // Exactly kBusyDayRows on the busy day, whatever the size of the file.
        const int busyStep = appointRows() / kBusyDayRows;
        const bool busy = i % busyStep == 0 && i / busyStep < kBusyDayRows;
        QDate day = busy ? kBusyDay : someDay(i);
        if (!busy && day == kBusyDay)
            day = day.addDays(1);
        bindText(insert, 1, datetext::dayText(day));
        bindText(insert, 2, datetext::timeText(QTime(8 + i % 10, (i % 2) * 30)));
        bindText(insert, 3, datetext::timeText(QTime(9 + i % 10, 30)));
        bindText(insert, 4, QStringLiteral("Appointment %1").arg(i));
        bindText(insert, 5, appointmentKey(i));
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

inline void makeDiary(const QString& path)
{
    std::printf("Building %d Master and %d Appoint rows in %s ...\n", dayCount(), appointRows(),
                qPrintable(path));
    std::fflush(stdout);
    createProgramFile(path);
    fillDiary(path);
}

inline double msOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// A quantile of values that are sorted already.
inline double quantile(const std::vector<double>& values, double q)
{
    if (values.empty())
        return 0;
    const double at = q * double(values.size() - 1);
    const std::size_t low = std::size_t(at);
    const std::size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (at - double(low));
}

inline double median(std::vector<double> values)
{
    std::sort(values.data(), values.data() + values.size());
    return quantile(values, 0.5);
}

// The figures of one benchmark, kept for the summary at the end of the run.
struct Figure {
    double medianMs = 0;
    double floorMs = 0;
    double noisePercent = 0; // the floor's interquartile range, in percent of its median
};

inline std::map<std::string, Figure>& figures()
{
    static std::map<std::string, Figure> all;
    return all;
}

// One figure: before each round `prepare` runs untimed (a note typed, a file changed by another
// program), then the program's work and the floor are timed one after the other.
struct Alternation {
    std::function<void()> work;
    std::function<void()> floor;
    std::function<void()> prepareWork = {};
    std::function<void()> prepareFloor = {};
};

inline void alternate(benchmark::State& state, const std::string& name, const Alternation& a)
{
    std::vector<double> workMs;
    std::vector<double> floorMs;
    for (auto _ : state) {
        if (a.prepareWork)
            a.prepareWork();
        workMs.push_back(msOf(a.work));
        if (a.prepareFloor)
            a.prepareFloor();
        floorMs.push_back(msOf(a.floor));
    }
    std::sort(workMs.data(), workMs.data() + workMs.size());
    std::sort(floorMs.data(), floorMs.data() + floorMs.size());
    Figure figure;
    figure.medianMs = quantile(workMs, 0.5);
    figure.floorMs = quantile(floorMs, 0.5);
    figure.noisePercent =
        100.0 * (quantile(floorMs, 0.75) - quantile(floorMs, 0.25)) / figure.floorMs;
    state.counters["median_ms"] = figure.medianMs;
    state.counters["floor_ms"] = figure.floorMs;
    state.counters["ratio_to_floor"] = figure.medianMs / figure.floorMs;
    state.counters["noise_pct"] = figure.noisePercent;
    figures()[name] = figure;
}

// The table the README takes its figures from.
inline void printFigures()
{
    std::printf("\n%-34s %12s %12s %8s %9s %8s\n", "benchmark", "median ms", "floor ms", "ratio",
                "noise %", "< 16 ms");
    for (const auto& [name, f] : figures())
        std::printf("%-34s %12.3f %12.3f %8.2f %9.1f %8s\n", name.c_str(), f.medianMs, f.floorMs,
                    f.medianMs / f.floorMs, f.noisePercent, f.medianMs < 16 ? "yes" : "NO");
    std::printf("(medians of every timed run; program and floor timed by turns; noise: the "
                "floor's interquartile range)\n");
}

} // namespace qm::bench
