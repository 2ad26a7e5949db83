// SPDX-License-Identifier: GPL-3.0-or-later
// The day view's work against the same database work done with plain prepared SQLite statements
// on the diary of the benchmarks (500,040 Appoint rows over 1990 to 2100, one day with 40
// appointments, and a note on every day), program and floor timed by turns. Measured with the
// real views (offscreen): entering the Day tab (caption, the day's list, the earliest
// appointment), storing a new appointment, storing a change and deleting one. The floors write
// with the program's settings (WAL, synchronous=NORMAL).
//
// Run: build-bench/bench/dayview_bench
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

using qm::bench::alternate;
using qm::bench::Alternation;
using qm::bench::appointRows;
using qm::bench::kBusyDay;
using qm::bench::kFirstKey;

constexpr int kDayRows = qm::bench::kBusyDayRows;

QString g_path;

// A clock that moves on a second each time it is read, as a user storing one appointment after
// the other would see it; nothing else of the desktop is used.
class BenchPlatform final : public qm::Platform
{
public:
    int MsgBox(const QString& text, int, const QString&, int) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return qm::kAnswerOk;
    }
    void Beep() override {}
    void setScreenPointer(int) override {}
    int screenPointer() const override { return 0; }
    QString showOpenDialog(const qm::FileDialogRequest&) override { return {}; }
    QString showSaveDialog(const qm::FileDialogRequest&) override { return {}; }
    bool showPrintDialog(QPrinter&) override { return false; }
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
        unit = std::make_unique<qm::dayview::DayAppointments>(
            qm::dayview::DayViewParts{*month,
                                      *year,
                                      *day,
                                      data2,
                                      selectedDate,
                                      newTask,
                                      *frame,
                                      *label,
                                      [this] { return tab == Tab::Day; },
                                      [this] { return tab == Tab::Month; },
                                      [this] { return tab == Tab::Year; },
                                      [this] { tab = Tab::Day; },
                                      {},
                                      {},
                                      {}});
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
        // The settings the program's connection writes with once it has changed a row: the
        // diary's log in WAL mode, synced at checkpoints.
        sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        exec(db, "PRAGMA synchronous = NORMAL");
        if (journalMode() != "wal") {
            std::fprintf(stderr, "the floor could not take the diary into WAL mode\n");
            std::exit(1);
        }
        prepare("SELECT rowid, BeginTime, EndTime, Desc, TagVariant FROM Appoint WHERE Date = ? "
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
    std::string journalMode()
    {
        sqlite3_stmt* stmt = nullptr;
        prepare("PRAGMA journal_mode", &stmt);
        check(sqlite3_step(stmt), db);
        const std::string mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return mode;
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
    void add(const QString& key)
    {
        bindText(insert, 1, key);
        bindText(insert, 2, qm::datetext::dayText(kBusyDay));
        bindText(insert, 3, u"18:00"_s);
        bindText(insert, 4, u"18:30"_s);
        bindText(insert, 5, u"Added"_s);
        write(insert);
    }
};

// One row of the day's list as the view needs it: its times and text, the key and the row it
// is stored in.
struct PlainRow {
    QString begin;
    QString end;
    QString text;
    QString key;
    sqlite3_int64 rowid = 0;
};

QString plainKey(int n)
{
    return qm::datetext::dateTimeText(QDateTime(QDate(2040, 1, 1), QTime(0, 0)).addSecs(n));
}

void BM_EnterDayTab(benchmark::State& state)
{
    Parts& p = *g_parts;
    Plain plain;
    const QString day = qm::datetext::dayText(kBusyDay);
    QString caption;
    std::vector<PlainRow> rows;
    rows.reserve(kDayRows);
    alternate(state, __func__,
              {.work =
                   [&] {
                       p.enter();
                       if (p.day->Tasks().Count() != kDayRows)
                           state.SkipWithError("the busy day does not list its "
                                               "appointments");
                   },
               // The same list made with the least work: the caption's long date, the day's
               // rows in stored order with the columns the list shows or keeps, each as the text
               // the view holds. Neither side paints here: the view paints on the next pass of
               // the event loop.
               .floor =
                   [&] {
                       caption = qm::datetext::longDate(kBusyDay);
                       rows.clear();
                       bindText(plain.dayQuery, 1, day);
                       while (sqlite3_step(plain.dayQuery) == SQLITE_ROW) {
                           rows.push_back({qm::bench::columnText(plain.dayQuery, 1),
                                           qm::bench::columnText(plain.dayQuery, 2),
                                           qm::bench::columnText(plain.dayQuery, 3),
                                           qm::bench::columnText(plain.dayQuery, 4),
                                           sqlite3_column_int64(plain.dayQuery, 0)});
                       }
                       sqlite3_reset(plain.dayQuery);
                       if (rows.size() != std::size_t(kDayRows))
                           state.SkipWithError("the floor does not list the busy day");
                   },
               .prepareWork =
                   [&] {
                       p.leave();
                   }});
}

void BM_StoreNew(benchmark::State& state)
{
    Parts& p = *g_parts;
    Plain plain;
    int t = -1;
    int n = 0;
    alternate(state, __func__,
              {.work = [&] { t = p.addNew(); },
               .floor = [&] { plain.add(plainKey(n)); },
               .prepareWork =
                   [&] {
                       if (t >= 0)
                           p.removeTask(t);
                   },
               .prepareFloor =
                   [&] {
                       bindText(plain.remove, 1, plainKey(n));
                       plain.write(plain.remove);
                       ++n;
                   }});
    p.removeTask(t);
}

void BM_StoreChange(benchmark::State& state)
{
    Parts& p = *g_parts;
    Plain plain;
    int n = 0;
    int t = 0;
    alternate(state, __func__,
              {.work = [&] { p.unit->TaskEditEnd(t, 0, 0, 1); },
               .floor =
                   [&] {
                       bindText(plain.update, 1, u"18:00"_s);
                       bindText(plain.update, 2, u"18:30"_s);
                       bindText(plain.update, 3, u"Changed %1"_s.arg(n));
                       // The keys of the busy day's rows.
                       bindText(plain.update, 4,
                                qm::datetext::dateTimeText(kFirstKey.addSecs(
                                    qint64(n % kDayRows) * (appointRows() / kDayRows))));
                       plain.write(plain.update);
                   },
               .prepareWork =
                   [&] {
                       t = ++n % kDayRows;
                       p.unit->TaskEditBegin(t, 1);
                       p.day->Tasks().item(t).setText(u"Changed %1"_s.arg(n));
                   }});
}

void BM_Delete(benchmark::State& state)
{
    Parts& p = *g_parts;
    Plain plain;
    int t = -1;
    int n = 0;
    alternate(state, __func__,
              {.work = [&] { p.unit->TaskDeleting(t, 0); },
               .floor =
                   [&] {
                       bindText(plain.remove, 1, plainKey(n));
                       plain.write(plain.remove);
                   },
               .prepareWork =
                   [&] {
                       if (t >= 0)
                           p.day->Tasks().removeAt(t);
                       t = p.addNew();
                       p.day->setCurrentTask(t);
                   },
               .prepareFloor =
                   [&] {
                       plain.add(plainKey(++n));
                   }});
    p.day->Tasks().removeAt(t);
}

BENCHMARK(BM_EnterDayTab)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_StoreNew)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_StoreChange)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_Delete)->Unit(benchmark::kMillisecond)->Iterations(100);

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
    qm::bench::makeDiary(g_path);
    g_parts = std::make_unique<Parts>();

    benchmark::RunSpecifiedBenchmarks();
    qm::bench::printFigures();
    g_parts.reset();
    qm::setPlatform(nullptr);
    benchmark::Shutdown();
    return 0;
}
