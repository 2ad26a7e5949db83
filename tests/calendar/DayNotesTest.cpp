// SPDX-License-Identifier: GPL-3.0-or-later
// Selecting a day shows its note and category; Enter in the notes editor stores the note into
// that day's one row.
#include "tests/calendar/CalendarWindowFixture.h"

#include "calendar/DayNotes.h"
#include "calendar/EditHistory.h"
#include "calendar/MarkAsGroup.h"
#include "calendar/NotesEditor.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/DateText.h"
#include "common/Forms.h"
#include "store/DataSource.h"
#include "store/Recordset.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using qm::calendar::frmCalendar;
using qm::calendar::TabStrip;

namespace qm::test
{

namespace
{

// Fixed December 2026 days shared by the tests; kDec20 is also the day clicked to leave another
// day.
const QDate kDec3(2026, 12, 3);
const QDate kDec10(2026, 12, 10);
const QDate kDec20(2026, 12, 20);

// Renders a day as yyyy-MM-dd, the form that SelectedDate and the Date column of master rows hold,
// e.g. QDate(2026, 12, 3) gives "2026-12-03".
QString text(QDate day)
{
    return day.toString(u"yyyy-MM-dd");
}

// Builds an expected or stored master row; notes and styleSet are passed through as given, so a
// test can write {} for an absent value and still tell it apart from an empty text.
MasterRow row(const QString& date, const QVariant& notes, const QVariant& styleSet)
{
    return {QVariant(date), notes, styleSet};
}

// Adds nothing to the fixture; the tests use its window helpers, its file path and its platform
// log.
class DayNotesTest : public CalendarWindowFixture
{
};

// Before the first Enter the day has no row and NotesRecordExists is 0; the Enter inserts the row,
// and later Enters change that same row.
TEST_F(DayNotesTest, ADayWithoutARowGetsItsRowFromTheFirstEnter)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, kDec10);
    EXPECT_EQ(w->SelectedDate, text(kDec10));
    EXPECT_EQ(w->NotesRecordExists, 0);
    EXPECT_EQ(w->Text1->toPlainText(), QString());
    EXPECT_EQ(w->Frame3D1->value(), 0);

    typeNote(w, u"Dentist"_s);
    pressEnter(w);
    // The row lacks the line break that the same Enter then puts into the editor.
    EXPECT_EQ(masterRows(path), (QList<MasterRow>{row(text(kDec10), u"Dentist"_s, {})}));
    EXPECT_EQ(w->Text1->toPlainText(), u"Dentist\n"_s);

    // The typed text follows the line break the first Enter left in the editor, so the one row's
    // note becomes "Dentist" then "\n" then "at 9".
    typeNote(w, u"at 9"_s);
    pressEnter(w);
    EXPECT_EQ(masterRows(path), (QList<MasterRow>{row(text(kDec10), u"Dentist\nat 9"_s, {})}));
}

TEST_F(DayNotesTest, ASelectedDayShowsItsNoteAndCategory)
{
    // Each case stores one row for a December day, then gives the text the editor should show and
    // the Frame3D1 option expected: 0 for no known category, 1 Event, 2 Meeting, 3 Vacation, 4
    // Other.
    const struct {
        const char* why;
        int day;
        QVariant notes, styleSet;
        QString shown;
        int option;
    } cases[] = {
        {"a category without a note", 1, {}, u"Vacation"_s, u""_s, 3},
        {"a note without a category", 2, u"Call Ann"_s, {}, u"Call Ann"_s, 0},
        {"an empty category", 3, u"Call Ben"_s, u""_s, u"Call Ben"_s, 0},
        {"a category in other letter case", 4, u"x"_s, u"event"_s, u"x"_s, 0},
        {"an unknown category", 5, u"y"_s, u"Picnic"_s, u"y"_s, 0},
        {"lines and letters of any script", 7, u"Zeile 1\nZeile 2 \u00FC \u65E5\u672C \U0001F389"_s,
         u"Meeting"_s, u"Zeile 1\nZeile 2 \u00FC \u65E5\u672C \U0001F389"_s, 2},
        {"numbers where texts belong", 8, qint64(42), qint64(7), u"42"_s, 0},
        {"Other", 9, u"z"_s, u"Other"_s, u"z"_s, 4},
        {"Event", 11, u""_s, u"Event"_s, u""_s, 1},
    };
    // Days 6 and 10 get no row, so every clicked day has exactly one row.
    QList<MasterRow> rows;
    for (const auto& c : cases)
        rows << row(text(QDate(2026, 12, c.day)), c.notes, c.styleSet);
    addMasterRows(path, rows);

    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // Each day replaces the note of the day before, also with an empty note.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        clickMonthDay(w, QDate(2026, 12, c.day));
        EXPECT_EQ(w->Text1->toPlainText(), c.shown);
        EXPECT_EQ(w->Text1->accessibleName(),
                  u"Notes for "_s + qm::datetext::longDate(QDate(2026, 12, c.day)));
        EXPECT_EQ(w->Frame3D1->value(), c.option);
        // A day that has a row reads -1 here, against the 0 of a day without one.
        EXPECT_EQ(w->NotesRecordExists, -1);
        // The selection turns MarkEnabled back on each time.
        EXPECT_TRUE(frmCalendar::isTrue(w->MarkEnabled));
    }
    // Showing wrote nothing.
    EXPECT_EQ(masterRows(path), rows);
    // The "Notes:" label names the editor to assistive tools.
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(w->Label2);
    // The label must have exactly one Labelled relation, and it must point at the editor.
    const auto labelled = label->relations(QAccessible::Labelled);
    ASSERT_EQ(labelled.size(), 1);
    EXPECT_EQ(labelled.first().first->object(), w->Text1);
}

// An empty date text from either view clears SelectedDate and re-enables marking, while the editor
// and option keep the earlier day's note and category.
TEST_F(DayNotesTest, AnEmptyDateTextKeepsWhatTheEditorShows)
{
    addMasterRows(path, {row(text(kDec3), u"kept"_s, u"Event"_s)});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, kDec3);

    for (bool fromYear : {false, true}) {
        SCOPED_TRACE(fromYear ? "year view" : "month view");
        // Each pass first puts a task in the day view's list and turns MarkEnabled off, so the
        // checks below show what the empty selection itself changed.
        w->SSDay1->Tasks().Add(u"09:00"_s, u"09:30"_s, u"left over"_s);
        w->MarkEnabled = frmCalendar::kFalse;
        if (fromYear)
            Q_EMIT w->SSYear1->DateSelected(QString(), 0, 0, 0);
        else
            Q_EMIT w->SSMonth1->DateSelected(QString(), 0, 0, 0);
        EXPECT_EQ(w->SelectedDate, QString());
        EXPECT_EQ(w->Text1->toPlainText(), u"kept"_s);
        EXPECT_EQ(w->Frame3D1->value(), 1);
        EXPECT_EQ(w->NotesRecordExists, -1);
        EXPECT_TRUE(frmCalendar::isTrue(w->MarkEnabled));
        // Only the year view's selection empties the day view's list.
        EXPECT_EQ(w->SSDay1->Tasks().Count(), fromYear ? 0 : 1);
    }
}

// Ctrl+Enter puts a line break into the editor without storing, and leaving the editor stores
// nothing either.
TEST_F(DayNotesTest, OfTheKeysOnlyEnterStores)
{
    addMasterRows(path, {row(text(kDec20), u"the 20th"_s, {})});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, kDec10);
    typeNote(w, u"not yet stored"_s);
    pressEnter(w, Qt::ControlModifier);
    EXPECT_EQ(w->Text1->toPlainText(), u"not yet stored\n"_s);
    typeNote(w, u"still not"_s);
    leaveEditor(w);
    EXPECT_EQ(masterRows(path), (QList<MasterRow>{row(text(kDec20), u"the 20th"_s, {})}));
    // Another day replaces the text only once it is stored under its own day.
    clickMonthDay(w, kDec20);
    EXPECT_EQ(w->Text1->toPlainText(), u"the 20th"_s);
    // The new Dec 10 row comes after the Dec 20 row, because it was written only when Dec 20 was
    // clicked.
    EXPECT_EQ(masterRows(path),
              (QList<MasterRow>{row(text(kDec20), u"the 20th"_s, {}),
                                row(text(kDec10), u"not yet stored\nstill not"_s, {})}));
}

// Focusing the editor opens an edit on the notes recordset; leaving it with nothing typed closes
// that edit without adding a row.
TEST_F(DayNotesTest, FocusAloneLeavesNothingOpenOrWritten)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, kDec10);
    typeNote(w, QString());
    EXPECT_TRUE(w->Data1.recordset().editMode());
    leaveEditor(w);
    EXPECT_FALSE(w->Data1.recordset().editMode());

    EXPECT_TRUE(masterRows(path).isEmpty());

    // Closing the window with the editor focused and a note typed keeps the note.
    typeNote(w, u"typed, no Enter"_s);
    // Closing stores the typed note, even though no Enter was pressed.
    close(w);
    EXPECT_EQ(masterRows(path), (QList<MasterRow>{row(text(kDec10), u"typed, no Enter"_s, {})}));
}

// The editor's note always goes into the row of the day it shows, whatever moved the notes data
// source meanwhile.
TEST_F(DayNotesTest, EnterStoresIntoTheShownDaysRowAfterARepaint)
{
    // Two rows, so that a walk over the recordset can stop somewhere other than Dec 3's row.
    addMasterRows(path, {row(text(kDec3), u"three"_s, u"Event"_s),
                         row(text(kDec20), u"twenty"_s, u"Other"_s)});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, kDec3);

    // A repaint (after a message box, say) walks past the last row; then the editor is used.
    w->Form_Activate();
    // Text typed after "three" gives "three a"; the Enter then stores that and adds a break, so
    // "b" ends up on a second line.
    typeNote(w, u" a"_s);
    pressEnter(w);
    // The editor already had its edit open when the next repaint came.
    w->Form_Activate();
    typeNote(w, u"b"_s);
    pressEnter(w);

    EXPECT_EQ(masterRows(path), (QList<MasterRow>{row(text(kDec3), u"three a\nb"_s, u"Event"_s),
                                                  row(text(kDec20), u"twenty"_s, u"Other"_s)}));
}

// Trace: "one" plus Enter gives "one\n"; "two" plus two Enters gives "one\ntwo\n\n"; "three" then
// gives the stored "one\ntwo\n\nthree". The activation between these steps must not add a second
// row.
TEST_F(DayNotesTest, ADayNeverGetsASecondRowFromTheEditor)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, kDec10);
    typeNote(w, u"one"_s);
    pressEnter(w);
    leaveEditor(w);
    typeNote(w, u"two"_s);
    pressEnter(w);
    pressEnter(w);
    leaveEditor(w);
    w->Form_Activate();
    typeNote(w, u"three"_s);
    pressEnter(w);

    EXPECT_EQ(masterRows(path), (QList<MasterRow>{row(text(kDec10), u"one\ntwo\n\nthree"_s, {})}));
}

// Each pass resets the forms and builds a new file, so the two passes share no rows or window.
TEST_F(DayNotesTest, ANoteTypedOnTheYearTabBelongsToTheYearViewsDay)
{
    const QDate june15(2026, 6, 15);
    for (bool dayHasRow : {true, false}) {
        SCOPED_TRACE(dayHasRow ? "the day has a row" : "the day has none");
        Forms::reset();
        path = dir.file(dayHasRow ? u"with.mdb"_s : u"without.mdb"_s);
        createCalendarFile(path);
        QList<MasterRow> rows{row(text(kDec3), u"december"_s, {})};
        if (dayHasRow)
            rows << row(text(june15), u"june"_s, u"Meeting"_s);
        addMasterRows(path, rows);

        frmCalendar* w = open();
        ASSERT_NE(w, nullptr);
        clickMonthDay(w, kDec3);
        clickTab(w, TabStrip::Year);
        clickYearDay(w, june15);
        // The month view still shows Dec 3, yet the note below must go to June 15, the day picked
        // in the year view.
        ASSERT_EQ(w->SSMonth1->CurrentDate(), text(kDec3));
        typeNote(w, u"!"_s);
        pressEnter(w);

        QList<MasterRow> expected{row(text(kDec3), u"december"_s, {})};
        expected << (dayHasRow ? row(text(june15), u"june!"_s, u"Meeting"_s)
                               : row(text(june15), u"!"_s, {}));
        EXPECT_EQ(masterRows(path), expected);
    }
}

// Only the first of the two rows shows, with its Event option, and only that row is changed; the
// second row stays as it was.
TEST_F(DayNotesTest, OfSeveralRowsForADayTheFirstIsShownAndChanged)
{
    addMasterRows(path, {row(text(kDec10), u"first"_s, u"Event"_s),
                         row(text(kDec10), u"second"_s, u"Meeting"_s)});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, kDec10);
    EXPECT_EQ(w->Text1->toPlainText(), u"first"_s);
    EXPECT_EQ(w->Frame3D1->value(), 1);
    typeNote(w, u"+"_s);
    pressEnter(w);
    EXPECT_EQ(masterRows(path), (QList<MasterRow>{row(text(kDec10), u"first+"_s, u"Event"_s),
                                                  row(text(kDec10), u"second"_s, u"Meeting"_s)}));
}

// The note exceeds three million UTF-16 units and mixes Latin accents, a dash, Cyrillic, CJK, an
// emoji and a tab. The text is set directly rather than typed, and a reopened window must read the
// whole note back.
TEST_F(DayNotesTest, ALongNoteWithLinesAndAnyScriptComesBackWhole)
{
    QString note;
    const QString line = u"Ligne \u00E9t\u00E9 \u2014 \u041F\u0440\u0438\u0432\u0435\u0442 "
                         u"\u4F60\u597D \U0001F600 tab\there"_s;
    // Each pass adds one full line and its line break; the last line has no break after it.
    while (note.size() < 3'000'000)
        note += line + u'\n';
    note += u"last line"_s;

    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, kDec10);
    w->Text1->setFocus(Qt::MouseFocusReason);
    w->Text1->setPlainText(note);
    w->Text1->moveCursor(QTextCursor::End);
    pressEnter(w);
    close(w);

    ASSERT_EQ(masterRows(path).size(), 1);
    EXPECT_EQ(masterRows(path)[0].notes.toString(), note);
    w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, kDec10);
    EXPECT_EQ(w->Text1->toPlainText(), note);
}

// Notes as other programs and older files store them: line ends of every kind, characters the
// notes box shows differently, a final line break or none.
const QVariant kStoredNotes[] = {
    u"line 1\r\nline 2"_s,
    u"line 1\rline 2"_s,
    u"line 1\u2028line 2"_s,
    u"line 1\u2029line 2"_s,
    u"a\u00A0b"_s,
    QString(u"nul\0inside"_s),
    u"final break\n"_s,
    u"final CR LF\r\n"_s,
    u"\n\nbreaks before"_s,
    u"\n\n"_s,
    u"tab\there"_s,
    u"\U0001F600 \u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 abc"_s,
    QByteArray("stored as bytes\r\n"),
    u""_s,
};

// Each of the 14 stored notes (Dec 1 to 14) is shown, moved through with the caret and then left
// in each of five ways. Every case uses a newly opened window, and afterwards the file must still
// hold each row as it was stored.
TEST_F(DayNotesTest, ANoteShownAndLeftKeepsItsBytesAndAddsNoUndoStep)
{
    QList<MasterRow> stored;
    for (int i = 0; i < int(std::size(kStoredNotes)); ++i)
        stored << row(text(QDate(2026, 12, 1 + i)), kStoredNotes[i], u"Event"_s);
    addMasterRows(path, stored);

    const struct {
        const char* way;
        std::function<void(frmCalendar*)> leave;
    } ways[] = {
        {"another day",
         [this](frmCalendar* w) {
             clickMonthDay(w, kDec20);
         }},
        {"the Year tab",
         [this](frmCalendar* w) {
             clickTab(w, TabStrip::Year);
         }},
        {"the Day tab",
         [this](frmCalendar* w) {
             clickTab(w, TabStrip::Day);
         }},
        {"the focus moving on",
         [this](frmCalendar* w) {
             leaveEditor(w);
         }},
        {"the window closing",
         [this](frmCalendar* w) {
             close(w);
         }},
    };
    for (const auto& way : ways) {
        for (const MasterRow& note : stored) {
            // The trace names both the way of leaving and the day, so a failure points at one
            // note.
            SCOPED_TRACE(way.way + (" " + note.date.toString().toStdString()));
            frmCalendar* w = open();
            ASSERT_NE(w, nullptr);
            // Turns the row's stored date text back into the day to click.
            clickMonthDay(w, *datetext::parseDay(note.date.toString()));
            // A click into the note, the caret moved through it, and away.
            typeNote(w, QString());
            QTest::keyClick(w->Text1, Qt::Key_Home, Qt::ControlModifier);
            QTest::keyClick(w->Text1, Qt::Key_Right);
            // Moving the caret alone must not count as an unstored change.
            EXPECT_FALSE(w->notes().hasUnstoredText());
            way.leave(w);
            // Only the closing way unloads the form, so in that case the undo check and the close
            // are both skipped.
            if (Forms::isLoaded(u"frmCalendar"_s)) {
                EXPECT_FALSE(w->editHistory().actUndo->isEnabled());
                close(w);
            }
            EXPECT_EQ(masterRows(path), stored);
        }
    }
}

// The stored note has CR LF ends, a no-break space, a U+2028 and a final CR LF. The test appends
// "!" at the end of "three" and stores it once by leaving the day and once by Enter.
TEST_F(DayNotesTest, AChangedNoteIsStoredAsTyped)
{
    const QString note = u"one\r\ntwo\u00A0\u2028three\r\n"_s;
    const struct {
        const char* how;
        QDate day;
        std::function<void(frmCalendar*)> store;
    } cases[] = {
        {"leaving the day", kDec10,
         [this](frmCalendar* w) {
             clickMonthDay(w, kDec20);
         }},
        {"Enter", QDate(2026, 12, 11),
         [this](frmCalendar* w) {
             pressEnter(w);
         }},
    };
    for (const auto& c : cases)
        addMasterRows(path, {row(text(c.day), note, {})});
    // What the box shows of the note, with the user's word; the final line break the note had
    // stays.
    const QString stored = u"one\ntwo\u00A0\u2028three!\n"_s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        frmCalendar* w = open();
        ASSERT_NE(w, nullptr);
        clickMonthDay(w, c.day);
        typeNote(w, QString());
        QTest::keyClick(w->Text1, Qt::Key_Up);
        QTest::keyClick(w->Text1, Qt::Key_End);
        QTest::keyClicks(w->Text1, u"!"_s);
        c.store(w);
        EXPECT_EQ(masterRowsOf(path, text(c.day)),
                  (QList<MasterRow>{row(text(c.day), stored, {})}));
        // Shown and left again, the stored text stays as it is.
        clickMonthDay(w, c.day);
        typeNote(w, QString());
        leaveEditor(w);
        clickMonthDay(w, kDec3);
        EXPECT_EQ(masterRowsOf(path, text(c.day)),
                  (QList<MasterRow>{row(text(c.day), stored, {})}));
        close(w);
    }
}

// A note that another program changed while the user rewrote it, rather than added to it: both
// texts are kept, the other program's first, then the user's whole text.
TEST_F(DayNotesTest, ARewrittenNoteThatChangedElsewhereKeepsBothTexts)
{
    // Each case gives the note before, the text the other program writes while the edit is open,
    // the user's edit and the text that should end up in the row.
    const struct {
        const char* why;
        QString before, elsewhere;
        std::function<void(frmCalendar*)> edit;
        QString stored;
    } cases[] = {
        {"a word taken out", u"buy milk and eggs"_s, u"buy milk and eggs\nfrom the phone"_s,
         [](frmCalendar* w) {
             // Five backspaces take " eggs" off "buy milk and eggs", which leaves "buy milk and";
             // the row then holds the other program's text, a line break and that whole text.
             for (int i = 0; i < 5; ++i)
                 QTest::keyClick(w->Text1, Qt::Key_Backspace);
         },
         u"buy milk and eggs\nfrom the phone\nbuy milk and"_s},
        {"a word put in front", u"meeting"_s, u"meeting moved"_s,
         [](frmCalendar* w) {
             // "no " typed at the start gives "no meeting", which is stored after "meeting moved"
             // and a break.
             QTest::keyClick(w->Text1, Qt::Key_Home);
             QTest::keyClicks(w->Text1, u"no "_s);
         },
         u"meeting moved\nno meeting"_s},
        {"a note with other line ends, added to", u"a\r\nb"_s, u"a\r\nb\r\nc"_s,
         [](frmCalendar* w) { QTest::keyClicks(w->Text1, u"!"_s); }, u"a\r\nb\r\nc\n!"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Forms::reset();
        // A new file per case, named after the reason with spaces and commas removed, e.g.
        // "awordtakenout.mdb".
        path = dir.file(QString::fromLatin1(c.why).remove(u' ').remove(u',') + u".mdb"_s);
        createCalendarFile(path);
        addMasterRows(path, {row(text(kDec10), c.before, {})});
        frmCalendar* w = open();
        ASSERT_NE(w, nullptr);
        clickMonthDay(w, kDec10);
        typeNote(w, QString());
        c.edit(w);
        // The file is opened directly with SQLite while the window still holds its edit, so the
        // write comes from outside the window.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        sqlite3_stmt* update = nullptr;
        // There is no WHERE clause, so every Master row changes, and each file here holds just one
        // row.
        sqlite3_prepare_v2(db, "UPDATE Master SET Notes = ?", -1, &update, nullptr);
        const QByteArray bytes = c.elsewhere.toUtf8();
        sqlite3_bind_text(update, 1, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
        sqlite3_finalize(update);
        sqlite3_close(db);
        // The log is cleared so the count below sees only the message raised by leaving the day.
        platform.clearLog();
        // Leaving the day stores the edit; this is the point where the conflict with the outside
        // write is met.
        clickMonthDay(w, kDec20);
        EXPECT_EQ(masterRows(path), (QList<MasterRow>{row(text(kDec10), c.stored, {})}));
        // Exactly one message box must appear, and its title must be "Note Changed Elsewhere".
        ASSERT_EQ(platform.messages().size(), 1);
        EXPECT_TRUE(platform.messages()[0].startsWith(u"MsgBox 0 [Note Changed Elsewhere] "_s));
        close(w);
    }
}

} // namespace

} // namespace qm::test
