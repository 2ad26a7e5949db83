// SPDX-License-Identifier: GPL-3.0-or-later
// Full-text search over the shared diary (bench/BenchFiles.h: a note on every day from 1990 to
// 2100 and 500,040 appointments; QM_BENCH_SCALE=4 for a quarter of it). Each figure is a median
// in milliseconds beside the median of its floor, program and floor taking turns. The floors do
// the same full-text work in plain SQLite: an FTS5 table with the same tokenizer holding the
// same texts under the same row numbers (the order the results are shown in), each
// appointment's key beside its text, in the same kind of database as the program's index.
//   search <words>  - DiaryIndex::search on the warm index (the reading of the typed text, the
//                     engine's newest 200 hits with their snippets); the floor runs the same
//                     MATCH text with the same order, limit and snippet on the plain table and
//                     reads every row it returns. Both are checked to give the same hits.
//   panel           - a search through the search panel: Enter in its field, the list filled
//                     and painted; the floor is the floor's query, a plain list filled with the
//                     same rows and painted by the same item painter (the same pixels).
//   build           - the index built from the file on its worker thread until it is ready; the
//                     floor reads the same rows and loads them into the plain table in one
//                     transaction, merged at the end as the program merges its index.
//                     cpu_s is the processor time the build took (the waiting thread takes none);
//                     index_heap_mb the memory SQLite holds for the index once built, rss_added_mb
//                     what the index added to the process's resident memory.
//
// Run: build-bench/bench/search_bench
#include "bench/BenchFiles.h"
#include "calendar/SearchPanel.h"
#include "calendar/SearchResultDelegate.h"
#include "common/DateText.h"
#include "search/DiaryIndex.h"
#include "search/MarkedText.h"
#include "search/SearchQuery.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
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

QString g_path;
std::unique_ptr<qm::search::DiaryIndex> g_index;

// The row numbers of the program's index: the day in the upper bits; within it the note first,
// then the appointments, later begin times lower.
constexpr qint64 kNoteSlot = 0xFFFFFFFF;
constexpr qint64 kPerSlot = 0x10000;

qint64 dayBase(const QString& day)
{
    return qm::datetext::firstDay().daysTo(*qm::datetext::parseDay(day)) << 32;
}

qint64 beginSlot(const QString& begin)
{
    const QTime time = *qm::datetext::parseTime(begin);
    return 24 * 60 - (time.hour() * 60 + time.minute());
}

// An appointment's begin time from its row number, "HH:mm".
QString beginText(qint64 rowid)
{
    const int minute = int(24 * 60 - (rowid & kNoteSlot) / kPerSlot);
    return qm::datetext::timeText(QTime(minute / 60, minute % 60));
}

using Delegate = qm::calendar::SearchResultDelegate;

// The plain FTS5 table the floors work on, in the same kind of database as the program's index.
class PlainIndex
{
public:
    PlainIndex()
    {
        check(sqlite3_open_v2("", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              m_db);
        exec(m_db, "PRAGMA page_size = 16384");
        exec(m_db, "PRAGMA cache_size = -16384");
        exec(m_db, "CREATE VIRTUAL TABLE texts USING fts5(body, key UNINDEXED,"
                   " tokenize = 'unicode61 remove_diacritics 2', columnsize = 0)");
    }
    ~PlainIndex()
    {
        sqlite3_finalize(m_find);
        sqlite3_close(m_db);
    }
    PlainIndex(const PlainIndex&) = delete;
    PlainIndex& operator=(const PlainIndex&) = delete;

    // Every note and appointment of the file, loaded in one transaction and merged.
    void load(const QString& path)
    {
        sqlite3* file = nullptr;
        check(sqlite3_open_v2(QFile::encodeName(path).constData(), &file, SQLITE_OPEN_READONLY,
                              nullptr),
              file);
        exec(m_db, "INSERT INTO texts (texts, rank) VALUES ('automerge', 0)");
        exec(m_db, "BEGIN");
        sqlite3_stmt* insert = nullptr;
        check(sqlite3_prepare_v2(m_db, "INSERT INTO texts (rowid, body, key) VALUES (?1, ?2, ?3)",
                                 -1, &insert, nullptr),
              m_db);
        sqlite3_stmt* read = nullptr;
        check(sqlite3_prepare_v2(file, "SELECT Date, Notes FROM Master ORDER BY rowid", -1, &read,
                                 nullptr),
              file);
        while (sqlite3_step(read) == SQLITE_ROW) {
            sqlite3_bind_int64(insert, 1, dayBase(qm::bench::columnText(read, 0)) + kNoteSlot);
            sqlite3_bind_value(insert, 2, sqlite3_column_value(read, 1));
            check(sqlite3_step(insert), m_db);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(read);
        check(sqlite3_prepare_v2(file,
                                 "SELECT Date, BeginTime, Desc, TagVariant FROM Appoint"
                                 " ORDER BY rowid",
                                 -1, &read, nullptr),
              file);
        QHash<qint64, qint64> nextInSlot;
        while (sqlite3_step(read) == SQLITE_ROW) {
            const qint64 first = dayBase(qm::bench::columnText(read, 0)) +
                                 beginSlot(qm::bench::columnText(read, 1)) * kPerSlot;
            qint64& next = nextInSlot[first];
            sqlite3_bind_int64(insert, 1, first + next++);
            sqlite3_bind_value(insert, 2, sqlite3_column_value(read, 2));
            sqlite3_bind_value(insert, 3, sqlite3_column_value(read, 3));
            check(sqlite3_step(insert), m_db);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(read);
        sqlite3_finalize(insert);
        sqlite3_close(file);
        exec(m_db, "COMMIT");
        exec(m_db, "INSERT INTO texts (texts) VALUES ('optimize')");
    }

    struct Row {
        qint64 rowid;
        QString key;
        QString snippet;
    };
    // The newest hits of a MATCH text, one more than limit to tell whether there are more.
    std::vector<Row> find(const QString& match, int limit)
    {
        if (!m_find)
            check(sqlite3_prepare_v2(m_db,
                                     "SELECT rowid, key,"
                                     " snippet(texts, 0, char(1), char(2), '\xE2\x80\xA6', 20)"
                                     " FROM texts WHERE texts MATCH ?1"
                                     " ORDER BY rowid DESC LIMIT ?2",
                                     -1, &m_find, nullptr),
                  m_db);
        bindText(m_find, 1, match);
        sqlite3_bind_int64(m_find, 2, limit + 1);
        std::vector<Row> rows;
        while (sqlite3_step(m_find) == SQLITE_ROW)
            rows.push_back({sqlite3_column_int64(m_find, 0), qm::bench::columnText(m_find, 1),
                            qm::bench::columnText(m_find, 2)});
        sqlite3_reset(m_find);
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_find = nullptr;
};

std::unique_ptr<PlainIndex> g_plain;

PlainIndex& plainIndex()
{
    if (!g_plain) {
        g_plain = std::make_unique<PlainIndex>();
        g_plain->load(g_path);
    }
    return *g_plain;
}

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

// The process's resident memory now, in megabytes.
double residentMb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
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

// Stops the run when the program and the floor do not find the same hits in the same order
// with the same snippets.
void checkSameHits(const qm::search::SearchResult& result, const std::vector<PlainIndex::Row>& rows,
                   const QString& typed)
{
    bool same = result.hits.size() == std::min<qsizetype>(qsizetype(rows.size()), 200) &&
                result.hasMore == (rows.size() > 200);
    for (qsizetype i = 0; same && i < result.hits.size(); ++i)
        same = result.hits[i].snippet == qm::search::MarkedText::fromMarkers(rows[i].snippet) &&
               (result.hits[i].key.isEmpty() || result.hits[i].key == rows[i].key);
    if (!same) {
        std::fprintf(stderr, "The floor's hits for %s differ from the program's.\n",
                     qPrintable(typed));
        std::exit(1);
    }
}

void BM_Search(benchmark::State& state, const QString& typed)
{
    qm::search::DiaryIndex& index = warmIndex();
    PlainIndex& plain = plainIndex();
    const QString match = qm::search::SearchQuery::parse(typed).matchExpression();
    checkSameHits(index.search(typed), plain.find(match, 200), typed);
    qsizetype hits = 0;
    qm::bench::alternate(state, "BM_Search/" + typed.toStdString(),
                         {.work = [&] { hits = index.search(typed).hits.size(); },
                          .floor =
                              [&] {
                                  benchmark::DoNotOptimize(plain.find(match, 200));
                              }});
    state.counters["hits"] = double(hits);
}

void BM_PanelSearch(benchmark::State& state, const QString& typed)
{
    qm::search::DiaryIndex& index = warmIndex();
    PlainIndex& plain = plainIndex();
    const QString match = qm::search::SearchQuery::parse(typed).matchExpression();
    // The field lives in the window's menu bar; here it stands alone beside the panel.
    QLineEdit searchField;
    qm::calendar::SearchPanel panel(index, searchField);
    panel.resize(420, 600);
    panel.show();
    searchField.show();
    auto* list = panel.findChild<QListWidget*>(u"lstSearchResults"_s);
    searchField.setText(typed);
    // The floor's list: the same rows' headings and marked texts in a plain list, drawn by the
    // same painter so that it shows the same pixels.
    QListWidget plainList;
    plainList.setItemDelegate(new Delegate(&plainList));
    plainList.setUniformItemSizes(true);
    plainList.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    benchmark::DoNotOptimize(panel.grab());
    plainList.resize(list->size());
    plainList.show();
    qm::bench::alternate(
        state, "BM_PanelSearch/" + typed.toStdString(),
        {.work =
             [&] {
                 QTest::keyClick(&searchField, Qt::Key_Return);
                 benchmark::DoNotOptimize(panel.grab());
                 searchField.setFocus();
             },
         .floor =
             [&] {
                 plainList.clear();
                 std::vector<PlainIndex::Row> rows = plain.find(match, 200);
                 rows.resize(std::min<std::size_t>(rows.size(), 200));
                 for (const PlainIndex::Row& row : rows) {
                     const QDate day = qm::datetext::firstDay().addDays(row.rowid >> 32);
                     const qm::search::MarkedText snippet =
                         qm::search::MarkedText::fromMarkers(row.snippet);
                     const QString heading =
                         qm::datetext::longDate(day) + u" \u00B7 "_s +
                         ((row.rowid & kNoteSlot) == kNoteSlot ? u"Note"_s : beginText(row.rowid));
                     auto* item = new QListWidgetItem(&plainList);
                     item->setData(Qt::DisplayRole, heading + u": "_s + snippet.text());
                     item->setData(Delegate::kHeadingRole, heading);
                     item->setData(Delegate::kSnippetRole, QVariant::fromValue(snippet));
                 }
                 plainList.setCurrentRow(0);
                 benchmark::DoNotOptimize(plainList.grab());
             }});
    state.counters["rows"] = list->count();
}

void BM_BuildIndex(benchmark::State& state)
{
    std::unique_ptr<qm::search::DiaryIndex> index;
    std::unique_ptr<PlainIndex> plain;
    std::vector<double> cpuS;
    double heapMb = 0;
    double rssAddedMb = 0;
    qint64 heapBefore = 0;
    double rssBefore = 0;
    qm::bench::alternate(state, __func__,
                         {.work =
                              [&] {
                                  const double cpuBefore = processSeconds();
                                  index = std::make_unique<qm::search::DiaryIndex>(g_path);
                                  index->ensureBuilt();
                                  waitUntilBuilt(*index);
                                  cpuS.push_back(processSeconds() - cpuBefore);
                              },
                          .floor =
                              [&] {
                                  plain = std::make_unique<PlainIndex>();
                                  plain->load(g_path);
                              },
                          .prepareWork =
                              [&] {
                                  plain.reset();
                                  heapBefore = sqlite3_memory_used();
                                  rssBefore = residentMb();
                              },
                          .prepareFloor =
                              [&] {
                                  heapMb =
                                      double(sqlite3_memory_used() - heapBefore) / (1024 * 1024);
                                  rssAddedMb = residentMb() - rssBefore;
                                  index.reset();
                              }});
    plain.reset();
    state.counters["cpu_s"] = median(cpuS);
    state.counters["index_heap_mb"] = heapMb;
    state.counters["rss_added_mb"] = rssAddedMb;
    std::printf("index: %.1f MB of SQLite's heap, %.1f MB more resident memory\n", heapMb,
                rssAddedMb);
}

} // namespace

// First, while the process holds nothing else, so that the memory it adds shows.
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond)->Iterations(3);
// Words of the shared diary: "dentist" is in about half the notes, "appointment" in every
// appointment's text, "123457" (an appointment's number) in one.
BENCHMARK_CAPTURE(BM_Search, rare_word, u"123457"_s)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_CAPTURE(BM_Search, note_word, u"dentist"_s)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_Search, common_word, u"appointment"_s)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_Search, two_letters, u"ap"_s)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_CAPTURE(BM_Search, two_words, u"plumber thursday"_s)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_Search, phrase, u"\"walk along the river\""_s)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_Search, without_accents, u"reunion equipe"_s)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_PanelSearch, dentist, u"dentist"_s)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir(qEnvironmentVariable("QM_BENCH_DIR", QDir::tempPath()) + u"/search-XXXXXX"_s);
    g_path = dir.filePath(u"bench.mdb"_s);
    qm::bench::makeDiary(g_path);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    qm::bench::printFigures();
    benchmark::Shutdown();
    g_index.reset();
    g_plain.reset();
    return 0;
}
