// SPDX-License-Identifier: GPL-3.0-or-later
// A libFuzzer target over the import of an iCalendar file: the input's bytes are written to a file
// and imported through importCalendar, the entry the File menu uses, into a diary that already
// holds the events of earlier.ics (one of them changed since by the user), so that a later version
// or a cancellation of them reaches the update path; the dictionary names their UIDs. Each input
// starts from the same diary: its bytes are made once per process and written back before every
// input.
#include "exchange/CalendarImport.h"
#include "exchange/ImportOptions.h"
#include "exchange/ImportSummary.h"
#include "store/Database.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace
{

struct Files {
    QTemporaryDir dir;
    QString diary;
    QString calendar;
    QByteArray earlierDiary;
    qm::exchange::ImportOptions options;
};

Files* g_files = nullptr;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "import fuzzer: %s\n", what);
    std::abort();
}

void writeFile(const QString& path, const char* data, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data, size) != size)
        fail("a file in the temporary folder cannot be written");
}

// A diary file as the Create command makes it.
void makeDiary(const QString& path)
{
    using namespace qm::store;
    auto db = Database::CreateDatabase(path, u";LANGID=0x0809;CP=1252;COUNTRY=0"_s, 1);
    auto append = [&](const QString& tableName,
                      std::initializer_list<std::pair<QString, std::pair<int, int>>> fields) {
        TableDef table = db->CreateTableDef(tableName);
        for (const auto& [name, kind] : fields)
            table.appendField(db->CreateField(name, kind.first, kind.second));
        db->appendTableDef(table);
    };
    append(u"Appoint"_s, {{u"Date"_s, {dbDate, 15}},
                          {u"BeginTime"_s, {dbDate, 15}},
                          {u"EndTime"_s, {dbDate, 15}},
                          {u"Desc"_s, {dbText, 50}},
                          {u"Picture"_s, {dbText, 50}},
                          {u"TagVariant"_s, {dbDate, 15}}});
    append(u"Master"_s,
           {{u"Date"_s, {dbDate, 15}}, {u"Notes"_s, {dbMemo, 0}}, {u"StyleSet"_s, {dbText, 50}}});
    db->Close();
}

// The user renames an imported appointment in the day view.
void changeInDiary(const QString& path)
{
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open(name.constData(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "UPDATE Appoint SET Desc = 'Breakfast with Ann' WHERE Desc = 'Breakfast'",
                     nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_changes(db) != 1)
        fail("the imported appointment cannot be changed");
    sqlite3_close(db);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    g_files = new Files;
    // The temporary folder goes when the run ends (libFuzzer ends it with exit()).
    std::atexit([] { delete g_files; });
    if (!g_files->dir.isValid())
        fail("no temporary folder");
    const QDir dir(g_files->dir.path());
    g_files->diary = dir.filePath(u"diary.mdb"_s);
    g_files->calendar = dir.filePath(u"input.ics"_s);
    // The diary's wall clock is fixed, so that an input does the same on every machine.
    g_files->options.localZone = QTimeZone("Europe/Berlin");
    // And so is its today, the middle of the days a repeating event shows.
    g_files->options.today = QDate(2024, 6, 1);
    // The reader takes a buffer of the largest file it accepts; the inputs are far smaller, and a
    // buffer of 32 MB set up by AddressSanitizer for each of them would be most of the time spent.
    g_files->options.maxFileBytes = 64 * 1024;

    makeDiary(g_files->diary);
    const qm::exchange::ImportSummary earlier = qm::exchange::importCalendar(
        g_files->diary, QStringLiteral(QM_FUZZ_EARLIER_CALENDAR), g_files->options);
    if (!earlier.ok || earlier.appointmentsAdded != 3)
        fail("the earlier events cannot be imported");
    changeInDiary(g_files->diary);

    QFile diary(g_files->diary);
    if (!diary.open(QIODevice::ReadOnly))
        fail("the diary cannot be read");
    g_files->earlierDiary = diary.readAll();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QFile::remove(g_files->diary + u"-journal"_s);
    QFile::remove(g_files->diary + u"-wal"_s);
    writeFile(g_files->diary, g_files->earlierDiary.constData(), g_files->earlierDiary.size());
    writeFile(g_files->calendar, reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    const qm::exchange::ImportSummary summary =
        qm::exchange::importCalendar(g_files->diary, g_files->calendar, g_files->options);
    // The text the user is shown is made from all of the summary.
    const QString text = summary.ok ? summary.text() : summary.message;
    if (text.isEmpty())
        fail("an import without a word to the user");
    return 0;
}
