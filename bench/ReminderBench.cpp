// SPDX-License-Identifier: GPL-3.0-or-later
// The reminder schedule on the benchmarks' diary (500,040 Appoint rows) with 5,000 events that
// carry an alarm and 200 weekly series with one (their occurrences from a year before today to
// two years after it, 31,000 and more appointments), imported as another program's file:
//  - the reminders due in the next 24 hours, against the floor of reading the same rows (the
//    events' texts and their appointments) with plain SQLite calls and nothing made of them;
//  - what the reminders add to opening the diary: the file opened and its first look at the
//    reminders due, against the file opened alone.
//
// Run: build-bench/bench/reminder_bench --benchmark_repetitions=1
#include "bench/BenchFiles.h"
#include "exchange/CalendarImport.h"
#include "exchange/DiaryFile.h"
#include "reminders/ReminderQueue.h"
#include "reminders/ReminderSchedule.h"
#include "store/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using namespace qm::bench;

namespace
{

constexpr int kSingleEvents = 5000;
constexpr int kSeries = 200;
const QDate kToday(2030, 1, 15);

QString g_path;
int g_found = 0;

QDateTime utcAt(QDate day, QTime time)
{
    return QDateTime(day, time, QTimeZone::utc());
}

void writeCalendar(const QString& path)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//Reminders//EN\r\n";
    const QString alarm = u"BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\n"
                          u"TRIGGER:-PT%1M\r\nEND:VALARM\r\n"_s;
    for (int i = 0; i < kSingleEvents; ++i) {
        // Spread over the two years around today, a few on each day.
        const QDateTime start =
            utcAt(kToday.addDays(i % 730 - 365), QTime(7 + i % 12, (i % 4) * 15));
        text += (u"BEGIN:VEVENT\r\nUID:single-%1@bench\r\nDTSTAMP:20290101T000000Z\r\n"
                 u"SUMMARY:Event %1\r\nLOCATION:Room %2\r\nDTSTART:%3\r\nDURATION:PT1H\r\n"_s.arg(i)
                     .arg(i % 50)
                     .arg(start.toString(u"yyyyMMdd'T'HHmmss'Z'"_s)) +
                 alarm.arg(5 + i % 30) + u"END:VEVENT\r\n"_s)
                    .toUtf8();
    }
    for (int i = 0; i < kSeries; ++i) {
        const QDateTime start = utcAt(QDate(2029, 1, 1).addDays(i % 7), QTime(8 + i % 10, 0));
        text +=
            (u"BEGIN:VEVENT\r\nUID:series-%1@bench\r\nDTSTAMP:20290101T000000Z\r\n"
             u"SUMMARY:Series %1\r\nDTSTART:%2\r\nDURATION:PT30M\r\nRRULE:FREQ=WEEKLY\r\n"_s.arg(i)
                 .arg(start.toString(u"yyyyMMdd'T'HHmmss'Z'"_s)) +
             alarm.arg(10) + u"END:VEVENT\r\n"_s)
                .toUtf8();
    }
    text += "END:VCALENDAR\r\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// The rows the schedule reads, read with plain SQLite calls.
void readRows()
{
    sqlite3* db = nullptr;
    check(
        sqlite3_open_v2(QFile::encodeName(g_path).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
        db);
    for (const char* sql :
         {"SELECT c.component, a.Date, a.BeginTime, a.EndTime, a.Desc FROM CalendarItems c "
          "JOIN Appoint a ON a.TagVariant = c.appointment_key WHERE c.recurrence_id = '' AND "
          "c.component LIKE '%BEGIN:VALARM%'",
          "SELECT c.component FROM CalendarItems c JOIN CalendarSeries s ON s.item_id = c.id",
          "SELECT o.item_id, o.recurrence_id, a.Date, a.BeginTime, a.EndTime, a.Desc FROM "
          "CalendarOccurrences o JOIN Appoint a ON a.TagVariant = o.appointment_key"}) {
        sqlite3_stmt* select = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &select, nullptr), db);
        qint64 bytes = 0;
        while (sqlite3_step(select) == SQLITE_ROW)
            bytes += sqlite3_column_bytes(select, 0) + sqlite3_column_bytes(select, 1);
        benchmark::DoNotOptimize(bytes);
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
}

void Reminders_Next24Hours(benchmark::State& state)
{
    qm::exchange::DiaryFile file(g_path, true);
    qm::reminders::ReminderSchedule schedule(file, QTimeZone::utc());
    const QDateTime from = utcAt(kToday, QTime(6, 0));
    alternate(state, "reminders: next 24 hours",
              {.work = [&] { g_found = int(schedule.due(from, from.addDays(1)).reminders.size()); },
               .floor = readRows});
    state.counters["reminders"] = g_found;
}

void Reminders_AddedToOpening(benchmark::State& state)
{
    QDateTime now = utcAt(kToday, QTime(6, 0));
    alternate(state, "reminders: open + first look",
              {.work =
                   [&] {
                       qm::exchange::DiaryFile file(g_path, false);
                       qm::reminders::ReminderQueue queue(file, QTimeZone::utc());
                       benchmark::DoNotOptimize(queue.take(now));
                   },
               .floor = [&] { qm::exchange::DiaryFile file(g_path, false); },
               .prepareWork =
                   [&] {
                       now = now.addSecs(60);
                   }});
}

BENCHMARK(Reminders_Next24Hours)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(Reminders_AddedToOpening)->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qm::store::Connection::setStepTimeLimit(std::chrono::hours(24));
    QTemporaryDir dir(QDir::current().filePath(u"reminder-bench-XXXXXX"_s));
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("QM_BENCH_KEEP"));
    g_path = QDir(dir.path()).filePath(u"BENCH.mdb"_s);
    makeDiary(g_path);
    const QString calendar = QDir(dir.path()).filePath(u"REMINDERS.ics"_s);
    writeCalendar(calendar);
    std::printf("Importing %d events with an alarm and %d weekly series ...\n", kSingleEvents,
                kSeries);
    std::fflush(stdout);
    qm::exchange::ImportOptions options;
    options.localZone = QTimeZone::utc();
    options.today = kToday;
    const auto imported = qm::exchange::importCalendar(g_path, calendar, options);
    if (!imported.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(imported.message));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printFigures();
    return 0;
}
