// SPDX-License-Identifier: GPL-3.0-or-later
// The reminder schedule on the benchmarks' diary (500,040 Appoint rows) with 5,000 events that
// carry an alarm and 200 weekly series with one (their occurrences from a year before today to
// two years after it, 31,000 and more appointments), imported as another program's file:
//  - the reminders due in the next 24 hours, against the floor of the same work in plain SQLite
//    and libical: the alarm-bearing events read (each parsed once, as the schedule keeps them),
//    the appointments of the days their alarms can reach read by day with their occurrences, and
//    the same reminders made of them (checked to be as many as the schedule's);
//  - opening the diary and its first look at the reminders due, against the file opened and the
//    same look made by the plain floor above with nothing parsed yet.
//
// Run: build-bench/bench/reminder_bench --benchmark_repetitions=1
#include "bench/BenchFiles.h"
#include "exchange/CalendarImport.h"
#include "exchange/DiaryFile.h"
#include "reminders/ReminderQueue.h"
#include "reminders/ReminderSchedule.h"
#include "store/Connection.h"

#include <libical/ical.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>
#include <unordered_map>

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

// The same reminders made in plain SQLite and libical. Each event's alarms (their offsets from the
// start) are parsed once and kept, as the schedule keeps its parsed events.
struct PlainReminders {
    struct Alarms {
        QList<int> offsets;
        QString location;
    };
    struct Reminder {
        QString text;
        QDate day;
        QTime begin;
        QString location;
        qint64 item;
    };
    sqlite3* db = nullptr;
    sqlite3_stmt* items = nullptr;
    sqlite3_stmt* days = nullptr;
    std::unordered_map<qint64, Alarms> parsed; // its elements stay where they are

    PlainReminders()
    {
        check(sqlite3_open_v2(QFile::encodeName(g_path).constData(), &db, SQLITE_OPEN_READONLY,
                              nullptr),
              db);
        check(sqlite3_prepare_v2(db,
                                 "SELECT id, component, appointment_key, id IN (SELECT item_id "
                                 "FROM CalendarSeries) FROM CalendarItems WHERE kind = 'VEVENT' "
                                 "AND recurrence_id = '' AND component LIKE '%BEGIN:VALARM%'",
                                 -1, &items, nullptr),
              db);
        check(sqlite3_prepare_v2(db,
                                 "SELECT a.TagVariant, a.Date, a.BeginTime, a.Desc, o.item_id FROM "
                                 "Appoint a LEFT JOIN CalendarOccurrences o ON o.appointment_key "
                                 "= CAST(a.TagVariant AS TEXT) WHERE a.Date >= ?1 AND a.Date <= ?2",
                                 -1, &days, nullptr),
              db);
    }
    ~PlainReminders()
    {
        sqlite3_finalize(items);
        sqlite3_finalize(days);
        sqlite3_close(db);
    }

    const Alarms& alarmsOf(qint64 id, const char* component)
    {
        if (const auto found = parsed.find(id); found != parsed.end())
            return found->second;
        Alarms alarms;
        icalcomponent* event = icalcomponent_new_from_string(component);
        for (icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
             alarm; alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
            icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
            if (trigger)
                alarms.offsets.append(
                    icaldurationtype_as_int(icalproperty_get_trigger(trigger).duration));
        }
        alarms.location = QString::fromUtf8(icalcomponent_get_location(event));
        icalcomponent_free(event);
        return parsed.emplace(id, std::move(alarms)).first->second;
    }

    QList<Reminder> due(const QDateTime& from, const QDateTime& to)
    {
        QHash<QString, qint64> singles;
        QHash<qint64, const Alarms*> byItem;
        // How far before and after its start an alarm may fall: the days to read.
        int earliest = 0;
        int latest = 0;
        while (sqlite3_step(items) == SQLITE_ROW) {
            const qint64 id = sqlite3_column_int64(items, 0);
            const Alarms& alarms =
                alarmsOf(id, reinterpret_cast<const char*>(sqlite3_column_text(items, 1)));
            byItem.insert(id, &alarms);
            for (int offset : alarms.offsets) {
                earliest = std::min(earliest, offset);
                latest = std::max(latest, offset);
            }
            if (sqlite3_column_int(items, 3) == 0)
                singles.insert(columnText(items, 2), id);
        }
        sqlite3_reset(items);
        bindText(days, 1, qm::datetext::dayText(from.addSecs(-latest).date().addDays(-2)));
        bindText(days, 2, qm::datetext::dayText(to.addSecs(-earliest).date().addDays(2)));
        QList<Reminder> found;
        while (sqlite3_step(days) == SQLITE_ROW) {
            const auto single = singles.constFind(columnText(days, 0));
            const qint64 item = single != singles.cend() ? *single
                                : sqlite3_column_type(days, 4) == SQLITE_NULL
                                    ? 0
                                    : sqlite3_column_int64(days, 4);
            const Alarms* alarms = byItem.value(item);
            if (!alarms)
                continue;
            const QDate day = QDate::fromString(columnText(days, 1), Qt::ISODate);
            const QTime begin = QTime::fromString(columnText(days, 2), Qt::ISODate);
            const QDateTime start(day, begin, QTimeZone::utc());
            for (int offset : alarms->offsets) {
                const QDateTime at = start.addSecs(offset);
                if (at >= from && at <= to)
                    found.append({columnText(days, 3), day, begin, alarms->location, item});
            }
        }
        sqlite3_reset(days);
        return found;
    }
};

void Reminders_Next24Hours(benchmark::State& state)
{
    qm::exchange::DiaryFile file(g_path, true);
    qm::reminders::ReminderSchedule schedule(file, QTimeZone::utc());
    const QDateTime from = utcAt(kToday, QTime(6, 0));
    PlainReminders plain;
    const int expected = int(schedule.due(from, from.addDays(1)).reminders.size());
    if (plain.due(from, from.addDays(1)).size() != expected) {
        std::fprintf(stderr, "the floor finds %d reminders, the schedule %d\n",
                     int(plain.due(from, from.addDays(1)).size()), expected);
        std::exit(1);
    }
    alternate(state, "reminders: next 24 hours",
              {.work = [&] { g_found = int(schedule.due(from, from.addDays(1)).reminders.size()); },
               .floor =
                   [&] {
                       benchmark::DoNotOptimize(plain.due(from, from.addDays(1)));
                   }});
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
               // The file opened, every alarm-bearing event parsed afresh and the reminders of
               // the minute since the last look made, in plain SQLite and libical (without the
               // one write that records the look).
               .floor =
                   [&] {
                       qm::exchange::DiaryFile file(g_path, false);
                       PlainReminders plain;
                       benchmark::DoNotOptimize(plain.due(now.addSecs(-60), now));
                   },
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
