// SPDX-License-Identifier: GPL-3.0-or-later
// Two-way sync of a diary with a calendar on a real server (radicale, started by the benchmark on
// 127.0.0.1 with its storage in a scratch folder), each figure against its floor, timed by turns
// in the same run:
//  - the first sync of a diary of 10,000 items (8,000 appointments, 2,000 days with a note and a
//    category) into an empty calendar; the floor is the same PUTs (If-None-Match: *) of the same
//    bodies, sent by a plain client on the same kind of connection. What the program adds is the
//    diary's side: the export into resources, their hashes and the sync state of every item;
//  - an incremental sync of that diary after one appointment changed; the floor is one
//    sync-collection REPORT with the token plus one PUT (If-Match) of the changed body.
// Each run of the program or of a floor writes into a calendar of its own, made before its clock
// starts. peak_mb is the process's peak resident size after the program's first whole sync.
//
// Run: build-bench/bench/sync_bench [--items=N]   (N: 10,000 unless given)
#include "bench/BenchFiles.h"
#include "common/DateText.h"
#include "store/Connection.h"
#include "sync/CalDavClient.h"
#include "sync/SyncSession.h"
#include "syncstate/DiaryResources.h"
#include "syncstate/SyncState.h"
#include "tests/support/RadicaleServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/resource.h>

using namespace Qt::StringLiterals;
using namespace qm::bench;
using qm::sync::CalDavClient;
using qm::sync::DavAccount;

namespace
{

int g_items = 10000;
QString g_folder;
QString g_template; // the diary, with its account but never synced
qm::test::RadicaleServer* g_server = nullptr;
QList<qm::syncstate::DiaryResource> g_resources; // what the first sync sends
int g_calendars = 0;
double g_peakMb = 0;

QString inFolder(const QString& name)
{
    return QDir(g_folder).filePath(name);
}

DavAccount account()
{
    return DavAccount{g_server->rootUrl(), g_server->user(), g_server->password(), {}, false};
}

qm::sync::SyncOptions syncOptions()
{
    qm::sync::SyncOptions options;
    options.copies.localZone = QTimeZone::utc();
    options.copies.today = QDate(2026, 12, 14);
    return options;
}

// A new, empty calendar on the server.
QUrl newCalendar(CalDavClient& client, const char* what)
{
    return client
        .createCalendar(g_server->homeUrl(), u"%1 %2"_s.arg(QLatin1String(what)).arg(++g_calendars))
        .url;
}

void removeDatabase(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QString::fromLatin1(suffix));
}

// A copy of the diary whose account names that calendar, as a first sync finds it.
void diaryFor(const QString& path, const QUrl& calendar)
{
    removeDatabase(path);
    if (!QFile::copy(g_template, path)) {
        std::fprintf(stderr, "the diary cannot be copied\n");
        std::exit(1);
    }
    auto connection = qm::store::Connection::open(path, {});
    qm::syncstate::SyncState state(*connection);
    qm::syncstate::SyncAccount synced = *state.account();
    synced.calendarUrl = calendar.toString();
    synced.calendarName = calendar.path();
    connection->write([&] { state.setAccount(synced); });
}

// The diary: 2,000 days with a note and a category from 2021 on, and 8,000 appointments spread
// over the years around them (scaled alike for another count of items).
void makeTemplate()
{
    createProgramFile(g_template);
    const int days = g_items / 5;
    const int appointments = g_items - days;
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(g_template).constData(), &db), db);
    exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO Master (Date, Notes, StyleSet) VALUES (?, ?, ?)", -1,
                             &insert, nullptr),
          db);
    for (int i = 0; i < days; ++i) {
        bindText(insert, 1, qm::datetext::dayText(QDate(2021, 1, 1).addDays(i)));
        bindText(insert, 2, noteOf(i));
        sqlite3_bind_text(insert, 3, kStyles[i % 4], -1, SQLITE_STATIC);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO Appoint (Date, BeginTime, EndTime, Desc, TagVariant) "
                             "VALUES (?, ?, ?, ?, ?)",
                             -1, &insert, nullptr),
          db);
    for (int i = 0; i < appointments; ++i) {
        bindText(insert, 1, qm::datetext::dayText(QDate(2020, 1, 1).addDays((i * 7919) % 2900)));
        bindText(insert, 2, qm::datetext::timeText(QTime(8 + i % 10, (i % 2) * 30)));
        bindText(insert, 3, qm::datetext::timeText(QTime(9 + i % 10, 30)));
        bindText(insert, 4, u"Appointment %1"_s.arg(i));
        bindText(insert, 5, appointmentKey(i));
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    sqlite3_close(db);

    auto connection = qm::store::Connection::open(g_template, {});
    qm::syncstate::SyncState state(*connection);
    qm::syncstate::SyncAccount synced;
    synced.serverUrl = g_server->rootUrl().toString();
    synced.userName = g_server->user();
    connection->write([&] { state.setAccount(synced); });

    qm::syncstate::ResourceOptions options;
    options.localZone = QTimeZone::utc();
    g_resources = qm::syncstate::diaryResources(g_template, options);
    if (g_resources.size() != g_items) {
        std::fprintf(stderr, "the diary gives %d resources, not %d\n", int(g_resources.size()),
                     g_items);
        std::exit(1);
    }
}

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void Sync_FirstOfWholeDiary(benchmark::State& state)
{
    CalDavClient setup(account());
    const QString diary = inFolder(u"first.mdb"_s);
    QUrl floorCalendar;
    Alternation a;
    a.prepareWork = [&] {
        diaryFor(diary, newCalendar(setup, "Program"));
    };
    a.work = [&] {
        const qm::sync::SyncReport report =
            qm::sync::SyncSession(diary, account(), syncOptions()).run();
        if (report.sent != g_items)
            state.SkipWithError("the first sync did not send every item");
        if (g_peakMb == 0)
            g_peakMb = peakMb();
    };
    a.prepareFloor = [&] {
        floorCalendar = newCalendar(setup, "Floor");
    };
    a.floor = [&] {
        CalDavClient client(account());
        for (const qm::syncstate::DiaryResource& resource : g_resources)
            client.put(floorCalendar, CalDavClient::hrefForUid(floorCalendar, resource.uid),
                       resource.body, std::nullopt);
    };
    alternate(state, "sync: first, whole diary", a);
    state.counters["peak_mb"] = g_peakMb;
}

void Sync_OneChangedAppointment(benchmark::State& state)
{
    CalDavClient setup(account());
    // The program's diary, synced once; the floor's calendar holds the same resources.
    const QString diary = inFolder(u"incremental.mdb"_s);
    diaryFor(diary, newCalendar(setup, "Incremental"));
    qm::sync::SyncSession(diary, account(), syncOptions()).run();
    const QUrl floorCalendar = newCalendar(setup, "Incremental floor");
    const qm::syncstate::DiaryResource* changed = nullptr;
    for (const qm::syncstate::DiaryResource& resource : g_resources) {
        if (resource.body.contains("SUMMARY:Appointment 17\r\n"))
            changed = &resource;
        setup.put(floorCalendar, CalDavClient::hrefForUid(floorCalendar, resource.uid),
                  resource.body, std::nullopt);
    }
    if (!changed) {
        state.SkipWithError("no appointment to change");
        return;
    }
    const QString href = CalDavClient::hrefForUid(floorCalendar, changed->uid);
    QString token = setup.syncCollection(floorCalendar, QString()).token;
    QString etag = setup.multiget(floorCalendar, {href}).value(0).etag;

    int round = 0;
    QByteArray floorBody;
    Alternation a;
    a.prepareWork = [&] {
        ++round;
        auto connection = qm::store::Connection::open(diary, {});
        connection->write([&] {
            connection->execute(u"UPDATE Appoint SET Desc = 'Appointment 17, round %1' "
                                "WHERE TagVariant = '%2'"_s.arg(round)
                                    .arg(appointmentKey(17)));
        });
    };
    a.work = [&] {
        const qm::sync::SyncReport report =
            qm::sync::SyncSession(diary, account(), syncOptions()).run();
        if (report.sent != 1 || report.received != 0)
            state.SkipWithError("the incremental sync did not send the one change alone");
    };
    a.prepareFloor = [&] {
        floorBody = changed->body;
        floorBody.replace("SUMMARY:Appointment 17\r\n",
                          u"SUMMARY:Appointment 17\\, round %1\r\n"_s.arg(round).toUtf8());
    };
    a.floor = [&] {
        CalDavClient client(account());
        token = client.syncCollection(floorCalendar, token).token;
        etag = client.put(floorCalendar, href, floorBody, etag);
    };
    alternate(state, "sync: one changed appointment", a);
}

BENCHMARK(Sync_FirstOfWholeDiary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Sync_OneChangedAppointment)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--items=", 8) == 0) {
            g_items = std::max(10, std::atoi(argv[i] + 8));
            std::memmove(argv + i, argv + i + 1, sizeof(char*) * std::size_t(argc - i));
            --argc;
            --i;
        }
    }
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    g_folder = dir.path();
    g_template = dir.filePath(u"SYNC.mdb"_s);
    qm::test::RadicaleServer server;
    if (!server.running()) {
        std::fprintf(stderr, "radicale: %s\n", qPrintable(server.failure()));
        return 1;
    }
    g_server = &server;
    std::printf("A diary of %d items, synced with radicale on 127.0.0.1:%d ...\n", g_items,
                server.port());
    std::fflush(stdout);
    makeTemplate();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printFigures();
    std::printf("peak resident size after the first whole sync: %.0f MB\n", g_peakMb);
    return 0;
}
