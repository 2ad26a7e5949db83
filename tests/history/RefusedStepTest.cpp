// SPDX-License-Identifier: GPL-3.0-or-later
// Steps whose rows were changed since are refused whole, and a step that fails in the middle of
// its transaction leaves the file as it was.
#include "tests/history/HistoryFixture.h"

#include "store/DataSource.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <functional>

using namespace Qt::StringLiterals;
using qm::test::HistoryFixture;

namespace
{

const QDate kDay(2026, 12, 10);
const QString kKey = u"2026-12-01 08:15:42"_s;
const QString kLongDay = u"Thursday, December 10, 2026"_s;

struct Refusal {
    const char* name;
    // Stores the steps and leaves the one to try on top of its stack.
    std::function<void(HistoryFixture&)> store;
    bool redo;
    // Changes the rows afterwards, as another program or this one would.
    std::function<void(HistoryFixture&)> meddle;
    QString named;
};

// A failing case is told by its name.
void PrintTo(const Refusal& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class RefusedStep : public HistoryFixture, public ::testing::WithParamInterface<Refusal>
{
};

void note(HistoryFixture& f, const QString& text)
{
    f.storeNote(kDay, text);
}

void sql(HistoryFixture& f, const QString& text)
{
    f.other().exec(text);
}

TEST_P(RefusedStep, NothingIsWrittenAndTheStepIsDropped)
{
    const Refusal& refusal = GetParam();
    refusal.store(*this);
    if (refusal.redo)
        history->undo();
    refusal.meddle(*this);
    const QStringList masterBefore = masterRows(), appointBefore = appointRows();
    const int steps = refusal.redo ? history->redoCount() : history->undoCount();

    const auto [number, text] =
        failureOf([&] { refusal.redo ? history->redo() : history->undo(); });
    EXPECT_EQ(number, qm::store::kErrChangedSince);
    EXPECT_TRUE(text.startsWith(refusal.named)) << text.toStdString();
    EXPECT_TRUE(text.contains(refusal.redo ? u"Nothing was redone"_s : u"Nothing was undone"_s))
        << text.toStdString();
    EXPECT_EQ(masterRows(), masterBefore);
    EXPECT_EQ(appointRows(), appointBefore);
    EXPECT_EQ(refusal.redo ? history->redoCount() : history->undoCount(), steps - 1);
}

const Refusal kRefusals[] = {
    {"NoteChangedByAnotherProgram", [](HistoryFixture& f) { note(f, u"mine"_s); }, false,
     [](HistoryFixture& f) { sql(f, u"UPDATE Master SET Notes = 'theirs'"_s); },
     u"The note of "_s + kLongDay},
    {"NoteChangedThroughThisProgramsOwnConnection", [](HistoryFixture& f) { note(f, u"mine"_s); },
     false,
     [](HistoryFixture& f) {
         // A write of the program that no step stands for: its values count like any other's.
         qm::store::Recordset& rows = f.master->recordset();
         rows.FindFirst(u"[Date] = #2026-12-10#"_s);
         rows.Edit();
         rows.setField(u"Notes"_s, u"mine, and more"_s);
         rows.Update();
     },
     u"The note of "_s + kLongDay},
    {"RowOfTheNoteDeletedElsewhere",
     [](HistoryFixture& f) {
         sql(f, u"INSERT INTO Master (Date, Notes) VALUES ('2026-12-10', 'a')"_s);
         note(f, u"b"_s);
     },
     false, [](HistoryFixture& f) { sql(f, u"DELETE FROM Master"_s); },
     u"The note of "_s + kLongDay},
    {"NoteWrittenElsewhereAfterTheUndo", [](HistoryFixture& f) { note(f, u"mine"_s); }, true,
     [](HistoryFixture& f) {
         sql(f, u"INSERT INTO Master (Date, Notes) VALUES ('2026-12-10', 'x')"_s);
     },
     u"The note of "_s + kLongDay},
    {"CategoryChangedOnTheDayUndoneLast",
     // Undo takes the days from the last to the first: the first two are written when the
     // first day is found changed, and must be taken back with it.
     [](HistoryFixture& f) {
         f.markAs(3, {kDay, kDay.addDays(1), kDay.addDays(2)});
     },
     false,
     [](HistoryFixture& f) {
         sql(f, u"UPDATE Master SET StyleSet = 'Other' WHERE Date = '2026-12-10'"_s);
     },
     u"The category of "_s + kLongDay},
    {"AppointmentTextChangedElsewhere",
     [](HistoryFixture& f) {
         f.addAppointment(kKey, kDay, u"09:00"_s, u"09:30"_s, u"Dentist"_s);
         f.changeAppointment(kKey, u"10:00"_s, u"10:30"_s, u"Dentist!"_s);
     },
     false, [](HistoryFixture& f) { sql(f, u"UPDATE Appoint SET Desc = 'Doctor'"_s); },
     u"The appointment \"Dentist!\" at 10:00 on "_s + kLongDay},
    {"NewAppointmentDeletedElsewhere",
     [](HistoryFixture& f) { f.addAppointment(kKey, kDay, u"09:00"_s, QString(), u"Dentist"_s); },
     false, [](HistoryFixture& f) { sql(f, u"DELETE FROM Appoint"_s); },
     u"The appointment \"Dentist\" at 09:00 on "_s + kLongDay},
    {"KeyOfTheDeletedAppointmentTakenAgain",
     [](HistoryFixture& f) {
         f.addAppointment(kKey, kDay, u"09:00"_s, QString(), u"Dentist"_s);
         f.deleteAppointment(kKey);
     },
     false,
     [](HistoryFixture& f) {
         sql(f, u"INSERT INTO Appoint (Date, Desc, TagVariant) VALUES "
                u"('2026-12-10', 'Other', '2026-12-01 08:15:42')"_s);
     },
     u"The appointment \"Dentist\" at 09:00 on "_s + kLongDay},
};

INSTANTIATE_TEST_SUITE_P(Changed, RefusedStep, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& param) {
                             return std::string(param.param.name);
                         });

class FailedStep : public HistoryFixture
{
};

TEST_F(FailedStep, StepThatCannotCommitWritesNothingAndStaysOnTheStack)
{
    other().exec(u"INSERT INTO Master (Date, StyleSet) VALUES ('2026-12-11', 'Event')"_s);
    markAs(3, {kDay, kDay.addDays(1), kDay.addDays(2)});
    const QStringList marked = masterRows();

    // Another program holds the file for a change of its own: the undo's transaction cannot
    // take it. (A reader no longer stands in a commit's way: commits go to the write-ahead log.)
    other().exec(u"BEGIN IMMEDIATE"_s);
    const auto [number, text] = failureOf([&] { history->undo(); });
    other().exec(u"COMMIT"_s);
    EXPECT_EQ(number, qm::store::kErrLocked);
    EXPECT_TRUE(text.contains(u"in use by another program"_s)) << text.toStdString();
    EXPECT_EQ(masterRows(), marked);
    EXPECT_EQ(history->undoText(), u"Undo Mark As Vacation on 3 days"_s);

    // Once the file is free the same step goes through.
    history->undo();
    EXPECT_EQ(masterRows(), QStringList{u"2026-12-11|<null>|Event"_s});
}

TEST_F(FailedStep, FileGoneFailsAsAnyWriteDoes)
{
    storeNote(kDay, u"note"_s);
    ASSERT_TRUE(QFile::rename(path, dir.file(u"MOVED.mdb"_s)));
    const auto [number, text] = failureOf([&] { history->undo(); });
    EXPECT_EQ(number, qm::store::kErrFileGone);
    EXPECT_EQ(history->undoCount(), 1);
}

} // namespace
