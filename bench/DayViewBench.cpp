// The day view's work against the same database work done with plain prepared SQLite statements
// on the same file, in the same run: 500,000 Appoint rows over 1990 to 2100 and one day with 40
// appointments. Measured with the real views (offscreen): entering the Day tab (caption, the
// day's list, the earliest appointment), storing a new appointment, storing a change and deleting
// one. Each prints its median and its ratio to the plain floor after the usual table.
//
// Run: build-bench/bench/dayview_bench [--benchmark_min_time=0.5]
//      QM_BENCH_DIR=/dev/shm build-bench/bench/dayview_bench   (the file in memory)
#include "bench/BenchFiles.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/DateText.h"
#include "common/Platform.h"
#include "dayview/DayAppointments.h"
#include "store/DataSource.h"
#include "store/Database.h"
#include "store/Recordset.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

using qm::bench::bindText;
using qm::bench::check;
using qm::bench::exec;

constexpr int kAppointRows = 500000;
constexpr int kDayRows = 40;
const QDate kFirstDay(1990, 1, 1);
const QDate kLastDay(2100, 12, 31);
const QDate kBusyDay(2026, 12, 14);
const QDateTime kFirstKey(QDate(2001, 1, 1), QTime(8, 0, 0));

QString g_path;
// Every timed pass of every benchmark, in microseconds, for the medians.
std::map<std::string, std::vector<double>> g_samples;

// A clock that moves on a second each time it is read, as a user storing one appointment after
// the other would see it; nothing else of the desktop is used.
class BenchPlatform final : public qm::Platform
{
public:
    int MsgBox(const QString& text, int, const QString&) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return qm::kAnswerOk;
    }
    void Beep() override {}
    void setScreenPointer(int) override {}
    int screenPointer() const override { return 0; }
    QString showOpenDialog(const qm::FileDialogRequest&) override { return {}; }
    void DoEvents() override {}
    QDate today() const override { return m_now.date(); }
    QDateTime now() const override
    {
        const QDateTime answer = m_now;
        m_now = m_now.addSecs(1);
        return answer;
    }

private:
    mutable QDateTime m_now{QDate(2030, 1, 1), QTime(0, 0, 0)};
};

void buildFile()
{
    qm::bench::createProgramFile(g_path);

    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(g_path).constData(), &db), db);
    exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO Appoint (Date, BeginTime, EndTime, Desc, TagVariant) "
                             "VALUES (?, ?, ?, ?, ?)",
                             -1, &insert, nullptr),
          db);
    const qint64 days = kFirstDay.daysTo(kLastDay) + 1;
    for (int i = 0; i < kAppointRows; ++i) {
        const bool busy = i % (kAppointRows / kDayRows) == 0;
        QDate day = busy ? kBusyDay : kFirstDay.addDays((qint64(i) * 7919) % days);
        if (!busy && day == kBusyDay)
            day = day.addDays(1);
        bindText(insert, 1, qm::datetext::dayText(day));
        bindText(insert, 2, qm::datetext::timeText(QTime(8 + i % 10, (i % 2) * 30)));
        bindText(insert, 3, qm::datetext::timeText(QTime(9 + i % 10, 30)));
        bindText(insert, 4, u"Appointment %1"_s.arg(i));
        bindText(insert, 5, qm::datetext::dateTimeText(kFirstKey.addSecs(i)));
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// The parts of the calendar window the day view works with, over the big file.
struct Parts {
    enum class Tab { Day, Month, Year };

    QWidget window;
    qm::widgets::SSMonth* month = new qm::widgets::SSMonth(&window);
    qm::widgets::SSYear* year = new qm::widgets::SSYear(&window);
    qm::widgets::SSDay* day = new qm::widgets::SSDay(&window);
    QGroupBox* frame = new QGroupBox(&window);
    QLabel* label = new QLabel(&window);
    qm::store::DataSource data2;
    QString selectedDate;
    int newTask = 0;
    Tab tab = Tab::Month;
    std::unique_ptr<qm::dayview::DayAppointments> unit;

    Parts()
    {
        window.resize(604, 453);
        day->setGeometry(0, 32, 382, 414);
        month->setGeometry(0, 32, 377, 412);
        year->setGeometry(0, 32, 379, 404);
        data2.DatabaseName = g_path;
        data2.RecordSource = u"Appoint"_s;
        data2.Refresh();
        unit = std::make_unique<qm::dayview::DayAppointments>(qm::dayview::DayViewParts{
            *month, *year, *day, data2, selectedDate, newTask, *frame, *label,
            [this] { return tab == Tab::Day; }, [this] { return tab == Tab::Month; },
            [this] { return tab == Tab::Year; },
            [this] {
                tab = Tab::Day;
            }});
        window.show();
        month->setCurrentDate(qm::datetext::dayText(kBusyDay));
        enter();
    }
    ~Parts() { unit.reset(); }

    // Back to the Month tab, as the calendar window leaves the day view, then into the day.
    void leave()
    {
        tab = Tab::Month;
        day->Tasks().RemoveAll();
        day->setResetView(-1);
        day->hide();
        month->show();
    }
    void enter() { unit->enterDayTab(); }

    // A new appointment stored through the unit; its task index.
    int addNew()
    {
        qm::widgets::TaskList& tasks = day->Tasks();
        tasks.Add(u"18:00"_s, u"18:30"_s, u"Added"_s);
        const int t = tasks.Count() - 1;
        unit->TaskEditBegin(t, 0);
        unit->TaskEditEnd(t, 0, 0, 1);
        return t;
    }
    void removeTask(int t)
    {
        day->setCurrentTask(t);
        unit->TaskDeleting(t, 0);
        day->Tasks().removeAt(t);
    }
};

std::unique_ptr<Parts> g_parts;

template <class Work> void timed(benchmark::State& state, const char* name, Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(spent.count());
    g_samples[name].push_back(spent.count() * 1e6);
}

void DayView_EnterDayTab(benchmark::State& state)
{
    Parts& p = *g_parts;
    for (auto _ : state) {
        p.leave();
        timed(state, "DayView_EnterDayTab", [&] { p.enter(); });
        if (p.day->Tasks().Count() != kDayRows)
            state.SkipWithError("the busy day does not list its appointments");
    }
}

void DayView_StoreNew(benchmark::State& state)
{
    Parts& p = *g_parts;
    for (auto _ : state) {
        int t = 0;
        timed(state, "DayView_StoreNew", [&] { t = p.addNew(); });
        p.removeTask(t);
    }
}

void DayView_StoreChange(benchmark::State& state)
{
    Parts& p = *g_parts;
    int n = 0;
    for (auto _ : state) {
        const int t = n % kDayRows;
        p.unit->TaskEditBegin(t, 1);
        p.day->Tasks().item(t).setText(u"Changed %1"_s.arg(n++));
        timed(state, "DayView_StoreChange", [&] { p.unit->TaskEditEnd(t, 0, 0, 1); });
    }
}

void DayView_Delete(benchmark::State& state)
{
    Parts& p = *g_parts;
    for (auto _ : state) {
        const int t = p.addNew();
        p.day->setCurrentTask(t);
        timed(state, "DayView_Delete", [&] { p.unit->TaskDeleting(t, 0); });
        p.day->Tasks().removeAt(t);
    }
}

// Plain SQLite: the same reads and writes with statements prepared once.
struct Plain {
    sqlite3* db = nullptr;
    sqlite3_stmt* dayQuery = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* update = nullptr;
    sqlite3_stmt* remove = nullptr;

    Plain()
    {
        check(sqlite3_open_v2(QFile::encodeName(g_path).constData(), &db, SQLITE_OPEN_READWRITE,
                              nullptr),
              db);
        sqlite3_busy_timeout(db, 2000);
        prepare("SELECT BeginTime, EndTime, Desc, TagVariant FROM Appoint WHERE Date = ? "
                "ORDER BY rowid",
                &dayQuery);
        prepare("INSERT INTO Appoint (TagVariant, Date, BeginTime, EndTime, Desc) "
                "VALUES (?, ?, ?, ?, ?)",
                &insert);
        prepare("UPDATE Appoint SET BeginTime = ?, EndTime = ?, Desc = ? WHERE TagVariant = ?",
                &update);
        prepare("DELETE FROM Appoint WHERE TagVariant = ?", &remove);
    }
    ~Plain()
    {
        for (sqlite3_stmt* stmt : {dayQuery, insert, update, remove})
            sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    void prepare(const char* sql, sqlite3_stmt** stmt)
    {
        check(sqlite3_prepare_v2(db, sql, -1, stmt, nullptr), db);
    }
    void write(sqlite3_stmt* stmt)
    {
        exec(db, "BEGIN IMMEDIATE");
        check(sqlite3_step(stmt), db);
        sqlite3_reset(stmt);
        exec(db, "COMMIT");
    }
};

QString plainKey(int n)
{
    return qm::datetext::dateTimeText(QDateTime(QDate(2040, 1, 1), QTime(0, 0)).addSecs(n));
}

void Plain_EnterDayTab(benchmark::State& state)
{
    Plain plain;
    const QString day = qm::datetext::dayText(kBusyDay);
    for (auto _ : state) {
        int rows = 0;
        timed(state, "Plain_EnterDayTab", [&] {
            bindText(plain.dayQuery, 1, day);
            while (sqlite3_step(plain.dayQuery) == SQLITE_ROW) {
                for (int c = 0; c < 4; ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(plain.dayQuery, c));
                ++rows;
            }
            sqlite3_reset(plain.dayQuery);
        });
        if (rows != kDayRows)
            state.SkipWithError("the busy day does not hold its appointments");
    }
}

void Plain_StoreNew(benchmark::State& state)
{
    Plain plain;
    int n = 0;
    for (auto _ : state) {
        const QString key = plainKey(n++);
        timed(state, "Plain_StoreNew", [&] {
            bindText(plain.insert, 1, key);
            bindText(plain.insert, 2, qm::datetext::dayText(kBusyDay));
            bindText(plain.insert, 3, u"18:00"_s);
            bindText(plain.insert, 4, u"18:30"_s);
            bindText(plain.insert, 5, u"Added"_s);
            plain.write(plain.insert);
        });
        bindText(plain.remove, 1, key);
        plain.write(plain.remove);
    }
}

void Plain_StoreChange(benchmark::State& state)
{
    Plain plain;
    int n = 0;
    for (auto _ : state) {
        // The keys of the busy day's rows.
        const QString key = qm::datetext::dateTimeText(
            kFirstKey.addSecs(qint64(n % kDayRows) * (kAppointRows / kDayRows)));
        timed(state, "Plain_StoreChange", [&] {
            bindText(plain.update, 1, u"18:00"_s);
            bindText(plain.update, 2, u"18:30"_s);
            bindText(plain.update, 3, u"Changed %1"_s.arg(n));
            bindText(plain.update, 4, key);
            plain.write(plain.update);
        });
        ++n;
    }
}

void Plain_Delete(benchmark::State& state)
{
    Plain plain;
    int n = 0;
    for (auto _ : state) {
        const QString key = plainKey(n++);
        bindText(plain.insert, 1, key);
        bindText(plain.insert, 2, qm::datetext::dayText(kBusyDay));
        bindText(plain.insert, 3, u"18:00"_s);
        bindText(plain.insert, 4, u"18:30"_s);
        bindText(plain.insert, 5, u"Added"_s);
        plain.write(plain.insert);
        timed(state, "Plain_Delete", [&] {
            bindText(plain.remove, 1, key);
            plain.write(plain.remove);
        });
    }
}

BENCHMARK(Plain_EnterDayTab)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DayView_EnterDayTab)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Plain_StoreNew)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DayView_StoreNew)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Plain_StoreChange)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DayView_StoreChange)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Plain_Delete)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DayView_Delete)->UseManualTime()->Unit(benchmark::kMicrosecond);

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void printRatios()
{
    std::printf("\n%-14s %16s %16s %8s %10s\n", "operation", "day view (us)", "plain (us)", "ratio",
                "< 16 ms");
    for (const char* op : {"EnterDayTab", "StoreNew", "StoreChange", "Delete"}) {
        const auto mine = g_samples.find(std::string("DayView_") + op);
        const auto plain = g_samples.find(std::string("Plain_") + op);
        if (mine == g_samples.end() || plain == g_samples.end())
            continue;
        const double m = median(mine->second);
        const double f = median(plain->second);
        std::printf("%-14s %16.1f %16.1f %8.2f %10s\n", op, m, f, m / f, m < 16000 ? "yes" : "NO");
    }
    std::printf("(medians of every timed pass)\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchPlatform platform;
    qm::setPlatform(&platform);

    // QM_BENCH_DIR puts the file elsewhere, e.g. on /dev/shm to take the disk's flushes out of
    // the write figures and see the program's own share.
    const QString base = qEnvironmentVariable("QM_BENCH_DIR");
    QTemporaryDir dir(base.isEmpty() ? QString() : base + u"/dayview_bench-XXXXXX"_s);
    g_path = dir.filePath(u"DAYVIEW.mdb"_s);
    std::printf("Building %d Appoint rows, %d of them on %s, in %s ...\n", kAppointRows, kDayRows,
                qPrintable(qm::datetext::dayText(kBusyDay)), qPrintable(g_path));
    std::fflush(stdout);
    buildFile();
    g_parts = std::make_unique<Parts>();

    benchmark::RunSpecifiedBenchmarks();
    printRatios();
    g_parts.reset();
    qm::setPlatform(nullptr);
    benchmark::Shutdown();
    return 0;
}
