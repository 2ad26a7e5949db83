// SPDX-License-Identifier: GPL-3.0-or-later
// Two-way sync of a diary with a calendar on a real server (radicale, started by the benchmark on
// 127.0.0.1 with its storage in a scratch folder), each figure against its floor, timed by turns
// in the same run:
//  - the first sync of a diary of 500 items (400 appointments, 100 days with a note and a
//    category) into an empty calendar; the floor is the same PUTs (If-None-Match: *) of the same
//    bodies, sent by a plain client on the same kind of connection. What the program adds is the
//    diary's side: the export into resources, their hashes and the sync state of every item;
//  - an incremental sync of that diary after one appointment changed; the floor is one
//    sync-collection REPORT with the token plus one PUT (If-Match) of the changed body;
//  - finding the diary's own changes, which every run does on the whole diary (each item's
//    resource and hash against its state), in a diary whose items are all in step; the floor is
//    the export of the same diary to a file, each item cut from it, hashed without its stamp and
//    compared with the hash recorded for its UID in a plain table. It needs no server, so it can
//    be run on the whole 10,000 items however many the server is given.
// Each run of the program or of a floor writes into a calendar of its own, made before its clock
// starts. peak_mb is the process's peak resident size after the program's first whole sync.
//
// Run: build-bench/bench/sync_bench [--items=N] [--local-items=M]
// (N items synced with the server, 500 unless given; M items for finding changes, 10,000)
#include "bench/BenchFiles.h"
#include "common/DateText.h"
#include "exchange/CalendarExport.h"
#include "store/Connection.h"
#include "sync/CalDavClient.h"
#include "sync/SyncSession.h"
#include "syncstate/DiaryResources.h"
#include "syncstate/LocalChanges.h"
#include "syncstate/SyncState.h"
#include "tests/support/RadicaleServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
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

// Radicale checks every new item's UID against each item of the calendar, so a first sync into it
// grows with the square of the items: 500 keep the benchmark within minutes.
int g_items = 500;
// Finding the diary's changes needs no server: it is measured on the whole diary.
int g_localItems = 10000;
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

// A copy of a diary whose account names that calendar, as a first sync finds it.
void diaryFor(const QString& path, const QUrl& calendar, const QString& from = g_template)
{
    removeDatabase(path);
    if (!QFile::copy(from, path)) {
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

// A diary of that many items, a fifth of them days with a note and a category from 2021 on, the
// rest appointments spread over the years around them (10,000: 2,000 days, 8,000 appointments),
// with an account; returns its resources.
QList<qm::syncstate::DiaryResource> makeDiary(const QString& path, int items)
{
    createProgramFile(path);
    const int days = items / 5;
    const int appointments = items - days;
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db), db);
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

    auto connection = qm::store::Connection::open(path, {});
    qm::syncstate::SyncState state(*connection);
    qm::syncstate::SyncAccount synced;
    synced.serverUrl = g_server->rootUrl().toString();
    synced.userName = g_server->user();
    connection->write([&] { state.setAccount(synced); });

    qm::syncstate::ResourceOptions options;
    options.localZone = QTimeZone::utc();
    QList<qm::syncstate::DiaryResource> resources = qm::syncstate::diaryResources(path, options);
    if (resources.size() != items) {
        std::fprintf(stderr, "the diary gives %d resources, not %d\n", int(resources.size()),
                     items);
        std::exit(1);
    }
    return resources;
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

void Sync_FindLocalChanges(benchmark::State& state)
{
    // A diary whose every item is recorded as sent with the hash it has now.
    const QString whole = inFolder(u"whole.mdb"_s);
    const QList<qm::syncstate::DiaryResource> resources = makeDiary(whole, g_localItems);
    const QString diary = inFolder(u"in-step.mdb"_s);
    diaryFor(diary, g_server->homeUrl().resolved(QUrl(u"in-step/"_s)), whole);
    {
        auto connection = qm::store::Connection::open(diary, {});
        qm::syncstate::SyncState sync(*connection);
        connection->write([&] {
            int n = 0;
            for (const qm::syncstate::DiaryResource& resource : resources)
                sync.markSent({resource.uid, resource.kind, u"/ann/in-step/%1.ics"_s.arg(++n),
                               u"\"%1\""_s.arg(n), resource.hash});
        });
    }
    qm::syncstate::ResourceOptions options;
    options.localZone = QTimeZone::utc();
    qm::exchange::ExportOptions exportOptions;
    exportOptions.localZone = QTimeZone::utc();
    const QString exported = inFolder(u"in-step.ics"_s);
    Alternation a;
    a.work = [&] {
        if (!qm::syncstate::findLocalChanges(diary, options).isEmpty())
            state.SkipWithError("the diary is not in step with its state");
    };
    // The floor: the same items written out by a plain export, each item's text without its
    // stamp hashed and compared with the hash recorded for its UID in a plain table (filled by a
    // first untimed round), so that it too finds every item in step.
    const QString floorState = inFolder(u"floor-state.db"_s);
    QFile::remove(floorState);
    sqlite3* db = nullptr;
    qm::bench::check(sqlite3_open(QFile::encodeName(floorState).constData(), &db), db);
    qm::bench::exec(db, "CREATE TABLE Hashes (uid TEXT PRIMARY KEY NOT NULL, hash TEXT NOT NULL)");
    sqlite3_stmt* record = nullptr;
    qm::bench::check(
        sqlite3_prepare_v2(db, "INSERT INTO Hashes VALUES (?1, ?2)", -1, &record, nullptr), db);
    sqlite3_stmt* recorded = nullptr;
    qm::bench::check(
        sqlite3_prepare_v2(db, "SELECT hash FROM Hashes WHERE uid = ?1", -1, &recorded, nullptr),
        db);
    const auto changedItems = [&](bool recordThem) {
        if (!qm::exchange::exportCalendar(diary, exported, std::nullopt, exportOptions).ok)
            state.SkipWithError("the export failed");
        QFile file(exported);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("the export cannot be read");
        int changed = 0;
        int depth = 0;
        QByteArray item;
        QByteArray uid;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine();
            if (line.startsWith("BEGIN:") && !line.startsWith("BEGIN:VCALENDAR"))
                ++depth;
            if (depth == 0)
                continue;
            if (depth == 1 && line.startsWith("UID:"))
                uid = line.mid(4).trimmed();
            if (!line.startsWith("DTSTAMP"))
                item += line;
            if (line.startsWith("END:") && --depth == 0) {
                const QByteArray hash =
                    QCryptographicHash::hash(item, QCryptographicHash::Sha256).toHex();
                sqlite3_stmt* statement = recordThem ? record : recorded;
                sqlite3_bind_text(statement, 1, uid.constData(), int(uid.size()), SQLITE_TRANSIENT);
                if (recordThem) {
                    sqlite3_bind_text(record, 2, hash.constData(), int(hash.size()),
                                      SQLITE_TRANSIENT);
                    sqlite3_step(record);
                } else if (sqlite3_step(recorded) != SQLITE_ROW ||
                           hash !=
                               reinterpret_cast<const char*>(sqlite3_column_text(recorded, 0))) {
                    ++changed;
                }
                sqlite3_reset(statement);
                item.clear();
                uid.clear();
            }
        }
        return changed;
    };
    qm::bench::exec(db, "BEGIN");
    changedItems(true);
    qm::bench::exec(db, "COMMIT");
    a.floor = [&] {
        if (changedItems(false) != 0)
            state.SkipWithError("the floor finds items out of step");
    };
    alternate(state, "sync: find the diary's changes", a);
    sqlite3_finalize(record);
    sqlite3_finalize(recorded);
    sqlite3_close(db);
    state.counters["items"] = double(resources.size());
}

BENCHMARK(Sync_FirstOfWholeDiary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Sync_OneChangedAppointment)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Sync_FindLocalChanges)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const bool items = std::strncmp(argv[i], "--items=", 8) == 0;
        const bool localItems = std::strncmp(argv[i], "--local-items=", 14) == 0;
        if (items || localItems) {
            (items ? g_items : g_localItems) = std::max(100, std::atoi(argv[i] + (items ? 8 : 14)));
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
    std::printf("A diary of %d items, synced with radicale on 127.0.0.1:%d; its changes found in "
                "one of %d ...\n",
                g_items, server.port(), g_localItems);
    std::fflush(stdout);
    g_resources = makeDiary(g_template, g_items);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printFigures();
    if (g_peakMb > 0)
        std::printf("peak resident size after the first whole sync: %.0f MB\n", g_peakMb);
    return 0;
}
