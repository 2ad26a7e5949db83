// SPDX-License-Identifier: GPL-3.0-or-later
// Backups of the benchmarks' diary (a Master row with a note for every day from 1990 to 2100,
// 500,040 Appoint rows): the program's copy (backup API, quick_check of the copy, synced and
// renamed) against plain SQLite doing the same work, timed by turns, the two copies checked to be
// the same bytes; and what starting a backup costs the thread that
// starts it (the calendar window's, right after its first paint), the copy itself running on a
// thread of its own.
//
// Run: build-bench/bench/backup_bench
#include "backup/BackupRunner.h"
#include "backup/DatabaseCopy.h"
#include "bench/BenchFiles.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

using qm::bench::alternate;
using qm::bench::check;
using qm::bench::exec;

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

void fsyncPath(const QByteArray& path, int flags)
{
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        std::fprintf(stderr, "could not sync %s\n", path.constData());
        std::exit(1);
    }
    ::close(fd);
}

// The least work for a checked backup that is on the disk under its own name: the pages copied
// by the backup API in one step into a file without journal or syncs, the copy's quick_check,
// then the file and its folder synced around the rename, as a careful hand-written program would.
void plainBackup(const QString& source, const QString& target)
{
    const QByteArray temporary = QFile::encodeName(target + u".part"_s);
    sqlite3* from = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READONLY,
                          nullptr),
          from);
    sqlite3* to = nullptr;
    check(sqlite3_open_v2(temporary.constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                          nullptr),
          to);
    exec(to, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF");
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup || sqlite3_backup_step(backup, -1) != SQLITE_DONE)
        check(SQLITE_ERROR, to);
    check(sqlite3_backup_finish(backup), to);
    sqlite3_stmt* quickCheck = nullptr;
    check(sqlite3_prepare_v2(to, "PRAGMA quick_check", -1, &quickCheck, nullptr), to);
    if (sqlite3_step(quickCheck) != SQLITE_ROW ||
        qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(quickCheck, 0)), "ok") != 0) {
        std::fprintf(stderr, "the plain copy does not read back whole\n");
        std::exit(1);
    }
    sqlite3_finalize(quickCheck);
    sqlite3_close(to);
    sqlite3_close(from);
    fsyncPath(temporary, O_RDONLY);
    if (::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0)
        std::exit(1);
    fsyncPath(QFile::encodeName(QFileInfo(target).absolutePath()), O_RDONLY | O_DIRECTORY);
}

// The copy through the program's backup, and in turn the floor: the same pages, checked and
// synced the same way.
void Backup_Copy(benchmark::State& state)
{
    const QString target = QDir(g_folder).filePath(u"COPY.mdb"_s);
    const QString plain = QDir(g_folder).filePath(u"PLAIN.mdb"_s);
    alternate(state, "Backup_Copy",
              {.work =
                   [&] {
                       if (!qm::backup::copyDatabase(g_path, target).ok)
                           state.SkipWithError("the copy failed");
                   },
               .floor = [&] { plainBackup(g_path, plain); },
               .prepareWork = [&] { QFile::remove(target); },
               .prepareFloor =
                   [&] {
                       QFile::remove(plain);
                   }});
    // Both give the same file, byte for byte.
    QFile copy(target), floorCopy(plain);
    if (!copy.open(QIODevice::ReadOnly) || !floorCopy.open(QIODevice::ReadOnly) ||
        copy.readAll() != floorCopy.readAll())
        state.SkipWithError("the program's copy and the floor's differ");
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

BENCHMARK(Backup_Copy)->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(Backup_StartOffThread)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const QString base = qEnvironmentVariable("QM_BENCH_DIR");
    QTemporaryDir dir(base.isEmpty() ? QString() : base + u"/backup_bench-XXXXXX"_s);
    g_folder = dir.path();
    g_path = dir.filePath(u"BENCH.mdb"_s);
    // The diary every benchmark measures.
    qm::bench::makeDiary(g_path);
    benchmark::RunSpecifiedBenchmarks();
    qm::bench::printFigures();
    benchmark::Shutdown();
    return 0;
}
