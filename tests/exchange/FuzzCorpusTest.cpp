// SPDX-License-Identifier: GPL-3.0-or-later
// The inputs the import fuzzer starts from and the ones it found faults with (fuzz/corpus),
// imported as the fuzzer imports them: into a diary that holds the events of fuzz/earlier.ics,
// one of them renamed by the user since. Each one is imported or refused with a word to the user,
// and leaves a diary that still opens; a second import of it adds nothing.
#include "DiaryFixture.h"
#include "exchange/CalendarImport.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
namespace ex = qm::exchange;

namespace
{

ex::ImportOptions berlin()
{
    ex::ImportOptions options;
    options.localZone = QTimeZone("Europe/Berlin");
    return options;
}

// A diary as the fuzzer starts each input with.
void makeEarlierDiary(const QString& path)
{
    qm::test::Diary diary(path);
    const ex::ImportSummary earlier =
        ex::importCalendar(path, QStringLiteral(QM_FUZZ_DIR "/earlier.ics"), berlin());
    ASSERT_TRUE(earlier.ok) << earlier.text().toStdString();
    ASSERT_EQ(earlier.appointmentsAdded, 3);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    EXPECT_EQ(
        sqlite3_exec(db, "UPDATE Appoint SET Desc = 'Breakfast with Ann' WHERE Desc = 'Breakfast'",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_close(db);
}

TEST(FuzzCorpus, EveryInputImportsOrIsRefusedWithAWordAndOnlyOnce)
{
    const QDir corpus(QStringLiteral(QM_FUZZ_DIR "/corpus"));
    const QStringList inputs = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_GE(inputs.size(), 6);
    qm::test::TempDir dir;
    for (const QString& input : inputs) {
        SCOPED_TRACE(input.toStdString());
        const QString path = dir.file(input + u".mdb"_s);
        makeEarlierDiary(path);
        const ex::ImportSummary summary =
            ex::importCalendar(path, corpus.filePath(input), berlin());
        EXPECT_FALSE((summary.ok ? summary.text() : summary.message).isEmpty());
        const QList<qm::test::AppointmentRow> appointments = qm::test::appointmentRows(path);
        const QList<qm::test::DayRow> days = qm::test::dayRows(path);
        if (!summary.ok)
            continue;
        const ex::ImportSummary again = ex::importCalendar(path, corpus.filePath(input), berlin());
        EXPECT_EQ(again.appointmentsAdded + again.noteTextsAdded + again.categoriesSet, 0)
            << again.text().toStdString();
        EXPECT_EQ(qm::test::appointmentRows(path), appointments);
        EXPECT_EQ(qm::test::dayRows(path), days);
    }
}

} // namespace
