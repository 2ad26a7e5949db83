// SPDX-License-Identifier: GPL-3.0-or-later
// Backups of the benchmarks' diary (a Master row with a note for every day from 1990 to 2100,
// 500,040 Appoint rows): the copy through the online backup API against a plain copy of the
// file's bytes, measured in turn in the same run; and what starting a backup costs the thread that
// starts it (the calendar window's, right after its first paint), the copy itself running on a
// thread of its own.
//
// Run: build-bench/bench/backup_bench --benchmark_repetitions=3
#include "backup/BackupRunner.h"
#include "backup/DatabaseCopy.h"
#include "bench/BenchFiles.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

QString g_path;
QString g_folder;

double msOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The copy through the backup API, and in turn the floor: the file's bytes copied as they are.
void Backup_Copy(benchmark::State& state)
{
    const QString target = QDir(g_folder).filePath(u"COPY.mdb"_s);
    const QString plain = QDir(g_folder).filePath(u"PLAIN.mdb"_s);
    std::vector<double> copyMs, floorMs;
    for (auto _ : state) {
        QFile::remove(target);
        QFile::remove(plain);
        copyMs.push_back(msOf([&] {
            if (!qm::backup::copyDatabase(g_path, target).ok)
                state.SkipWithError("the copy failed");
        }));
        floorMs.push_back(msOf([&] { QFile::copy(g_path, plain); }));
    }
    state.counters["copy_ms"] = median(copyMs);
    state.counters["floor_ms"] = median(floorMs);
    state.counters["ratio_to_floor"] = median(copyMs) / median(floorMs);
}

// What the starting thread spends before it can paint again, and the copy's own time after it.
void Backup_StartOffThread(benchmark::State& state)
{
    qm::backup::BackupRunner runner;
    // The rotating backups go to the run's own folder, never the user's data folder.
    qm::backup::RotationPolicy policy;
    policy.dataFolder = QDir(g_folder).filePath(u"data"_s);
    std::vector<double> startMs, totalMs;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        startMs.push_back(msOf([&] { runner.startRotatingBackup(g_path, policy); }));
        if (!runner.wait().ok)
            state.SkipWithError("the backup failed");
        totalMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count());
    }
    state.counters["start_ms"] = median(startMs);
    state.counters["backup_ms"] = median(totalMs);
}

BENCHMARK(Backup_Copy)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Backup_StartOffThread)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    g_folder = dir.path();
    g_path = dir.filePath(u"BENCH.mdb"_s);
    // The diary every benchmark measures.
    std::printf("Building %d Master and %d Appoint rows in %s ...\n", qm::bench::dayCount(),
                qm::bench::appointRows(), qPrintable(g_path));
    std::fflush(stdout);
    qm::bench::createProgramFile(g_path);
    qm::bench::fillDiary(g_path);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
