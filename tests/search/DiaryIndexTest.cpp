// SPDX-License-Identifier: GPL-3.0-or-later
// The index over a real diary file: what a search finds and in which order, how the typed text is
// taken, and how the index follows each write.
#include "tests/search/SearchFixture.h"

#include "search/IndexDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using qm::search::DiaryIndex;
using qm::search::SearchResult;
using Status = qm::search::SearchResult::Status;

namespace qm::test
{
namespace
{

// Seeds the diary before each test. Three dentist appointments share 2026-03-05: at 14:30, at
// 08:00 and with no time. One appointment on that day has no text. One team meeting is dated 2001.
// Among the notes, one is dated 1989, before the calendar's first day, and one is stored as NULL.
// The last argument of each appointment is its key, which appears in the expected hit strings.
class DiaryIndexTest : public SearchFixture
{
protected:
    void SetUp() override
    {
        file.addNote(u"2026-03-05"_s, u"Dentist on Tuesday.\nBring the X-ray (old one)."_s);
        file.addNote(u"2026-03-06"_s, u"Caf\u00E9 with Zo\u00EB, then the team meeting"_s);
        file.addNote(u"2026-03-07"_s, u"A meeting of the team about the cafe"_s);
        file.addNote(u"2025-12-24"_s, u"NEAR tree: presents * OR wrapping -paper"_s);
        file.addNote(u"1989-12-31"_s, u"dentist before the calendar begins"_s);
        file.addNote(u"2026-03-08"_s, QVariant());
        file.addAppointment(u"2026-03-05"_s, u"14:30"_s, u"Dentist, Dr. Kowalski"_s,
                            u"2026-01-02 10:00:00"_s);
        file.addAppointment(u"2026-03-05"_s, u"08:00"_s, u"Dentist reminder call"_s,
                            u"2026-01-02 10:00:01"_s);
        file.addAppointment(u"2026-03-05"_s, QVariant(), u"dentist bill"_s,
                            u"2026-01-02 10:00:02"_s);
        file.addAppointment(u"2026-03-05"_s, u"16:00"_s, QVariant(), u"2026-01-02 10:00:03"_s);
        file.addAppointment(u"2001-02-03"_s, u"09:00"_s, u"team meeting"_s,
                            u"2000-05-05 12:00:00"_s);
    }
};

TEST_F(DiaryIndexTest, FindsWordsAndPhrasesNewestFirst)
{
    DiaryIndex& idx = openIndex();
    ASSERT_TRUE(ready(idx));
    ASSERT_EQ(idx.state(), DiaryIndex::State::Ready);

    // The expected strings are a day plus "note" for a note, and a day, an optional time and the
    // key for an appointment. For 2026-03-05, the note comes first, then 08:00 before 14:30, and
    // the untimed appointment last.
    const QStringList dentist = {
        u"2026-03-05 note"_s,
        u"2026-03-05 08:00 2026-01-02 10:00:01"_s,
        u"2026-03-05 14:30 2026-01-02 10:00:00"_s,
        u"2026-03-05 2026-01-02 10:00:02"_s,
    };
    // Typed text is taken as plain words, each of which must appear. The engine's syntax has no
    // effect: NEAR, OR, a minus, a colon and a star are searched as text, not run as operators.
    // "dentist OR presents" finds nothing because no entry holds all three words. A phrase must
    // match whole words, except that an unclosed one matches the beginning of its last word.
    const struct {
        const char* why;
        QString typed;
        QStringList found;
    } cases[] = {
        {"a word: the day's note, then its appointments by time, the untimed last", u"dentist"_s,
         dentist},
        {"any letter case", u"DeNtIsT"_s, dentist},
        {"a word's beginning", u"dent"_s, dentist},
        {"a word without its accent finds it with one", u"zoe"_s, {u"2026-03-06 note"_s}},
        {"a word with an accent finds it without one",
         u"caf\u00C9"_s,
         {u"2026-03-07 note"_s, u"2026-03-06 note"_s}},
        {"several words, all of them", u"dentist tuesday"_s, {u"2026-03-05 note"_s}},
        {"several words in any order",
         u"team meeting"_s,
         {u"2026-03-07 note"_s, u"2026-03-06 note"_s, u"2001-02-03 09:00 2000-05-05 12:00:00"_s}},
        {"a phrase: the words in that order",
         u"\"team meeting\""_s,
         {u"2026-03-06 note"_s, u"2001-02-03 09:00 2000-05-05 12:00:00"_s}},
        {"a phrase is made of whole words", u"\"team meet\""_s, {}},
        {"an unclosed phrase finds the beginning of its last word",
         u"\"team meet"_s,
         {u"2026-03-06 note"_s, u"2001-02-03 09:00 2000-05-05 12:00:00"_s}},
        {"a word across a line break", u"\"tuesday bring\""_s, {u"2026-03-05 note"_s}},
        {"a word with a hyphen as a phrase", u"x-ray"_s, {u"2026-03-05 note"_s}},
        {"the engine's NEAR as a word", u"NEAR"_s, {u"2025-12-24 note"_s}},
        {"the engine's NEAR as a function", u"NEAR(tree presents)"_s, {u"2025-12-24 note"_s}},
        {"the engine's OR as a word", u"presents OR"_s, {u"2025-12-24 note"_s}},
        {"OR does not mean either", u"dentist OR presents"_s, {}},
        {"a minus does not exclude", u"tree -paper"_s, {u"2025-12-24 note"_s}},
        {"a colon is no column filter", u"body:tree"_s, {}},
        {"a star in a word", u"pres*"_s, {u"2025-12-24 note"_s}},
        {"an open parenthesis", u"(old"_s, {u"2026-03-05 note"_s}},
        {"a word nowhere", u"giraffe"_s, {}},
        {"a day before the calendar's first is not searched", u"begins"_s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const SearchResult result = idx.search(c.typed);
        // Even a search that finds nothing reports Found, so an empty result is never taken for an
        // error.
        EXPECT_EQ(result.status, Status::Found);
        EXPECT_EQ(hits(idx, c.typed), c.found);
    }
}

// Blank is for empty text or only spaces. NoWords is for text whose characters form no word, such
// as quotes alone or punctuation. Neither status ever carries hits.
TEST_F(DiaryIndexTest, TextWithoutWordsGivesNoResultsNeverAnError)
{
    DiaryIndex& idx = openIndex();
    ASSERT_TRUE(ready(idx));
    const struct {
        const char* why;
        QString typed;
        Status status;
    } cases[] = {
        {"nothing", u""_s, Status::Blank},
        {"blanks", u"   "_s, Status::Blank},
        {"a star", u"*"_s, Status::NoWords},
        {"a minus", u"-"_s, Status::NoWords},
        {"a colon", u":"_s, Status::NoWords},
        {"an unbalanced quote", u"\""_s, Status::NoWords},
        {"three quotes", u"\"\"\""_s, Status::NoWords},
        {"punctuation of all kinds", u"*-:^+()[]{},;.!?\u2014\u2026"_s, Status::NoWords},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const SearchResult result = idx.search(c.typed);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.hits.isEmpty());
    }
}

TEST_F(DiaryIndexTest, SnippetMarksTheHitAndEscapesTheText)
{
    file.addNote(u"2027-01-01"_s, u"<b>bold</b> & <i>dentist</i>\nnext line"_s);
    QString longNote;
    for (int i = 0; i < 100; ++i)
        longNote += u"filler%1 "_s.arg(i);
    file.addNote(u"2027-01-02"_s, longNote + u"the team meeting "_s + longNote);
    DiaryIndex& idx = openIndex();
    ASSERT_TRUE(ready(idx));

    // The limit is 1. Several entries match "dentist", so hasMore is set, and the single hit is
    // the newest, the 2027-01-01 note added here.
    const SearchResult result = idx.search(u"dentist"_s, 1);
    ASSERT_EQ(result.hits.size(), 1);
    EXPECT_TRUE(result.hasMore);
    const search::MarkedText& snippet = result.hits[0].snippet;
    // The snippet keeps the raw text, with the line break turned into a space. The mark is an
    // offset and a length into that text, and toHtml escapes the text and wraps only the mark in
    // <b>.
    EXPECT_EQ(snippet.text(), u"<b>bold</b> & <i>dentist</i> next line"_s);
    ASSERT_EQ(snippet.marks().size(), 1);
    EXPECT_EQ(snippet.text().sliced(snippet.marks()[0].start, snippet.marks()[0].length),
              u"dentist"_s);
    EXPECT_EQ(snippet.toHtml(),
              u"&lt;b&gt;bold&lt;/b&gt; &amp; &lt;i&gt;<b>dentist</b>&lt;/i&gt; next line"_s);

    // The whole phrase is marked; a long note is cut to the words around the hit.
    const search::MarkedText phrase = idx.search(u"\"team meeting\""_s, 1).hits.value(0).snippet;
    // Each side of the phrase holds 100 "fillerN " words, about 890 characters. A snippet under
    // 300 characters that starts with an ellipsis shows the text before the hit was cut.
    EXPECT_LT(phrase.text().size(), 300);
    EXPECT_TRUE(phrase.text().startsWith(u'\u2026')) << phrase.text().toStdString();
    ASSERT_EQ(phrase.marks().size(), 1);
    EXPECT_EQ(phrase.text().sliced(phrase.marks()[0].start, phrase.marks()[0].length),
              u"team meeting"_s);
}

// Writes reach the index only through these calls, not through the file. An emptied note stops
// matching, so "tuesday" is gone. A stored appointment keeps its key when its day and time change.
// The nine contentChanged signals are one per call: three notes, three appointment stores and
// three deletes. This count includes the delete with a key that matches nothing.
TEST_F(DiaryIndexTest, FollowsEveryWrite)
{
    DiaryIndex& idx = openIndex();
    ASSERT_TRUE(ready(idx));
    QSignalSpy changed(&idx, &DiaryIndex::contentChanged);

    // A note changed, one added, one emptied.
    idx.noteStored(u"2026-03-06"_s, u"Lunch with Ann"_s);
    idx.noteStored(u"2030-07-01"_s, u"Ann's birthday"_s);
    idx.noteStored(u"2026-03-05"_s, u""_s);
    EXPECT_EQ(hits(idx, u"ann"_s), (QStringList{u"2030-07-01 note"_s, u"2026-03-06 note"_s}));
    EXPECT_EQ(hits(idx, u"zoe"_s), QStringList{});
    EXPECT_EQ(hits(idx, u"tuesday"_s), QStringList{});

    // An appointment added, one changed and moved to another day and time, one deleted.
    idx.appointmentStored(u"2026-05-01 09:00:00"_s, u"2026-05-01"_s, u"11:00"_s, u"Ann at noon"_s);
    idx.appointmentStored(u"2026-01-02 10:00:00"_s, u"2026-04-01"_s, u"07:30"_s,
                          u"Dentist moved"_s);
    idx.appointmentDeleted(u"2026-01-02 10:00:01"_s);
    EXPECT_EQ(hits(idx, u"dentist"_s), (QStringList{u"2026-04-01 07:30 2026-01-02 10:00:00"_s,
                                                    u"2026-03-05 2026-01-02 10:00:02"_s}));
    EXPECT_EQ(hits(idx, u"ann"_s),
              (QStringList{u"2030-07-01 note"_s, u"2026-05-01 11:00 2026-05-01 09:00:00"_s,
                           u"2026-03-06 note"_s}));

    // An appointment's text emptied leaves nothing to find; a key in another of the program's
    // forms names the same appointment.
    idx.appointmentStored(u"2026-05-01 09:00:00"_s, u"2026-05-01"_s, u"11:00"_s, u""_s);
    idx.appointmentDeleted(u"2026-04-01 7:30"_s); // no such key: nothing happens
    idx.appointmentDeleted(u"1/2/2026 10:00:00 AM"_s);
    EXPECT_EQ(hits(idx, u"ann"_s), (QStringList{u"2030-07-01 note"_s, u"2026-03-06 note"_s}));
    EXPECT_EQ(hits(idx, u"dentist"_s), QStringList{u"2026-03-05 2026-01-02 10:00:02"_s});
    EXPECT_EQ(changed.count(), 9);
}

// Until the build ends, a search answers NotReady. Changes told during the build must survive it:
// the file still holds the old rows, yet the results show the new note, the deleted appointment
// gone and the added one present.
TEST_F(DiaryIndexTest, WritesToldWhileBuildingReachTheNewIndex)
{
    DiaryIndex& idx = openIndex();
    idx.ensureBuilt();
    ASSERT_TRUE(idx.isBuilding());
    EXPECT_EQ(idx.search(u"dentist"_s).status, Status::NotReady);
    // Told, but (as if the build had read these rows before they were written) not in the file.
    idx.noteStored(u"2026-03-05"_s, u"Orthodontist instead"_s);
    idx.appointmentDeleted(u"2026-01-02 10:00:00"_s);
    idx.appointmentStored(u"2026-06-01 08:00:00"_s, u"2026-06-01"_s, u"08:00"_s,
                          u"Dentist again"_s);
    ASSERT_TRUE(ready(idx));

    EXPECT_EQ(hits(idx, u"dentist"_s), (QStringList{u"2026-06-01 08:00 2026-06-01 08:00:00"_s,
                                                    u"2026-03-05 08:00 2026-01-02 10:00:01"_s,
                                                    u"2026-03-05 2026-01-02 10:00:02"_s}));
    EXPECT_EQ(hits(idx, u"orthodontist"_s), QStringList{u"2026-03-05 note"_s});
}

// The 20000 extra notes make the rebuild last long enough to still be running when checked.
// Meanwhile the state stays Ready and the old index answers with the old note. The last progress
// report has both numbers at 20000 + 6 + 5 = 20011: the filler, the six seeded notes (the NULL one
// included) and the five appointments.
TEST_F(DiaryIndexTest, RebuildTakesInAnotherProgramsChangesAndAnswersMeanwhile)
{
    file.addNotesFrom(QDate(1990, 1, 1), 20000, u"filler"_s);
    DiaryIndex& idx = openIndex();
    ASSERT_TRUE(ready(idx));
    QSignalSpy progress(&idx, &DiaryIndex::buildProgress);

    file.setNote(u"2026-03-06"_s, u"Changed elsewhere"_s);
    idx.rebuild();
    ASSERT_TRUE(idx.isBuilding());
    EXPECT_EQ(idx.state(), DiaryIndex::State::Ready);
    EXPECT_EQ(hits(idx, u"zoe"_s), QStringList{u"2026-03-06 note"_s}); // the old index answers
    ASSERT_TRUE(ready(idx));
    EXPECT_EQ(hits(idx, u"zoe"_s), QStringList{});
    EXPECT_EQ(hits(idx, u"elsewhere"_s), QStringList{u"2026-03-06 note"_s});

    ASSERT_GE(progress.count(), 2);
    const qint64 total = 20000 + 6 + 5;
    EXPECT_EQ(progress.last().at(0).toLongLong(), total);
    EXPECT_EQ(progress.last().at(1).toLongLong(), total);
}

// The digest shows the diary file's bytes unchanged after building, searching and a told write.
// The table list shows no table was added to it.
TEST_F(DiaryIndexTest, LeavesTheFileAsItWas)
{
    const QByteArray before = file.digest();
    DiaryIndex& idx = openIndex();
    ASSERT_TRUE(ready(idx));
    idx.noteStored(u"2026-03-06"_s, u"Lunch"_s);
    EXPECT_EQ(hits(idx, u"lunch"_s).size(), 1);
    index.reset();
    EXPECT_EQ(file.tableNames(), (QStringList{u"Appoint"_s, u"Master"_s}));
    EXPECT_EQ(file.digest(), before);
}

// A slashed date is read as the same day. Of two notes on one day, only the first row is searched.
// A note whose date cannot be read is not found. "9:05 PM" sorts as 21:05, a slashed key appears
// in ISO form, and an appointment without a key has no key in its hit.
TEST_F(DiaryIndexTest, ReadsTheFormsOfOtherToolsAndTheFirstNoteOfADay)
{
    file.addNote(u"3/9/2026"_s, u"slashed date"_s);
    file.addNote(u"2026-03-09"_s, u"second row of the day"_s); // the calendar shows the first
    file.addNote(u"not a date"_s, u"slashed nowhere"_s);
    file.addAppointment(u"2026-03-09"_s, u"9:05 PM"_s, u"slashed time"_s, u"3/9/2026 8:00:00"_s);
    file.addAppointment(u"2026-03-09"_s, u"10:00"_s, u"slashed without key"_s, QVariant());
    DiaryIndex& idx = openIndex();
    ASSERT_TRUE(ready(idx));
    EXPECT_EQ(hits(idx, u"slashed"_s), (QStringList{u"2026-03-09 note"_s, u"2026-03-09 10:00"_s,
                                                    u"2026-03-09 21:05 2026-03-09 08:00:00"_s}));
    EXPECT_EQ(hits(idx, u"second"_s), QStringList{});
}

// Two files that cannot be read: one missing, and one of 4096 'x' bytes, which is not a database.
// Once the build ends, the index is Failed, reports it exactly once, and names the file in its
// text. Every search then answers Failed with that same text.
TEST_F(DiaryIndexTest, AFileThatCannotBeReadIsReported)
{
    const struct {
        const char* why;
        QString path;
        QByteArray bytes; // written there first unless empty
    } cases[] = {
        {"no file", dir.file(u"missing.mdb"_s), {}},
        {"not a database", dir.file(u"text.mdb"_s), QByteArray(4096, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (!c.bytes.isEmpty()) {
            QFile out(c.path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
        }
        DiaryIndex idx(c.path);
        QSignalSpy failed(&idx, &DiaryIndex::buildFailed);
        EXPECT_EQ(idx.search(u"dentist"_s).status, Status::NotReady);
        ASSERT_TRUE(ready(idx));
        EXPECT_EQ(idx.state(), DiaryIndex::State::Failed);
        ASSERT_EQ(failed.count(), 1);
        EXPECT_TRUE(idx.failureText().contains(QFileInfo(c.path).fileName()))
            << idx.failureText().toStdString();
        const SearchResult result = idx.search(u"dentist"_s);
        EXPECT_EQ(result.status, Status::Failed);
        EXPECT_EQ(result.message, idx.failureText());
    }
}

// With 20000 notes, each index is still building when it goes out of scope. The test checks that
// it can be destroyed mid-build, three times over.
TEST_F(DiaryIndexTest, GoesAwayInTheMiddleOfABuild)
{
    file.addNotesFrom(QDate(1990, 1, 1), 20000, u"filler"_s);
    for (int i = 0; i < 3; ++i) {
        DiaryIndex idx(file.path());
        idx.ensureBuilt();
        idx.rebuild(); // the first build is asked to stop, the second runs
        EXPECT_TRUE(idx.isBuilding());
    }
}

// Five appointments at the same day and time differ only in their keys, so each must stay a
// separate entry. Removing one and putting it back must also keep five entries, all found.
TEST(IndexDatabaseTest, ManyAppointmentsAtOneTimeKeepTheirOwnPlaces)
{
    search::IndexDatabase db;
    const QDate day(2026, 3, 5);
    for (int i = 0; i < 5; ++i)
        db.putAppointment(u"2026-01-01 00:00:0%1"_s.arg(i), day, QTime(9, 0), u"same time"_s);
    db.removeAppointment(u"2026-01-01 00:00:02"_s);
    db.putAppointment(u"2026-01-01 00:00:02"_s, day, QTime(9, 0), u"same time again"_s);
    EXPECT_EQ(db.entryCount(), 5);
    EXPECT_EQ(db.find(uR"("same" "time")"_s, 10).hits.size(), 5);
}

} // namespace
} // namespace qm::test
