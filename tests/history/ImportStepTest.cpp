// SPDX-License-Identifier: GPL-3.0-or-later
// A task's writes on a connection of its own, followed by a journal and kept as one step: undo
// gives every row back as it was, under its number, whatever order the task wrote in; redo
// writes the task's rows again; a task beyond the journal's limit keeps nothing.
#include "tests/history/HistoryFixture.h"

#include "history/ImportStep.h"
#include "history/WriteJournal.h"
#include "store/Connection.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace qm::test
{

namespace
{

class ImportStepTest : public HistoryFixture
{
protected:
    // Runs the statements as one transaction of another connection, followed by journal.
    void runTask(history::WriteJournal& journal, const QStringList& statements)
    {
        const std::shared_ptr<store::Connection> task = store::Connection::open(path, {});
        task->write([&] {
            journal.begin(*task);
            for (const QString& statement : statements)
                task->execute(statement);
            journal.end(*task);
        });
    }
};

TEST_F(ImportStepTest, EveryRowComesBackUnderItsNumberWhateverOrderTheTaskWroteIn)
{
    storeNote(QDate(2026, 12, 1), u"first"_s);
    storeNote(QDate(2026, 12, 2), u"second"_s);
    storeNote(QDate(2026, 12, 3), u"third"_s);
    addAppointment(u"2026-12-01 08:00:00"_s, QDate(2026, 12, 1), u"09:00"_s, u"10:00"_s,
                   u"Dentist"_s);
    history->clear();
    const QStringList masterBefore = masterRows();
    const QStringList appointBefore = appointRows();

    history::WriteJournal journal({u"master"_s, u"Appoint"_s});
    runTask(journal,
            {// changed twice: the first value is what comes back
             u"UPDATE Master SET Notes = 'first, more' WHERE Date = '2026-12-01'"_s,
             u"UPDATE Master SET Notes = 'first, more and more' WHERE Date = '2026-12-01'"_s,
             // removed, and its number taken by a new row
             u"DELETE FROM Master WHERE Date = '2026-12-03'"_s,
             u"INSERT INTO Master (Date, Notes) VALUES ('2026-12-04', 'fourth')"_s,
             // added, then changed
             u"INSERT INTO Master (Date, StyleSet) VALUES ('2026-12-05', 'Event')"_s,
             u"UPDATE Master SET Notes = 'fifth' WHERE Date = '2026-12-05'"_s,
             // added and removed again: nothing to keep
             u"INSERT INTO Appoint (Date, Desc, TagVariant) VALUES ('2026-12-06', 'x', 'k')"_s,
             u"DELETE FROM Appoint WHERE Desc = 'x'"_s,
             // changed back to what it was: nothing to keep
             u"UPDATE Master SET Notes = 'other' WHERE Date = '2026-12-02'"_s,
             u"UPDATE Master SET Notes = 'second' WHERE Date = '2026-12-02'"_s,
             u"DELETE FROM Appoint"_s});
    ASSERT_TRUE(journal.ended());
    ASSERT_FALSE(journal.tooLarge());
    const QStringList masterAfter = masterRows();
    const QStringList appointAfter = appointRows();
    history::FileWrites writes = journal.take();
    // Rows 1 and 3 of Master (3 now the fourth day), 4 (the fifth day), the Appoint row.
    EXPECT_EQ(writes.rowCount(), 4);
    history->record(std::make_unique<history::ImportStep>(std::move(writes)));
    ASSERT_EQ(history->undoText(), u"Undo Import"_s);

    history->undo();
    EXPECT_EQ(masterRows(), masterBefore);
    EXPECT_EQ(appointRows(), appointBefore);
    history->redo();
    EXPECT_EQ(masterRows(), masterAfter);
    EXPECT_EQ(appointRows(), appointAfter);
    history->undo();
    EXPECT_EQ(masterRows(), masterBefore);
    EXPECT_EQ(appointRows(), appointBefore);
}

TEST_F(ImportStepTest, ATaskBeyondTheLimitKeepsNothing)
{
    history::WriteJournal journal({u"Master"_s}, 2);
    runTask(journal, {u"INSERT INTO Master (Date, Notes) VALUES ('2026-12-01', 'a')"_s,
                      u"INSERT INTO Master (Date, Notes) VALUES ('2026-12-02', 'b')"_s,
                      u"INSERT INTO Master (Date, Notes) VALUES ('2026-12-03', 'c')"_s});
    EXPECT_TRUE(journal.ended());
    EXPECT_TRUE(journal.tooLarge());
    EXPECT_EQ(journal.take().rowCount(), 0);
    // The task itself was stored all the same.
    EXPECT_EQ(masterRows().size(), 3);
}

} // namespace

} // namespace qm::test
