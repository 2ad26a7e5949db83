// SPDX-License-Identifier: GPL-3.0-or-later
// Full-text search over a whole diary: one note of a few hundred characters for every day from
// 1990 to 2100 (40,542 Master rows; some of several lines, some with letters beyond ASCII) and
// 500,000 appointments. Each figure is a median in milliseconds beside the median of a floor
// measured in the same run, program and floor taking turns:
//   search <words>  - DiaryIndex::search on the warm index (the reading of the typed text, the
//                     engine's newest 200 hits with their snippets); the floor is a plain SQLite
//                     scan of the same rows for the same words (Notes LIKE and Desc LIKE for each
//                     word over both tables, every matching row read)
//   panel           - "dentist" through the search panel: Enter in its field, the list filled
//                     and painted; same floor
//   build           - the index built from the file on its worker thread until it is ready; the
//                     floor is a plain pass reading every row's date and text of both tables.
//                     cpu_s is the processor time the build took (the waiting thread takes none),
//                     index_mb the memory the index holds once built.
//
// Run: build-bench/bench/search_bench
#include "bench/BenchFiles.h"
#include "calendar/SearchPanel.h"
#include "common/DateText.h"
#include "search/DiaryIndex.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <sys/resource.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

using qm::bench::bindText;
using qm::bench::check;
using qm::bench::exec;
using qm::bench::median;
using qm::bench::msOf;

constexpr int kAppointRows = 500000;

QString g_path;
std::unique_ptr<qm::search::DiaryIndex> g_index;

// Words of a diary, a few with accents or from other scripts. "dentist" is in about one note in
// fifty and one appointment in a hundred; "meeting" is one of the commonest words.
const QStringList kNoteWords = {
    u"the"_s,       u"a"_s,         u"and"_s,          u"to"_s,
    u"of"_s,        u"in"_s,        u"with"_s,         u"for"_s,
    u"on"_s,        u"at"_s,        u"after"_s,        u"before"_s,
    u"morning"_s,   u"afternoon"_s, u"evening"_s,      u"called"_s,
    u"wrote"_s,     u"visited"_s,   u"garden"_s,       u"kitchen"_s,
    u"letter"_s,    u"parcel"_s,    u"station"_s,      u"market"_s,
    u"weather"_s,   u"rain"_s,      u"sunny"_s,        u"cold"_s,
    u"walked"_s,    u"river"_s,     u"children"_s,     u"school"_s,
    u"office"_s,    u"project"_s,   u"budget"_s,       u"report"_s,
    u"meeting"_s,   u"bought"_s,    u"bread"_s,        u"coffee"_s,
    u"caf\u00E9"_s, u"Zo\u00EB"_s,  u"M\u00FCller"_s,  u"na\u00EFve"_s,
    u"S\u00E3o"_s,  u"Paulo"_s,     u"\u65E5\u672C"_s, u"Ann"_s,
    u"Ben"_s,       u"Clara"_s,     u"David"_s,        u"Emma"_s,
    u"brother"_s,   u"sister"_s,    u"mother"_s,       u"father"_s,
    u"doctor"_s,    u"library"_s,   u"books"_s,        u"train"_s,
    u"late"_s,      u"early"_s,     u"tired"_s,        u"happy"_s,
    u"dinner"_s,    u"lunch"_s,     u"birthday"_s,     u"holiday"_s,
    u"tickets"_s,   u"repair"_s,    u"car"_s,          u"bicycle"_s,
};
const QStringList kAppointWords = {
    u"Team"_s,   u"meeting"_s, u"Call"_s,     u"Lunch"_s,     u"with"_s,   u"Ann"_s,
    u"Ben"_s,    u"Clara"_s,   u"Review"_s,   u"budget"_s,    u"Gym"_s,    u"Train"_s,
    u"to"_s,     u"Leeds"_s,   u"Zo\u00EB"_s, u"caf\u00E9"_s, u"Doctor"_s, u"School"_s,
    u"pickup"_s, u"Piano"_s,   u"lesson"_s,   u"Project"_s,   u"sync"_s,   u"Haircut"_s,
};

QString noteOf(QRandomGenerator& random, int i)
{
    const int words = 45 + int(random.bounded(40));
    QString note;
    for (int w = 0; w < words; ++w) {
        if (w > 0)
            note += (i % 3 == 0 && w % 15 == 0) ? u'\n' : u' ';
        note += kNoteWords[int(random.bounded(qsizetype(kNoteWords.size())))];
    }
    if (i % 50 == 7)
        note += u" dentist at three"_s;
    return note + u'.';
}

QString descOf(QRandomGenerator& random, int i)
{
    if (i % 100 == 3)
        return u"Dentist"_s;
    QString desc;
    const int words = 2 + int(random.bounded(4));
    for (int w = 0; w < words; ++w) {
        if (w > 0)
            desc += u' ';
        desc += kAppointWords[int(random.bounded(qsizetype(kAppointWords.size())))];
    }
    return desc.left(50);
}

void buildFile()
{
    qm::bench::createProgramFile(g_path);
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(g_path).constData(), &db), db);
    exec(db, "BEGIN");
    QRandomGenerator random(1996);
    sqlite3_stmt* note = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO Master (Date, Notes) VALUES (?, ?)", -1, &note,
                             nullptr),
          db);
    int i = 0;
    for (QDate d = qm::datetext::firstDay(); d <= qm::datetext::lastDay(); d = d.addDays(1), ++i) {
        bindText(note, 1, qm::datetext::dayText(d));
        bindText(note, 2, noteOf(random, i));
        check(sqlite3_step(note), db);
        sqlite3_reset(note);
    }
    sqlite3_finalize(note);
    sqlite3_stmt* appoint = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO Appoint (Date, BeginTime, EndTime, Desc, TagVariant) "
                             "VALUES (?, ?, ?, ?, ?)",
                             -1, &appoint, nullptr),
          db);
    const qint64 days = qm::datetext::firstDay().daysTo(qm::datetext::lastDay()) + 1;
    const QDateTime firstKey(QDate(2001, 1, 1), QTime(8, 0, 0));
    for (int a = 0; a < kAppointRows; ++a) {
        const QDate day = qm::datetext::firstDay().addDays((qint64(a) * 7919) % days);
        bindText(appoint, 1, qm::datetext::dayText(day));
        bindText(appoint, 2, qm::datetext::timeText(QTime(8 + a % 10, (a % 2) * 30)));
        bindText(appoint, 3, qm::datetext::timeText(QTime(9 + a % 10, 30)));
        bindText(appoint, 4, descOf(random, a));
        bindText(appoint, 5, qm::datetext::dateTimeText(firstKey.addSecs(a)));
        check(sqlite3_step(appoint), db);
        sqlite3_reset(appoint);
    }
    sqlite3_finalize(appoint);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// The plain way to find words without an index: a scan of both tables, every match read.
class PlainScan
{
public:
    // For one to three words, all of which a row must hold.
    explicit PlainScan(QStringList words = {}) : m_words(std::move(words))
    {
        check(sqlite3_open_v2(QFile::encodeName(g_path).constData(), &m_db, SQLITE_OPEN_READONLY,
                              nullptr),
              m_db);
        if (m_words.isEmpty())
            return;
        static const char* const kNotes[] = {
            "SELECT Date, Notes FROM Master WHERE Notes LIKE ?1",
            "SELECT Date, Notes FROM Master WHERE Notes LIKE ?1 AND Notes LIKE ?2",
            "SELECT Date, Notes FROM Master WHERE Notes LIKE ?1 AND Notes LIKE ?2"
            " AND Notes LIKE ?3"};
        static const char* const kAppoint[] = {
            "SELECT Date, BeginTime, Desc, TagVariant FROM Appoint WHERE Desc LIKE ?1",
            "SELECT Date, BeginTime, Desc, TagVariant FROM Appoint WHERE Desc LIKE ?1"
            " AND Desc LIKE ?2",
            "SELECT Date, BeginTime, Desc, TagVariant FROM Appoint WHERE Desc LIKE ?1"
            " AND Desc LIKE ?2 AND Desc LIKE ?3"};
        const int n = int(m_words.size()) - 1;
        check(sqlite3_prepare_v2(m_db, kNotes[n], -1, &m_notes, nullptr), m_db);
        check(sqlite3_prepare_v2(m_db, kAppoint[n], -1, &m_appoint, nullptr), m_db);
    }
    ~PlainScan()
    {
        sqlite3_finalize(m_notes);
        sqlite3_finalize(m_appoint);
        sqlite3_close(m_db);
    }
    qint64 find()
    {
        qint64 found = 0;
        for (sqlite3_stmt* stmt : {m_notes, m_appoint}) {
            for (int w = 0; w < m_words.size(); ++w)
                bindText(stmt, w + 1, u'%' + m_words[w] + u'%');
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                    benchmark::DoNotOptimize(qm::bench::columnText(stmt, c));
                ++found;
            }
            sqlite3_reset(stmt);
        }
        return found;
    }
    // Every row's date and text, as the build reads them.
    qint64 readAll()
    {
        qint64 bytes = 0;
        for (const char* sql : {"SELECT rowid, Date, Notes FROM Master",
                                "SELECT rowid, Date, Desc, BeginTime, TagVariant FROM Appoint"}) {
            sqlite3_stmt* stmt = nullptr;
            check(sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr), m_db);
            while (sqlite3_step(stmt) == SQLITE_ROW)
                for (int c = 1; c < sqlite3_column_count(stmt); ++c)
                    bytes += qm::bench::columnText(stmt, c).size();
            sqlite3_finalize(stmt);
        }
        return bytes;
    }

private:
    QStringList m_words;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_notes = nullptr;
    sqlite3_stmt* m_appoint = nullptr;
};

// The processor time of the whole program so far, in seconds.
double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + t.tv_usec / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void waitUntilBuilt(qm::search::DiaryIndex& index)
{
    QEventLoop loop;
    QObject::connect(&index, &qm::search::DiaryIndex::ready, &loop, &QEventLoop::quit);
    QObject::connect(&index, &qm::search::DiaryIndex::buildFailed, &loop, &QEventLoop::quit);
    if (index.isBuilding())
        loop.exec();
    if (index.state() != qm::search::DiaryIndex::State::Ready) {
        std::fprintf(stderr, "The index was not built: %s\n", qPrintable(index.failureText()));
        std::exit(1);
    }
}

qm::search::DiaryIndex& warmIndex()
{
    if (!g_index) {
        g_index = std::make_unique<qm::search::DiaryIndex>(g_path);
        g_index->ensureBuilt();
        waitUntilBuilt(*g_index);
    }
    return *g_index;
}

// typed as the user types it; words as the plain scan looks for them.
void BM_Search(benchmark::State& state, const QString& typed, const QStringList& words)
{
    qm::search::DiaryIndex& index = warmIndex();
    PlainScan plain(words);
    qsizetype hits = 0;
    qm::bench::alternate(state, "BM_Search/" + typed.toStdString(),
                         {.work = [&] { hits = index.search(typed).hits.size(); },
                          .floor =
                              [&] {
                                  benchmark::DoNotOptimize(plain.find());
                              }});
    state.counters["hits"] = double(hits);
    state.counters["plain_rows"] = double(plain.find());
}

void BM_PanelSearch(benchmark::State& state)
{
    qm::search::DiaryIndex& index = warmIndex();
    // The field lives in the window's menu bar; here it stands alone beside the panel.
    QLineEdit searchField;
    qm::calendar::SearchPanel panel(index, searchField);
    panel.resize(420, 600);
    panel.show();
    searchField.show();
    QLineEdit* field = &searchField;
    auto* list = panel.findChild<QListWidget*>(u"lstSearchResults"_s);
    field->setText(u"dentist"_s);
    PlainScan plain({u"dentist"_s});
    qm::bench::alternate(state, __func__,
                         {.work =
                              [&] {
                                  QTest::keyClick(field, Qt::Key_Return);
                                  benchmark::DoNotOptimize(panel.grab());
                                  field->setFocus();
                              },
                          .floor =
                              [&] {
                                  benchmark::DoNotOptimize(plain.find());
                              }});
    state.counters["rows"] = list->count();
}

void BM_BuildIndex(benchmark::State& state)
{
    PlainScan plain;
    std::vector<double> workMs;
    std::vector<double> floorMs;
    std::vector<double> cpuS;
    double indexMb = 0;
    for (auto _ : state) {
        const qint64 before = sqlite3_memory_used();
        const double cpuBefore = processSeconds();
        auto index = std::make_unique<qm::search::DiaryIndex>(g_path);
        workMs.push_back(msOf([&] {
            index->ensureBuilt();
            waitUntilBuilt(*index);
        }));
        cpuS.push_back(processSeconds() - cpuBefore);
        indexMb = double(sqlite3_memory_used() - before) / (1024 * 1024);
        state.PauseTiming();
        index.reset();
        floorMs.push_back(msOf([&] { benchmark::DoNotOptimize(plain.readAll()); }));
        state.ResumeTiming();
    }
    state.counters["median_ms"] = median(workMs);
    state.counters["floor_ms"] = median(floorMs);
    state.counters["ratio_to_floor"] = median(workMs) / median(floorMs);
    state.counters["cpu_s"] = median(cpuS);
    state.counters["index_mb"] = indexMb;
}

} // namespace

BENCHMARK_CAPTURE(BM_Search, rare_word, u"dentist"_s, {u"dentist"_s})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_Search, common_word, u"meeting"_s, {u"meeting"_s})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_Search, two_letters, u"me"_s, {u"me"_s})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_Search, two_common_words, u"team meeting"_s, {u"team"_s, u"meeting"_s})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_Search, phrase, u"\"lunch with ann\""_s, {u"lunch with ann"_s})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_Search, without_accents, u"zoe cafe"_s, {u"zo\u00EB"_s, u"caf\u00E9"_s})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK(BM_PanelSearch)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir(qEnvironmentVariable("QM_BENCH_DIR", QDir::tempPath()) + u"/search-XXXXXX"_s);
    g_path = dir.filePath(u"bench.mdb"_s);
    buildFile();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    qm::bench::printFigures();
    benchmark::Shutdown();
    g_index.reset();
    return 0;
}
