// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar window on the diary of the benchmarks (a note and a category on every day from
// 1990 to 2100, 500,040 appointments). Each step a user takes is timed with the window's paint
// included, by turns with its floor, the least work that does the same job:
//   open to the painted window   - a plain pass reading every row's Date and StyleSet, the marks
//                                  of the shown years and the lines of the shown weeks in plain
//                                  SQLite, and one paint of the same window
//   open after another program changed a day - the same, after PRAGMA quick_check: the file is
//                                  read whole once before it is written again
//   activate, table unchanged    - the paint alone
//   activate after a note, after "Mark As" on 31 days - the paint alone: the window painted its
//                                  own change when it wrote it
//   activate after another program changed a day - the plain pass and the paint
//   select a day (in another month and year) - a plain look-up of the day's row, its note put
//                                  into a plain text box, one option button set, the marks of a
//                                  newly shown year and the shown weeks' lines read, and the paint
//   switch tab                   - the paint
//   "Mark As" on 31 days         - the same 31 updates in one plain transaction, and the paint
//   store a note with Enter      - the same update in one plain transaction, and the paint
//   read the marks of the shown year (what a view showing a new year, and the activation after
//   another program's change, add) - the same two bounded look-ups in plain SQLite (each day's
//   rows with the type and size of the note, the count of each day's appointments), and the
//   paint
//   count the days of the shown year (each category and the days with notes, put into the status
//   line) - a plain loop over the same days looking each up in plain hashes of the same days'
//   categories and notes, and the same numbers put into the same label
//
// Run: build-bench/bench/calendar_bench
#include "bench/BenchFiles.h"
#include "calendar/DayCategories.h"
#include "calendar/DayCounts.h"
#include "calendar/DayMarks.h"
#include "calendar/MarkAsGroup.h"
#include "calendar/NotesEditor.h"
#include "calendar/frmCalendar.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/Category.h"
#include "common/CurrentDatabase.h"
#include "common/DateText.h"
#include "common/Forms.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;
using qm::calendar::frmCalendar;

namespace
{

using qm::bench::alternate;
using qm::bench::Alternation;
using qm::bench::bindText;
using qm::bench::check;
using qm::bench::exec;
using qm::bench::kStyles;

QString g_path;

// Another program on the same file, and the plain statements of the floors.
struct Plain {
    sqlite3* db = nullptr;
    sqlite3_stmt* pass = nullptr;
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* setStyle = nullptr;
    sqlite3_stmt* setNote = nullptr;

    Plain()
    {
        check(sqlite3_open(QFile::encodeName(g_path).constData(), &db), db);
        sqlite3_busy_timeout(db, 2000);
        prepare("SELECT Date, StyleSet FROM Master ORDER BY rowid", &pass);
        prepare("SELECT rowid, Notes, StyleSet FROM Master WHERE Date = ? ORDER BY rowid LIMIT 1",
                &find);
        prepare("UPDATE Master SET StyleSet = ? WHERE Date = ?", &setStyle);
        prepare("UPDATE Master SET Notes = ? WHERE Date = ?", &setNote);
    }
    ~Plain()
    {
        for (sqlite3_stmt* stmt : {pass, find, setStyle, setNote})
            sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    void prepare(const char* sql, sqlite3_stmt** stmt)
    {
        check(sqlite3_prepare_v2(db, sql, -1, stmt, nullptr), db);
    }
    // Every row's day and category, each day's text read as the pass reads it.
    void readPass()
    {
        qsizetype bytes = 0;
        while (sqlite3_step(pass) == SQLITE_ROW) {
            bytes += QDate::fromString(qm::bench::columnText(pass, 0), Qt::ISODate).day();
            bytes += sqlite3_column_bytes(pass, 1);
        }
        sqlite3_reset(pass);
        benchmark::DoNotOptimize(bytes);
    }
    void style(QDate day, const char* style)
    {
        sqlite3_bind_text(setStyle, 1, style, -1, SQLITE_STATIC);
        bindText(setStyle, 2, qm::datetext::dayText(day));
        check(sqlite3_step(setStyle), db);
        sqlite3_reset(setStyle);
    }
};

class MainStandIn : public qm::Form
{
};

void paint(QWidget* w)
{
    benchmark::DoNotOptimize(w->grab());
}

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
    paint(w);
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

// Days of January 2026 chosen with Ctrl held.
void selectMonth(frmCalendar* w)
{
    w->Image2_Click(1);
    w->SSMonth1->setCurrentDate(u"2026-01-31"_s);
    w->SSMonth1->SelectedDays().RemoveAll();
    for (int d = 1; d <= 31; ++d)
        w->SSMonth1->SelectedDays().toggle(QDate(2026, 1, d));
    w->MarkEnabled = frmCalendar::kTrue;
}

void markMonth(frmCalendar* w, int n)
{
    selectMonth(w);
    w->categories().Option3D1_Click(1 + n % 4);
}

// Types at the end of the note of day n and stores it with Enter.
void storeNote(frmCalendar* w, int n)
{
    w->SSMonth1->setCurrentDate(qm::datetext::dayText(qm::bench::someDay(n)));
    w->Text1->moveCursor(QTextCursor::End);
    w->Text1->insertPlainText(u" +%1"_s.arg(n));
    QTest::keyClick(w->Text1, Qt::Key_Return);
}

// One year's marks through plain SQLite, as the window reads them.
struct PlainMarks {
    sqlite3* db;
    sqlite3_stmt* notes = nullptr;
    sqlite3_stmt* counts = nullptr;

    explicit PlainMarks(sqlite3* database) : db(database)
    {
        check(sqlite3_prepare_v2(db,
                                 "SELECT Date, rowid, typeof(Notes) FROM Master WHERE Date >= ?1 "
                                 "AND Date <= ?2",
                                 -1, &notes, nullptr),
              db);
        check(sqlite3_prepare_v2(db,
                                 "SELECT Date, count(*) FROM Appoint WHERE Date >= ?1 AND Date <= "
                                 "?2 GROUP BY Date",
                                 -1, &counts, nullptr),
              db);
    }
    ~PlainMarks()
    {
        sqlite3_finalize(notes);
        sqlite3_finalize(counts);
    }
    void readYear(int year)
    {
        const QString from = u"%1-01-01"_s.arg(year);
        const QString to = u"%1-12-31"_s.arg(year);
        QHash<qint64, std::pair<bool, int>> marks;
        bindText(notes, 1, from);
        bindText(notes, 2, to);
        sqlite3_blob* blob = nullptr;
        while (sqlite3_step(notes) == SQLITE_ROW) {
            const qint64 rowid = sqlite3_column_int64(notes, 1);
            const char* type = reinterpret_cast<const char*>(sqlite3_column_text(notes, 2));
            int size = -1;
            if (std::strcmp(type, "text") == 0 || std::strcmp(type, "blob") == 0) {
                if (blob)
                    check(sqlite3_blob_reopen(blob, rowid), db);
                else
                    check(sqlite3_blob_open(db, "main", "Master", "Notes", rowid, 0, &blob), db);
                size = sqlite3_blob_bytes(blob);
            }
            const QDate day = QDate::fromString(qm::bench::columnText(notes, 0), Qt::ISODate);
            marks[day.toJulianDay()].first = size > 0;
        }
        sqlite3_blob_close(blob);
        sqlite3_reset(notes);
        bindText(counts, 1, from);
        bindText(counts, 2, to);
        while (sqlite3_step(counts) == SQLITE_ROW) {
            const QDate day = QDate::fromString(qm::bench::columnText(counts, 0), Qt::ISODate);
            marks[day.toJulianDay()].second = sqlite3_column_int(counts, 1);
        }
        sqlite3_reset(counts);
        benchmark::DoNotOptimize(marks);
    }
};

// The lines the month view writes into the cells of the weeks it shows, through plain SQLite as
// the window reads them: each day's first note line, and its appointments by begin time.
struct PlainLines {
    sqlite3* db;
    sqlite3_stmt* notes = nullptr;
    sqlite3_stmt* appointments = nullptr;

    explicit PlainLines(sqlite3* database) : db(database)
    {
        check(sqlite3_prepare_v2(db,
                                 "SELECT Date, substr(Notes, 1, 200) FROM Master WHERE Date >= ?1 "
                                 "AND Date <= ?2 ORDER BY Date, rowid",
                                 -1, &notes, nullptr),
              db);
        check(sqlite3_prepare_v2(db,
                                 "SELECT Date, substr(BeginTime, 1, 200), substr(Desc, 1, 200) "
                                 "FROM Appoint WHERE Date >= ?1 AND Date <= ?2 ORDER BY Date, "
                                 "rowid",
                                 -1, &appointments, nullptr),
              db);
    }
    ~PlainLines()
    {
        sqlite3_finalize(notes);
        sqlite3_finalize(appointments);
    }
    void read(QDate first, QDate last)
    {
        const QString from = qm::datetext::dayText(first);
        const QString to = qm::datetext::dayText(last);
        QHash<qint64, QStringList> lines;
        bindText(notes, 1, from);
        bindText(notes, 2, to);
        while (sqlite3_step(notes) == SQLITE_ROW) {
            const QDate day = QDate::fromString(qm::bench::columnText(notes, 0), Qt::ISODate);
            QStringList& dayLines = lines[day.toJulianDay()];
            if (dayLines.isEmpty())
                dayLines.append(qm::bench::columnText(notes, 1).section(u'\n', 0, 0).trimmed());
        }
        sqlite3_reset(notes);
        bindText(appointments, 1, from);
        bindText(appointments, 2, to);
        QHash<qint64, QList<std::pair<QTime, QString>>> byDay;
        while (sqlite3_step(appointments) == SQLITE_ROW) {
            const QDate day =
                QDate::fromString(qm::bench::columnText(appointments, 0), Qt::ISODate);
            byDay[day.toJulianDay()].append(
                {QTime::fromString(qm::bench::columnText(appointments, 1), u"HH:mm"_s),
                 qm::bench::columnText(appointments, 2)});
        }
        sqlite3_reset(appointments);
        for (auto it = byDay.begin(); it != byDay.end(); ++it) {
            std::stable_sort(it->begin(), it->end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [begin, text] : it->first(qMin(it->size(), 6)))
                lines[it.key()].append(begin.toString(u"HH:mm"_s) + u' ' + text);
        }
        benchmark::DoNotOptimize(lines);
    }
};

// What the coloured first paint of an opened window needs, read in plain SQLite (every day's
// category, the marks of the shown years, the lines of the shown weeks), and that window painted.
void readAndPaint(Plain& plain, PlainMarks& marks, PlainLines& lines, frmCalendar* shown)
{
    plain.readPass();
    const QDate first = shown->SSMonth1->firstShown();
    const QDate last = shown->SSMonth1->lastShown();
    const QSet<int> years{first.year(), last.year(), shown->SSYear1->currentDay().year()};
    for (int year : years)
        marks.readYear(year);
    lines.read(first, last);
    paint(shown);
}

void BM_OpenToPaintedWindow(benchmark::State& state)
{
    // The floor reads what the coloured first paint shows (every day's category, the marks of the
    // shown years, the lines of the shown weeks) and paints the window the round opened, before
    // the next round closes it.
    Plain plain;
    PlainMarks marks(plain.db);
    PlainLines lines(plain.db);
    frmCalendar* shown = nullptr;
    alternate(state, __func__,
              {.work = [&] { shown = openWindow(); },
               .floor = [&] { readAndPaint(plain, marks, lines, shown); },
               .prepareWork =
                   [&] {
                       if (shown)
                           closeWindow(shown);
                   }});
    closeWindow(shown);
}

void BM_OpenAfterOtherWriter(benchmark::State& state)
{
    // Another program changed a day since the diary was last opened: the opening reads every page
    // once to find the file whole, and so does the floor, before the same reads and paint.
    Plain plain;
    PlainMarks marks(plain.db);
    PlainLines lines(plain.db);
    frmCalendar* shown = nullptr;
    int n = 0;
    const auto changeADay = [&] {
        ++n;
        plain.style(qm::bench::someDay(n), kStyles[n % 4]);
    };
    alternate(state, __func__,
              {.work = [&] { shown = openWindow(); },
               .floor =
                   [&] {
                       sqlite3_stmt* whole = nullptr;
                       check(
                           sqlite3_prepare_v2(plain.db, "PRAGMA quick_check", -1, &whole, nullptr),
                           plain.db);
                       check(sqlite3_step(whole), plain.db);
                       sqlite3_finalize(whole);
                       readAndPaint(plain, marks, lines, shown);
                   },
               .prepareWork =
                   [&] {
                       if (shown)
                           closeWindow(shown);
                       changeADay();
                   },
               .prepareFloor = changeADay});
    closeWindow(shown);
}

void BM_ActivateUnchanged(benchmark::State& state)
{
    frmCalendar* w = window();
    alternate(state, __func__,
              {.work =
                   [w] {
                       w->Form_Activate();
                       paint(w);
                   },
               .floor =
                   [w] {
                       paint(w);
                   }});
}

void BM_ActivateAfterNote(benchmark::State& state)
{
    frmCalendar* w = window();
    int n = 0;
    alternate(state, __func__,
              {.work =
                   [w] {
                       w->Form_Activate();
                       paint(w);
                   },
               .floor = [w] { paint(w); },
               .prepareWork =
                   [&] {
                       storeNote(w, ++n);
                   }});
}

void BM_ActivateAfterMarkAs(benchmark::State& state)
{
    frmCalendar* w = window();
    int n = 0;
    alternate(state, __func__,
              {.work =
                   [w] {
                       w->Form_Activate();
                       paint(w);
                   },
               .floor = [w] { paint(w); },
               .prepareWork =
                   [&] {
                       markMonth(w, ++n);
                   }});
}

void BM_ActivateAfterOtherWriter(benchmark::State& state)
{
    frmCalendar* w = window();
    Plain plain;
    const QDate day = qm::bench::rowDayFrom(QDate(2026, 6, 15));
    int n = 0;
    alternate(state, __func__,
              {.work =
                   [&] {
                       w->Form_Activate();
                       paint(w);
                       if (w->SSYear1->Day(qm::datetext::dayText(day)).Styleset() !=
                           QString::fromLatin1(kStyles[n % 4]))
                           state.SkipWithError("another program's change was not painted");
                   },
               .floor =
                   [&] {
                       plain.readPass();
                       paint(w);
                   },
               .prepareWork =
                   [&] {
                       plain.style(day, kStyles[++n % 4]);
                   }});
}

void BM_SelectDay(benchmark::State& state)
{
    // Each round selects a day in another month, mostly of another year: the floor reads what the
    // views then show as the window does (the marks of a year not shown before, the lines of the
    // shown weeks), besides the day's row for the text box and the option.
    frmCalendar* w = window();
    w->Image2_Click(1);
    Plain plain;
    PlainMarks marks(plain.db);
    PlainLines lines(plain.db);
    QSet<int> yearsRead;
    QWidget floorWindow;
    floorWindow.resize(w->size());
    auto* editor = new QPlainTextEdit(&floorWindow);
    editor->setGeometry(w->Text1->geometry());
    auto* option = new QRadioButton(u"Vacation"_s, &floorWindow);
    floorWindow.show();
    int n = 0;
    alternate(state, __func__,
              {.work =
                   [&] {
                       w->SSMonth1->setCurrentDate(qm::datetext::dayText(qm::bench::someDay(++n)));
                       paint(w);
                   },
               .floor =
                   [&] {
                       bindText(plain.find, 1, qm::datetext::dayText(qm::bench::someDay(n)));
                       if (sqlite3_step(plain.find) == SQLITE_ROW) {
                           editor->setPlainText(qm::bench::columnText(plain.find, 1));
                           option->setChecked(sqlite3_column_bytes(plain.find, 2) > 0);
                       }
                       sqlite3_reset(plain.find);
                       const QDate first = w->SSMonth1->firstShown();
                       const QDate last = w->SSMonth1->lastShown();
                       const QSet<int> shownYears{first.year(), last.year(),
                                                  w->SSYear1->currentDay().year()};
                       QSet<int> nowRead;
                       for (int year : shownYears) {
                           if (!yearsRead.contains(year))
                               marks.readYear(year);
                           nowRead.insert(year);
                       }
                       yearsRead = nowRead;
                       lines.read(first, last);
                       paint(w);
                   }});
}

void BM_TabSwitch(benchmark::State& state)
{
    frmCalendar* w = window();
    int n = 0;
    alternate(state, __func__,
              {.work =
                   [&] {
                       w->Image2_Click(++n % 2 ? 2 : 1);
                       paint(w);
                   },
               .floor =
                   [w] {
                       paint(w);
                   }});
    w->Image2_Click(1);
}

void BM_MarkAs31Days(benchmark::State& state)
{
    frmCalendar* w = window();
    Plain plain;
    int n = 0;
    alternate(state, __func__,
              {.work =
                   [&] {
                       w->categories().Option3D1_Click(1 + ++n % 4);
                       paint(w);
                   },
               .floor =
                   [&] {
                       exec(plain.db, "BEGIN IMMEDIATE");
                       for (int d = 1; d <= 31; ++d)
                           // Never the category the window just stored: a row that would
                           // stay as it is is not written at all.
                           plain.style(QDate(2026, 1, d), kStyles[(n + 1 + d % 3) % 4]);
                       exec(plain.db, "COMMIT");
                       paint(w);
                   },
               .prepareWork =
                   [&] {
                       selectMonth(w);
                   }});
}

void BM_StoreNote(benchmark::State& state)
{
    frmCalendar* w = window();
    w->Image2_Click(1);
    Plain plain;
    // The floor commits as the program does: into the write-ahead log, synced at checkpoints.
    exec(plain.db, "PRAGMA synchronous = NORMAL");
    int n = 0;
    QString note;
    alternate(state, __func__,
              {.work =
                   [&] {
                       QTest::keyClick(w->Text1, Qt::Key_Return);
                       paint(w);
                   },
               .floor =
                   [&] {
                       // A text the row does not hold yet: the engine skips writing a row
                       // that would stay as it is.
                       exec(plain.db, "BEGIN IMMEDIATE");
                       bindText(plain.setNote, 1, note + u'!');
                       bindText(plain.setNote, 2, qm::datetext::dayText(qm::bench::someDay(n)));
                       check(sqlite3_step(plain.setNote), plain.db);
                       sqlite3_reset(plain.setNote);
                       exec(plain.db, "COMMIT");
                       paint(w);
                   },
               .prepareWork =
                   [&] {
                       w->SSMonth1->setCurrentDate(qm::datetext::dayText(qm::bench::someDay(++n)));
                       w->Text1->setFocus();
                       w->Text1->moveCursor(QTextCursor::End);
                       w->Text1->insertPlainText(u" +%1"_s.arg(n));
                       note = w->Text1->toPlainText();
                   }});
}

void BM_ReadMarksOfTheShownYear(benchmark::State& state)
{
    frmCalendar* w = window();
    w->Image2_Click(1);
    // Both views on the same year, which the month's grid does not leave.
    w->SSYear1->setCurrentDate(u"2026-06-15"_s);
    w->SSMonth1->setCurrentDate(u"2026-06-15"_s);
    Plain plain;
    PlainMarks plainMarks(plain.db);
    alternate(state, __func__,
              {.work =
                   [&] {
                       w->marks().reload();
                       paint(w);
                       if (!w->SSMonth1->dayMarks()
                                .markOf(qm::bench::rowDayFrom(QDate(2026, 6, 15)))
                                .note)
                           state.SkipWithError("the marks were not read");
                   },
               .floor =
                   [&] {
                       plainMarks.readYear(2026);
                       paint(w);
                   }});
}

void BM_CountTheShownYear(benchmark::State& state)
{
    frmCalendar* w = window();
    w->Image2_Click(2);
    w->SSYear1->setCurrentDate(u"2026-06-15"_s);
    qm::calendar::DayCounts& counts = w->counts();
    QLabel* label = counts.label();
    // The floor's own copies of what the views hold for that year: a category number and a note
    // by day.
    QHash<qint64, int> categories;
    QSet<qint64> notes;
    for (QDate day(2026, 1, 1); day.year() == 2026; day = day.addDays(1)) {
        const QString style = w->SSYear1->dayStyles().styleOf(day);
        for (int k = 1; k <= 4; ++k) {
            if (style == qm::kCategories[std::size_t(k)].nameText())
                categories.insert(day.toJulianDay(), k);
        }
        if (w->SSYear1->dayMarks().markOf(day).note)
            notes.insert(day.toJulianDay());
    }
    const int rowDays = 365 / qm::bench::scaleDivisor();
    if (notes.size() < rowDays || categories.size() < rowDays)
        state.SkipWithError("the year's days are not all styled and noted");
    alternate(state, __func__,
              {.work =
                   [&] {
                       counts.refresh();
                       benchmark::DoNotOptimize(label->text());
                   },
               .floor =
                   [&] {
                       std::array<int, 5> tally{};
                       int noted = 0;
                       for (QDate day(2026, 1, 1); day.year() == 2026; day = day.addDays(1)) {
                           ++tally[std::size_t(categories.value(day.toJulianDay()))];
                           noted += notes.contains(day.toJulianDay()) ? 1 : 0;
                       }
                       label->setText(u"%1 %2 %3 %4 %5"_s.arg(tally[1])
                                          .arg(tally[2])
                                          .arg(tally[3])
                                          .arg(tally[4])
                                          .arg(noted));
                       benchmark::DoNotOptimize(label->text());
                   },
               // Each turn finds a label to fill, as after a step to another year.
               .prepareWork = [&] { label->clear(); },
               .prepareFloor =
                   [&] {
                       label->clear();
                   }});
}

} // namespace

BENCHMARK(BM_OpenToPaintedWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenAfterOtherWriter)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ActivateUnchanged)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_ActivateAfterNote)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_ActivateAfterMarkAs)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_ActivateAfterOtherWriter)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SelectDay)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_TabSwitch)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_MarkAs31Days)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_StoreNote)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_ReadMarksOfTheShownYear)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_CountTheShownYear)->Unit(benchmark::kMillisecond)->Iterations(500);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString base = qEnvironmentVariable("QM_BENCH_DIR");
    QTemporaryDir dir(base.isEmpty() ? QString() : base + u"/calendar_bench-XXXXXX"_s);
    g_path = dir.filePath(u"bench.mdb"_s);
    // The program's records of files it knows whole go to the run's own folder.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
    qm::bench::makeDiary(g_path);
    qm::Forms::setOnProgramEnd([] {});
    qm::Forms::registerForm(u"frmCalendar"_s, [] { return new frmCalendar; });
    qm::Forms::registerForm(u"frmMain"_s, [] { return new MainStandIn; });
    // Keeps one window loaded throughout, so closing the measured ones never ends the program.
    qm::Forms::Load(u"frmMain"_s);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    qm::bench::printFigures();
    benchmark::Shutdown();
    qm::Forms::reset();
    return 0;
}
