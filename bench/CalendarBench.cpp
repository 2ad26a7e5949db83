// The calendar window on a fully categorised calendar: one Master row with a note and a category
// for every day from 1990 to 2100 (40,541 rows). Each operation is timed one by one, with the
// window's paint included, and reported as its median in milliseconds and as a ratio to a floor
// measured in the same run on the same machine:
//   open            - a plain SQLite pass over Master (prepared statement, every row's Date,
//                     Notes and StyleSet read as text) plus one paint of the opened window
//   activate        - the same plain pass; the first activation paints from the table (it is
//                     part of "open"), later ones only when the file changed since
//   activate after a change - as activate, after another program changed one row
//   select day      - a plain SQLite look-up of one day's row by its date
//   tab switch      - the window's paint alone
//   mark 31 days    - 31 plain SQLite single-row updates, each its own transaction
//
// Run: build-bench/bench/calendar_bench --benchmark_repetitions=3
#include "bench/BenchFiles.h"
#include "calendar/DayCategories.h"
#include "calendar/frmCalendar.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/CurrentDatabase.h"
#include "common/DateText.h"
#include "common/Forms.h"
#include "store/Database.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

using namespace Qt::StringLiterals;
using qm::calendar::frmCalendar;

namespace
{

using qm::bench::check;

QString g_path;
const char* kStyles[] = {"Event", "Meeting", "Vacation", "Other"};

void buildFile()
{
    qm::bench::createProgramFile(g_path);

    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(g_path).constData(), &db), db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO Master (Date, Notes, StyleSet) VALUES (?, ?, ?)", -1,
                             &insert, nullptr),
          db);
    int i = 0;
    for (QDate d = qm::datetext::firstDay(); d <= qm::datetext::lastDay(); d = d.addDays(1), ++i) {
        const QByteArray date = qm::datetext::dayText(d).toUtf8();
        const QByteArray note = u"A note for %1"_s.arg(i).toUtf8();
        sqlite3_bind_text(insert, 1, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, note.constData(), int(note.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, kStyles[i % 4], -1, SQLITE_STATIC);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// The floor of reading: a plain pass over Master, every field read as text.
void plainPass()
{
    sqlite3* db = nullptr;
    check(
        sqlite3_open_v2(QFile::encodeName(g_path).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
        db);
    sqlite3_stmt* select = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT Date, Notes, StyleSet FROM Master", -1, &select, nullptr),
          db);
    qsizetype bytes = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int c = 0; c < 3; ++c) {
            const QString text =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, c)),
                                  sqlite3_column_bytes(select, c));
            bytes += text.size();
        }
    }
    benchmark::DoNotOptimize(bytes);
    sqlite3_finalize(select);
    sqlite3_close(db);
}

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

void report(benchmark::State& state, const std::vector<double>& workMs,
            const std::vector<double>& floorMs)
{
    state.counters["median_ms"] = median(workMs);
    state.counters["floor_ms"] = median(floorMs);
    state.counters["ratio_to_floor"] = median(workMs) / median(floorMs);
}

// Times every run of the work and of the floor and reports both medians and their ratio.
void measure(benchmark::State& state, const std::function<void()>& work,
             const std::function<void()>& floor)
{
    std::vector<double> workMs;
    for (auto _ : state)
        workMs.push_back(msOf(work));
    std::vector<double> floorMs;
    for (std::size_t i = 0; i < workMs.size(); ++i)
        floorMs.push_back(msOf(floor));
    report(state, workMs, floorMs);
}

class MainStandIn : public qm::Form
{
};

frmCalendar* openWindow()
{
    qm::CurrentDatabase() = g_path;
    auto* w = qobject_cast<frmCalendar*>(qm::Forms::Show(u"frmCalendar"_s));
    if (!w) {
        std::fprintf(stderr, "The calendar window did not open.\n");
        std::exit(1);
    }
    // What the first activation does, then the first paint.
    w->Form_Activate();
    benchmark::DoNotOptimize(w->grab());
    return w;
}

void closeWindow(frmCalendar* w)
{
    qm::Forms::Unload(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Holds one open window across the benchmarks that work in it.
frmCalendar* window()
{
    static frmCalendar* w = openWindow();
    return w;
}

void BM_OpenToPaintedWindow(benchmark::State& state)
{
    // Each run opens the file to the painted window; the floor is a plain pass over Master plus
    // one more paint of that same window, timed before it is closed.
    std::vector<double> workMs;
    std::vector<double> floorMs;
    for (auto _ : state) {
        frmCalendar* w = nullptr;
        workMs.push_back(msOf([&] { w = openWindow(); }));
        state.PauseTiming();
        floorMs.push_back(msOf(plainPass) + msOf([w] { benchmark::DoNotOptimize(w->grab()); }));
        closeWindow(w);
        state.ResumeTiming();
    }
    report(state, workMs, floorMs);
}

void BM_ActivateRepaint(benchmark::State& state)
{
    frmCalendar* w = window();
    measure(
        state,
        [w] {
            w->Form_Activate();
            benchmark::DoNotOptimize(w->grab());
        },
        plainPass);
}

void BM_ActivateAfterAChange(benchmark::State& state)
{
    frmCalendar* w = window();
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(g_path).constData(), &db), db);
    sqlite3_busy_timeout(db, 2000);
    int n = 0;
    std::vector<double> workMs;
    std::vector<double> floorMs;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string sql =
            "UPDATE Master SET Notes = 'changed " + std::to_string(++n) + "' WHERE rowid = 1";
        check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
        QThread::msleep(2); // a later time of change than the last pass saw
        state.ResumeTiming();
        workMs.push_back(msOf([w] {
            w->Form_Activate();
            benchmark::DoNotOptimize(w->grab());
        }));
        state.PauseTiming();
        floorMs.push_back(msOf(plainPass));
        state.ResumeTiming();
    }
    report(state, workMs, floorMs);
    sqlite3_close(db);
}

void BM_SelectDay(benchmark::State& state)
{
    frmCalendar* w = window();
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(g_path).constData(), &db), db);
    sqlite3_stmt* find = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT Date, Notes, StyleSet FROM Master WHERE Date = ?", -1,
                             &find, nullptr),
          db);
    int n = 0;
    const auto dayOf = [](int k) {
        return qm::datetext::dayText(qm::datetext::firstDay().addDays((qint64(k) * 7919) % 40541));
    };
    measure(
        state,
        [&] {
            w->SSMonth1->setCurrentDate(dayOf(++n));
            benchmark::DoNotOptimize(w->grab());
        },
        [&] {
            const QByteArray day = dayOf(++n).toUtf8();
            sqlite3_bind_text(find, 1, day.constData(), int(day.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(find) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_text(find, 1));
            sqlite3_reset(find);
        });
    sqlite3_finalize(find);
    sqlite3_close(db);
}

void BM_TabSwitch(benchmark::State& state)
{
    frmCalendar* w = window();
    int n = 0;
    measure(
        state,
        [&] {
            w->Image2_Click(++n % 2 ? 2 : 1);
            benchmark::DoNotOptimize(w->grab());
        },
        [w] { benchmark::DoNotOptimize(w->grab()); });
    w->Image2_Click(1);
}

void BM_MarkAs31Days(benchmark::State& state)
{
    frmCalendar* w = window();
    w->Image2_Click(1);
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(g_path).constData(), &db), db);
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* update = nullptr;
    check(sqlite3_prepare_v2(db, "UPDATE Master SET StyleSet = ? WHERE rowid = ?", -1, &update,
                             nullptr),
          db);
    int n = 0;
    measure(
        state,
        [&] {
            // A month's days chosen with Ctrl held, then one category for all of them.
            w->SSMonth1->setCurrentDate(u"2026-01-31"_s);
            w->SSMonth1->SelectedDays().RemoveAll();
            for (int d = 1; d <= 31; ++d)
                w->SSMonth1->SelectedDays().toggle(QDate(2026, 1, d));
            w->MarkEnabled = frmCalendar::kTrue;
            w->categories().Option3D1_Click(1 + ++n % 4);
            benchmark::DoNotOptimize(w->grab());
        },
        [&] {
            for (int d = 1; d <= 31; ++d) {
                sqlite3_bind_text(update, 1, kStyles[(n + d) % 4], -1, SQLITE_STATIC);
                sqlite3_bind_int(update, 2, 13150 + d);
                check(sqlite3_step(update), db);
                sqlite3_reset(update);
            }
            ++n;
        });
    sqlite3_finalize(update);
    sqlite3_close(db);
}

} // namespace

BENCHMARK(BM_OpenToPaintedWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ActivateRepaint)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_ActivateAfterAChange)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SelectDay)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_TabSwitch)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_MarkAs31Days)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_path = dir.filePath(u"bench.mdb"_s);
    buildFile();
    qm::Forms::setOnProgramEnd([] {});
    qm::Forms::registerForm(u"frmCalendar"_s, [] { return new frmCalendar; });
    qm::Forms::registerForm(u"frmMain"_s, [] { return new MainStandIn; });
    // Keeps one window loaded throughout, so closing the measured ones never ends the program.
    qm::Forms::Load(u"frmMain"_s);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qm::Forms::reset();
    return 0;
}
