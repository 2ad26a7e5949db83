// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo in the calendar window: every kind of stored change is taken back and put in
// again, in the file and in what the window shows; what is still being typed is stored first; a
// step whose rows another program changed is refused; the window's own undo costs no pass over
// the file at the next activation.
#include "tests/calendar/CalendarWindowFixture.h"

#include "calendar/DayCategories.h"
#include "calendar/DayNotes.h"
#include "calendar/EditHistory.h"
#include "calendar/NotesEditor.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using qm::calendar::frmCalendar;
using qm::calendar::TabStrip;

namespace qm::test
{

namespace
{

// The first day of the month that viewState walks; its loop stops once addDays leaves month 12,
// giving 31 day lines.
const QDate kDec(2026, 12, 1);

// Each result row becomes its fields joined with '|', for example "1|2026-12-10|Plumber|<null>". A
// NULL field prints as "<null>" so it differs from an empty string. With no rows the list is
// empty.
QStringList rowsOf(const QString& path, const char* sql)
{
    QStringList rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        QStringList fields;
        for (int i = 0; i < sqlite3_column_count(select); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, i));
            fields << (text ? QString::fromUtf8(text) : u"<null>"_s);
        }
        rows << fields.join(u'|');
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

// Both tables, every field, with the row numbers: an undo must give back exactly what was there.
QStringList fileState(const QString& path)
{
    // Master rows come first, then Appoint rows, each ordered by rowid. A restored row that came
    // back under a new rowid therefore makes the comparison fail.
    return rowsOf(path, "SELECT rowid, Date, Notes, StyleSet FROM Master ORDER BY rowid") +
           rowsOf(path, "SELECT rowid, Date, BeginTime, EndTime, Desc, Picture, TagVariant FROM "
                        "Appoint ORDER BY rowid");
}

// What the window shows of December: each day's category in both views and its marks, and the
// day view's list.
QStringList viewState(frmCalendar* w)
{
    QStringList shown;
    for (QDate day = kDec; day.month() == 12; day = day.addDays(1)) {
        const QString text = day.toString(Qt::ISODate);
        const widgets::DayMark mark = w->SSMonth1->dayMarks().markOf(day);
        // One line per December day holds its category as the month view and the year view show
        // it, separated by '/', then its note and appointment marks. This lets one comparison
        // cover both views.
        shown << u"%1 %2/%3 note %4 appointments %5"_s
                     .arg(text, w->SSMonth1->Day(text).Styleset(), w->SSYear1->Day(text).Styleset())
                     .arg(mark.note)
                     .arg(mark.appointments);
    }
    // The day view's appointments, as "begin end text", follow the 31 day lines.
    const widgets::TaskList& tasks = w->SSDay1->Tasks();
    for (int i = 0; i < tasks.Count(); ++i)
        shown << tasks.item(i).BeginTime() + u' ' + tasks.item(i).EndTime() + u' ' +
                     tasks.item(i).Text();
    return shown;
}

// The notes box shows its day's note as the file holds it, with nothing left unstored.
void expectEditorShowsTheFile(frmCalendar* w, const QString& path)
{
    const QList<MasterRow> rows = masterRowsOf(path, w->notes().editorDay());
    // A missing row and a NULL note both count as an empty note.
    const QString stored =
        rows.isEmpty() || rows.front().notes.isNull() ? QString() : rows.front().notes.toString();
    QString shown = w->Text1->toPlainText();
    // Trailing newlines in the editor are dropped, so only the text itself is compared with the
    // file.
    while (shown.endsWith(u'\n'))
        shown.chop(1);
    EXPECT_EQ(shown, stored);
    EXPECT_FALSE(w->notes().hasUnstoredText());
}

void pressKey(frmCalendar* w, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // The key goes to the focused widget, as the desktop would deliver it, so the window's
    // shortcuts resolve the same way. Without a focus widget it goes to the window.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : w, key, modifiers);
}

class UndoRedoTest : public CalendarWindowFixture
{
public:
    using CalendarWindowFixture::clickMonthDay;
    using CalendarWindowFixture::clickOption;
    using CalendarWindowFixture::clickTab;
    using CalendarWindowFixture::pressEnter;
    using CalendarWindowFixture::typeNote;

    // The Edit menu's undo and redo items, owned by the window's edit history; their text names
    // the next step.
    static QAction* undoAction(frmCalendar* w) { return w->editHistory().actUndo; }
    static QAction* redoAction(frmCalendar* w) { return w->editHistory().actRedo; }
};

struct UndoCase {
    const char* name;
    QList<MasterRow> master;
    // "date begin end description key", as CalendarFile adds them.
    QStringList appointments;
    // Brings the window to where the change is made; not itself a change.
    std::function<void(UndoRedoTest&, frmCalendar*)> prepare;
    // Must store something: the test asserts the file differs after it.
    std::function<void(UndoRedoTest&, frmCalendar*)> change;
    // The undo item's text after the change; the redo text is derived from it by swapping "&Undo"
    // for "&Redo".
    QString undoText;
    // The window signal that tells search and counts what the undo changed.
    const char* told;
};

// Makes gtest print a case by its name instead of its raw bytes.
void PrintTo(const UndoCase& c, std::ostream* out)
{
    *out << c.name;
}

class EachKindOfChange : public UndoRedoTest, public ::testing::WithParamInterface<UndoCase>
{
};

// Focus goes to the day view so typed keys and shortcuts reach it.
void showDayTab(UndoRedoTest& t, frmCalendar* w)
{
    t.clickTab(w, TabStrip::Day);
    w->SSDay1->setFocus();
}

const UndoCase kCases[] = {
    {"NoteStoredByEnter",
     {},
     {},
     [](UndoRedoTest& t, frmCalendar* w) { t.clickMonthDay(w, QDate(2026, 12, 10)); },
     [](UndoRedoTest& t, frmCalendar* w) {
         t.typeNote(w, u"Plumber"_s);
         t.pressEnter(w);
         // Focus leaves the notes editor so the Ctrl+Z that follows reaches the window's undo
         // instead of the editor's own typing undo.
         w->SSMonth1->setFocus();
     },
     u"&Undo Note on Thursday, December 10, 2026"_s,
     "noteStored(QString,QString)"},
    {"NoteStoredByLeavingTheDay",
     {{u"2026-12-10"_s, u"Old"_s, u"Event"_s}},
     {},
     [](UndoRedoTest& t, frmCalendar* w) { t.clickMonthDay(w, QDate(2026, 12, 10)); },
     [](UndoRedoTest& t, frmCalendar* w) {
         t.typeNote(w, u" and new"_s);
         // The typed text is appended to "Old", and leaving the day stores it as one step.
         t.clickMonthDay(w, QDate(2026, 12, 11));
     },
     u"&Undo Note on Thursday, December 10, 2026"_s,
     "noteStored(QString,QString)"},
    {"MarkAsOverSeveralDays",
     {{u"2026-12-04"_s, u"Keep me"_s, u"Meeting"_s}},
     {},
     [](UndoRedoTest& t, frmCalendar* w) {
         t.clickMonthDay(w, QDate(2026, 12, 3));
         t.clickMonthDay(w, QDate(2026, 12, 4), Qt::ControlModifier);
         t.clickMonthDay(w, QDate(2026, 12, 5), Qt::ControlModifier);
     },
     [](UndoRedoTest& t, frmCalendar* w) {
         t.clickOption(w, 3);
         // As in the note case, focus moves off the notes editor before Ctrl+Z.
         w->SSMonth1->setFocus();
     },
     u"&Undo Mark As Vacation on 3 days"_s,
     "categoriesStored(QStringList)"},
    {"AppointmentAdded",
     {},
     {},
     showDayTab,
     [](UndoRedoTest&, frmCalendar* w) {
         QTest::keyClicks(w->SSDay1, u"Gym"_s);
         // Typing into the day view opens its editor, and Return stores a new appointment. Undoing
         // an addition deletes it, hence appointmentDeleted as the told signal.
         QTest::keyClick(w->SSDay1->editor(), Qt::Key_Return);
     },
     u"&Undo New Appointment"_s,
     "appointmentDeleted(QString,QString)"},
    {"AppointmentChanged",
     {},
     {u"2026-12-13 09:00 10:00 Dentist 2026-12-01 08:00:00"_s},
     showDayTab,
     [](UndoRedoTest&, frmCalendar* w) {
         // F2 edits the current appointment; its text is extended and stored by Return.
         QTest::keyClick(w->SSDay1, Qt::Key_F2);
         QTest::keyClicks(w->SSDay1->editor(), u" checkup"_s);
         QTest::keyClick(w->SSDay1->editor(), Qt::Key_Return);
     },
     u"&Undo Appointment Change"_s,
     "appointmentStored(QString,QString)"},
    {"AppointmentMoved",
     {},
     {u"2026-12-13 09:00 10:00 Dentist 2026-12-01 08:00:00"_s},
     showDayTab,
     [](UndoRedoTest&, frmCalendar* w) {
         // Ctrl+Down moves the appointment; undoing the move stores the row again.
         QTest::keyClick(w->SSDay1, Qt::Key_Down, Qt::ControlModifier);
     },
     u"&Undo Appointment Change"_s,
     "appointmentStored(QString,QString)"},
    {"AppointmentDeleted",
     {},
     {u"2026-12-13 08:00 08:30 Early 2026-11-30 07:00:00"_s,
      u"2026-12-13 09:00 10:00 Dentist 2026-12-01 08:00:00"_s,
      u"2026-12-13 11:00 12:00 Late 2026-12-02 07:00:00"_s},
     [](UndoRedoTest& t, frmCalendar* w) {
         showDayTab(t, w);
         // Tab moves the choice to the middle of three appointments. The assertion checks that the
         // deleted and restored row lies between two others.
         QTest::keyClick(w->SSDay1, Qt::Key_Tab);
         ASSERT_EQ(w->SSDay1->Tasks().item(w->SSDay1->CurrentTask()).Text(), u"Dentist"_s);
     },
     [](UndoRedoTest&, frmCalendar* w) { QTest::keyClick(w->SSDay1, Qt::Key_Delete); },
     u"&Undo Appointment Deletion"_s,
     "appointmentStored(QString,QString)"},
};

TEST_P(EachKindOfChange, IsUndoneAndRedoneInTheFileAndTheViews)
{
    const UndoCase& c = GetParam();
    if (!c.master.isEmpty())
        addMasterRows(path, c.master);
    if (!c.appointments.isEmpty())
        addAppointments(path, c.appointments);
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    c.prepare(*this, w);
    // Read after prepare, so any pass made while preparing is excluded. It is compared after the
    // final activation.
    const int passes = w->categories().passes();
    const QStringList fileBefore = fileState(path), shownBefore = viewState(w);
    // Still disabled here, so prepare itself left no step.
    EXPECT_FALSE(undoAction(w)->isEnabled());

    c.change(*this, w);
    const QStringList fileAfter = fileState(path), shownAfter = viewState(w);
    ASSERT_NE(fileAfter, fileBefore) << "the change was stored";
    EXPECT_EQ(undoAction(w)->text(), c.undoText);
    EXPECT_TRUE(undoAction(w)->isEnabled());

    // As SIGNAL() spells a signal.
    QSignalSpy told(w, (QByteArray("2") + c.told).constData());
    ASSERT_TRUE(told.isValid());
    pressKey(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(fileState(path), fileBefore);
    EXPECT_EQ(viewState(w), shownBefore);
    expectEditorShowsTheFile(w, path);
    // The undo tells search and counts exactly once.
    EXPECT_EQ(told.count(), 1);
    EXPECT_FALSE(undoAction(w)->isEnabled());
    EXPECT_EQ(undoAction(w)->text(), u"&Undo"_s);
    // mid(5) drops "&Undo", so "&Undo Note on …" becomes "&Redo Note on …".
    EXPECT_EQ(redoAction(w)->text(), u"&Redo"_s + c.undoText.mid(5));

    pressKey(w, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(fileState(path), fileAfter);
    EXPECT_EQ(viewState(w), shownAfter);
    expectEditorShowsTheFile(w, path);
    EXPECT_EQ(undoAction(w)->text(), c.undoText);
    EXPECT_FALSE(redoAction(w)->isEnabled());
    EXPECT_EQ(redoAction(w)->text(), u"&Redo"_s);

    // The window wrote through its own connection: no other program's change to paint.
    w->Form_Activate();
    // An unchanged pass count shows activation found nothing foreign to repaint.
    EXPECT_EQ(w->categories().passes(), passes);
    // No message box was shown.
    EXPECT_TRUE(platform.messages().isEmpty()) << platform.messages().join(u'\n').toStdString();
}

// Each instance is named after its case's name field, which must stay a valid gtest name.
INSTANTIATE_TEST_SUITE_P(UndoRedo, EachKindOfChange, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<UndoCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(UndoRedoTest, WhatIsBeingTypedIsStoredAsAStepOfItsOwnFirst)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, QDate(2026, 12, 4));
    // Option 1 on December 4 leaves "Mark As Event" as the step under any later one.
    clickOption(w, 1);

    // A note typed without Enter: the menu item stores it, then takes it back, not the category.
    clickMonthDay(w, QDate(2026, 12, 10));
    typeNote(w, u"typed"_s);
    // The note typed without Enter is stored as its own step, and that step is what is undone.
    // Redo then names the note, while the category step stays next to undo.
    undoAction(w)->trigger();
    EXPECT_EQ(masterRowsOf(path, u"2026-12-10"_s), QList<MasterRow>());
    EXPECT_EQ(redoAction(w)->text(), u"&Redo Note on Thursday, December 10, 2026"_s);
    EXPECT_EQ(undoAction(w)->text(), u"&Undo Mark As Event on Friday, December 4, 2026"_s);
    EXPECT_EQ(w->Text1->toPlainText(), QString());

    // An appointment being typed: the same.
    clickTab(w, TabStrip::Day);
    w->SSDay1->setFocus();
    QTest::keyClicks(w->SSDay1, u"Gym"_s);
    // The appointment is still in the editor, not yet stored.
    ASSERT_TRUE(w->SSDay1->isEditing());
    undoAction(w)->trigger();
    EXPECT_FALSE(w->SSDay1->isEditing());
    EXPECT_EQ(rowsOf(path, "SELECT * FROM Appoint"), QStringList());
    EXPECT_EQ(w->SSDay1->Tasks().Count(), 0);
    EXPECT_EQ(redoAction(w)->text(), u"&Redo New Appointment"_s);
    EXPECT_EQ(undoAction(w)->text(), u"&Undo Mark As Event on Friday, December 4, 2026"_s);
    EXPECT_TRUE(platform.messages().isEmpty()) << platform.messages().join(u'\n').toStdString();
}

TEST_F(UndoRedoTest, CtrlZInATextFieldUndoesItsTypingAndTheMenuItemStillUndoesTheStep)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, QDate(2026, 12, 4));
    clickOption(w, 2);
    const QString step = u"&Undo Mark As Meeting on Friday, December 4, 2026"_s;

    typeNote(w, u"abc"_s);
    // Sent to the editor, Ctrl+Z clears its typing but leaves the step list and the file's Meeting
    // category untouched.
    QTest::keyClick(w->Text1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->Text1->toPlainText(), QString()) << "the editor's own typing undo";
    EXPECT_EQ(undoAction(w)->text(), step);
    EXPECT_EQ(masterRowsOf(path, u"2026-12-04"_s).value(0).styleSet, QVariant(u"Meeting"_s));

    clickTab(w, TabStrip::Day);
    w->SSDay1->setFocus();
    QTest::keyClicks(w->SSDay1, u"Gym"_s);
    QTest::keyClick(w->SSDay1->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(w->SSDay1->isEditing());
    EXPECT_EQ(undoAction(w)->text(), step);
    // Escape drops the typed appointment, so the menu's undo below takes back the category step.
    QTest::keyClick(w->SSDay1->editor(), Qt::Key_Escape);

    undoAction(w)->trigger();
    EXPECT_EQ(masterRowsOf(path, u"2026-12-04"_s), QList<MasterRow>());
    EXPECT_EQ(redoAction(w)->text(), u"&Redo Mark As Meeting on Friday, December 4, 2026"_s);
}

TEST_F(UndoRedoTest, AfterAnUndoTheNoteBoxGoesOnFromWhatTheFileHolds)
{
    // The StyleSet field is left null.
    addMasterRows(path, {{u"2026-12-10"_s, u"First"_s, QVariant()}});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, QDate(2026, 12, 10));
    typeNote(w, u" second"_s);
    pressEnter(w);
    w->SSMonth1->setFocus();
    undoAction(w)->trigger();
    EXPECT_EQ(w->Text1->toPlainText(), u"First"_s);

    // Typed on after the undo: no other program changed the note, so nothing is merged.
    typeNote(w, u" third"_s);
    pressEnter(w);
    EXPECT_EQ(masterRowsOf(path, u"2026-12-10"_s).value(0).notes, QVariant(u"First third"_s));
    EXPECT_TRUE(platform.messages().isEmpty()) << platform.messages().join(u'\n').toStdString();
}

TEST_F(UndoRedoTest, AStepWhoseRowsAnotherProgramChangedIsRefusedAndDropped)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, QDate(2026, 12, 3));
    clickOption(w, 1);
    clickMonthDay(w, QDate(2026, 12, 4));
    clickOption(w, 3);
    {
        sqlite3* other = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE,
                        nullptr);
        // Another connection changes the very row the last step wrote.
        ASSERT_EQ(sqlite3_exec(other,
                               "UPDATE Master SET StyleSet = 'Other' WHERE Date = "
                               "'2026-12-04'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
    }
    // Whatever is in the file now is what the refused undo must leave alone.
    const QStringList fileBefore = fileState(path);

    undoAction(w)->trigger();
    EXPECT_EQ(fileState(path), fileBefore);
    EXPECT_EQ(platform.messages(),
              QStringList{u"MsgBox 16 [Error Condition Detected] \"Mark As Vacation on Friday, "
                          u"December 4, 2026\" can no longer be undone, so it was taken off the "
                          u"Edit menu.\n\nThe category of Friday, December 4, 2026 has changed "
                          u"since, perhaps in another program. Nothing was undone, so that change "
                          u"is kept. (Error #: 3040)"_s});
    // The refused step is dropped, so the undo item falls back to the December 3 step.
    EXPECT_EQ(undoAction(w)->text(), u"&Undo Mark As Event on Thursday, December 3, 2026"_s);

    // The step before it is still there to undo.
    undoAction(w)->trigger();
    EXPECT_EQ(masterRowsOf(path, u"2026-12-03"_s), QList<MasterRow>());
    EXPECT_EQ(monthColour(w, u"2026-12-03"_s), std::nullopt);
}

TEST_F(UndoRedoTest, AStepThatCannotBeWrittenNowStaysToBeTriedAgain)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, QDate(2026, 12, 4));
    clickOption(w, 4);
    const QString step = undoAction(w)->text();

    sqlite3* other = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
    // The exclusive lock held by the other connection makes the window's write fail.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    undoAction(w)->trigger();
    ASSERT_EQ(platform.messages().size(), 1);
    // Only the start of the message is checked.
    EXPECT_TRUE(platform.messages()[0].startsWith(
        u"MsgBox 16 [Error Condition Detected] \"Mark As Other on Friday, December 4, 2026\" "
        u"could not be undone. It stays in the Edit menu, to be tried again.\n\n"_s))
        << platform.messages()[0].toStdString();
    EXPECT_EQ(undoAction(w)->text(), step);
    // The refused undo left the view as it was, still showing option 4's colour (255,0,255).
    EXPECT_EQ(monthColour(w, u"2026-12-04"_s), QColor(255, 0, 255));
    // Once the lock is released, the kept step succeeds on the second try.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    undoAction(w)->trigger();
    EXPECT_EQ(masterRowsOf(path, u"2026-12-04"_s), QList<MasterRow>());
    EXPECT_EQ(monthColour(w, u"2026-12-04"_s), std::nullopt);
}

// Rows that share a key (two appointments stored within one second, files of other tools): the
// day view changes or deletes exactly the appointment the user chose, the list agrees with the
// file, and undo and redo take back and put in exactly that row, the other one untouched.
struct SharedKeyCase {
    const char* name;
    // In row order; the rows of December 13 are listed.
    QStringList appointments;
    // The text of the appointment the day view selects before it is changed or deleted.
    QString chosen;
    // Typed after the chosen appointment's text with F2; nothing: the appointment is deleted.
    QString typed;
};

void PrintTo(const SharedKeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class AppointmentsSharingAKey : public UndoRedoTest,
                                public ::testing::WithParamInterface<SharedKeyCase>
{
};

const QString kShownDay = u"2026-12-13"_s;
// Both rows carry the same key "2026-12-01 08:00:00" on the shown day. In kDayBefore the first row
// moves to December 12 but keeps that key.
const QStringList kSameDay = {u"2026-12-13 09:00 10:00 Dentist 2026-12-01 08:00:00"_s,
                              u"2026-12-13 11:00 12:00 Lunch 2026-12-01 08:00:00"_s};
const QStringList kDayBefore = {u"2026-12-12 09:00 10:00 Dentist 2026-12-01 08:00:00"_s,
                                u"2026-12-13 11:00 12:00 Lunch 2026-12-01 08:00:00"_s};

const SharedKeyCase kSharedKeyCases[] = {
    {"SecondOfTheDayDeleted", kSameDay, u"Lunch"_s, QString()},
    {"SecondOfTheDayChanged", kSameDay, u"Lunch"_s, u" out"_s},
    {"FirstOfTheDayDeleted", kSameDay, u"Dentist"_s, QString()},
    {"FirstOfTheDayChanged", kSameDay, u"Dentist"_s, u" again"_s},
    {"OneOfTheDayDeletedTheOtherOnTheDayBefore", kDayBefore, u"Lunch"_s, QString()},
    {"OneOfTheDayChangedTheOtherOnTheDayBefore", kDayBefore, u"Lunch"_s, u" out"_s},
};

QString currentText(widgets::SSDay* view)
{
    const widgets::TaskList& tasks = view->Tasks();
    // Empty when CurrentTask is not a valid index.
    return tasks.isIndex(view->CurrentTask()) ? tasks.item(view->CurrentTask()).Text() : QString();
}

// The day view's list as "begin end text", to compare with the file's rows of the day.
QStringList listed(widgets::SSDay* view)
{
    QStringList lines;
    for (int i = 0; i < view->Tasks().Count(); ++i) {
        const widgets::Task& task = view->Tasks().item(i);
        lines << task.BeginTime() + u' ' + task.EndTime() + u' ' + task.Text();
    }
    return lines;
}

TEST_P(AppointmentsSharingAKey, OnlyTheChosenRowIsWrittenAndTakenBack)
{
    const SharedKeyCase& c = GetParam();
    addAppointments(path, c.appointments);
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, QDate::fromString(kShownDay, Qt::ISODate));
    showDayTab(*this, w);
    widgets::SSDay* view = w->SSDay1;
    // Tab moves through the list at most Count times looking for the chosen text; the assertion
    // below fails if it was never reached.
    for (int i = 0; i < view->Tasks().Count() && currentText(view) != c.chosen; ++i)
        QTest::keyClick(view, Qt::Key_Tab);
    ASSERT_EQ(currentText(view), c.chosen);

    // The file as it should be: the chosen row alone changed or gone, every other row as it was.
    const QStringList before = fileState(path);
    QStringList expected = before;
    // Wrapping the text in '|' matches only a whole field, for example "|Lunch|", which becomes
    // "|Lunch out|". find_if takes the first row holding it.
    const QString chosenField = u'|' + c.chosen + u'|';
    const auto chosenRow = std::find_if(expected.begin(), expected.end(), [&](const QString& row) {
        return row.contains(chosenField);
    });
    ASSERT_NE(chosenRow, expected.end());
    if (c.typed.isEmpty())
        expected.erase(chosenRow);
    else
        chosenRow->replace(chosenField, u'|' + c.chosen + c.typed + u'|');

    if (c.typed.isEmpty()) {
        QTest::keyClick(view, Qt::Key_Delete);
    } else {
        QTest::keyClick(view, Qt::Key_F2);
        ASSERT_TRUE(view->isEditing());
        QTest::keyClicks(view->editor(), c.typed);
        QTest::keyClick(view->editor(), Qt::Key_Return);
    }
    EXPECT_EQ(fileState(path), expected);
    // The list must equal the file's rows of the day, not only the expected file state.
    EXPECT_EQ(listed(view), appointmentsOf(path, kShownDay));

    undoAction(w)->trigger();
    EXPECT_EQ(fileState(path), before);
    EXPECT_EQ(listed(view), appointmentsOf(path, kShownDay));
    // After the undo, the restored appointment is the current one again.
    EXPECT_EQ(currentText(view), c.chosen);

    redoAction(w)->trigger();
    EXPECT_EQ(fileState(path), expected);
    EXPECT_EQ(listed(view), appointmentsOf(path, kShownDay));

    // Listed afresh from the file, the day shows what it showed.
    clickTab(w, TabStrip::Month);
    showDayTab(*this, w);
    EXPECT_EQ(listed(view), appointmentsOf(path, kShownDay));
    EXPECT_TRUE(platform.messages().isEmpty()) << platform.messages().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(UndoRedo, AppointmentsSharingAKey, ::testing::ValuesIn(kSharedKeyCases),
                         [](const ::testing::TestParamInfo<SharedKeyCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace

} // namespace qm::test
