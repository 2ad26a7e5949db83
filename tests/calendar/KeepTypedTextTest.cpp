// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing the user types is lost: not a note that was never shown, not text typed without Enter,
// not an appointment being typed, not a note another program changed meanwhile, not text that
// cannot be stored at once.
#include "tests/calendar/CalendarWindowFixture.h"

#include "calendar/DayNotes.h"
#include "calendar/MarkAsGroup.h"
#include "calendar/NotesEditor.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/Forms.h"
#include "store/DatabaseLock.h"
#include <QRadioButton>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using qm::calendar::frmCalendar;
using qm::calendar::TabStrip;

namespace qm::test
{

namespace
{

// kDec10 and kDec20 lie on either side of kToday, the day the window opens on, so clicking either
// one moves the editor away from its first day.
const QDate kDec10(2026, 12, 10);
const QDate kDec20(2026, 12, 20);
const QString kToday = u"2026-12-13"_s;

// Formats a date the way kToday is written and the way Date values are compared in the file: for
// example, kDec10 becomes "2026-12-10".
QString text(QDate day)
{
    return day.toString(u"yyyy-MM-dd");
}

// The fields go in the order date, notes, style set. An empty QVariant ({}) stands for a row
// stored with no category.
MasterRow row(const QString& date, const QVariant& notes, const QVariant& styleSet)
{
    return {QVariant(date), notes, styleSet};
}

// Another program working on the same file, straight through SQLite.
class OtherProgram
{
public:
    // The flags leave out SQLITE_OPEN_CREATE, so the file must already exist. If the open fails,
    // the first exec fails its assertion.
    explicit OtherProgram(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    // Closing the handle ends this connection. A scoped OtherProgram therefore lets the file go at
    // its closing brace, and a temporary one lets it go at the end of its statement.
    ~OtherProgram() { sqlite3_close(m_db); }
    // ASSERT_EQ inside a void member returns only from exec, and the test goes on. Zero is
    // SQLITE_OK.
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), 0); }

private:
    sqlite3* m_db = nullptr;
};

// The access key of "&Exit"; the button clicks a moment later, as a button shows its press.
void pressAltE()
{
    // The keys go to whichever widget has focus, so the calendar window must be the active one.
    // The wait covers the delayed click until the form is unloaded.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([] { return !Forms::isLoaded(u"frmCalendar"_s); }));
}

// The appointments of the file as "Date Begin-End Desc".
QStringList appointmentRows(const QString& path)
{
    QStringList rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT Date || ' ' || BeginTime || '-' || EndTime || ' ' || Desc FROM "
                       "Appoint ORDER BY rowid",
                       -1, &select, nullptr);
    // Checking select keeps a failed open or prepare from stepping a null statement. The list then
    // comes back empty, and a caller's size check reports that.
    while (select && sqlite3_step(select) == SQLITE_ROW)
        rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

class KeepTypedText : public CalendarWindowFixture
{
protected:
    // The messages shown since the last look, emptying the log.
    QStringList takeMessages()
    {
        // Reading and then clearing means each call sees only the messages shown since the
        // previous takeMessages or clearLog.
        const QStringList shown = platform.messages();
        platform.clearLog();
        return shown;
    }
};

TEST_F(KeepTypedText, TheEditorOpensOnTheNoteOfItsDayAndAddsToIt)
{
    // Seeded before open() so that the window shows this note and its category from the start.
    addMasterRows(path, {row(kToday, u"dentist at 9"_s, u"Vacation"_s)});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // No day was clicked: the editor shows the note of the day the window opened on, and "Mark
    // As" its category; showing it stored nothing and left the next click free to act.
    EXPECT_EQ(w->Text1->toPlainText(), u"dentist at 9"_s);
    EXPECT_EQ(w->notes().editorDay(), kToday);
    // The option at index 3 is expected to be checked because of the stored "Vacation" category,
    // without any click.
    EXPECT_TRUE(w->Frame3D1->Option3D1(3)->isChecked());
    EXPECT_TRUE(frmCalendar::isTrue(w->MarkEnabled));
    // An empty typeNote and then Ctrl+Enter come before the new text. The note stored below is the
    // old note, a line break, then "call mum".
    typeNote(w, QString());
    pressEnter(w, Qt::ControlModifier);
    typeNote(w, u"call mum"_s);
    // Typed text that has not been stored yet shows no cue.
    EXPECT_FALSE(w->Text1->storedCueShown());
    pressEnter(w);
    // There is still one row, and "Vacation" is unchanged: adding to the note leaves the style set
    // alone.
    EXPECT_EQ(masterRows(path),
              (QList<MasterRow>{row(kToday, u"dentist at 9\ncall mum"_s, u"Vacation"_s)}));
    // The "Stored" mark stays until the text changes again.
    EXPECT_TRUE(w->Text1->storedCueShown());
    typeNote(w, u"x"_s);
    EXPECT_FALSE(w->Text1->storedCueShown());
}

TEST_F(KeepTypedText, ANoteTypedWithoutEnterIsStoredOnEveryWayOut)
{
    // Each entry pairs a way of leaving with the action that does it. Its name serves as both the
    // trace label and the file name.
    const struct {
        const char* way;
        std::function<void(frmCalendar*)> leave;
    } ways[] = {
        {"another day",
         [this](frmCalendar* w) {
             clickMonthDay(w, kDec20);
         }},
        {"a category for the day",
         [this](frmCalendar* w) {
             clickOption(w, 3);
         }},
        {"the Year tab",
         [this](frmCalendar* w) {
             clickTab(w, TabStrip::Year);
         }},
        {"the Day tab",
         [this](frmCalendar* w) {
             clickTab(w, TabStrip::Day);
         }},
        {"the Exit button",
         [](frmCalendar* w) {
             QTest::mouseClick(w->btnExit, Qt::LeftButton);
         }},
        {"Alt+E",
         [](frmCalendar*) {
             pressAltE();
         }},
        {"the close box",
         [this](frmCalendar* w) {
             close(w);
         }},
        {"Exit Quillmere",
         [](frmCalendar*) {
             Forms::End();
         }},
    };
    // Each way gets its own file and a reset of the forms, so a window or row left by one way
    // cannot satisfy the next.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        Forms::reset();
        // Spaces and '+' are removed to make the file name. For example, "Alt+E" becomes
        // "AltE.mdb" and "the close box" becomes "theclosebox.mdb".
        path = dir.file(QString::fromLatin1(way.way).remove(u' ').remove(u'+') + u".mdb"_s);
        createCalendarFile(path);
        frmCalendar* w = open();
        ASSERT_NE(w, nullptr);
        clickMonthDay(w, kDec10);
        typeNote(w, u"typed for the 10th"_s);
        way.leave(w);
        // Deletions posted with deleteLater run now. Any storing done while the window's objects
        // are destroyed is then finished before the file is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<MasterRow> stored = masterRowsOf(path, text(kDec10));
        // Exactly one row for the 10th: the text was stored once and not added twice.
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0].notes, QVariant(u"typed for the 10th"_s));
        // Storing on the way out shows no message.
        EXPECT_EQ(takeMessages(), QStringList());
    }
}

TEST_F(KeepTypedText, ATabSwitchOnTheSameDayKeepsTheEditorAsItWas)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, kDec10);
    typeNote(w, u"half a thought"_s);
    QTextCursor cursor = w->Text1->textCursor();
    // Position 4 is just after "half". This checks that a tab switch keeps the caret, not only the
    // text.
    cursor.setPosition(4);
    w->Text1->setTextCursor(cursor);
    // Year, Month, Day, Year in turn, so that each tab is both left and entered. Image2_Click is
    // called directly instead of going through clickTab.
    for (int tab : {TabStrip::Year, TabStrip::Month, TabStrip::Day, TabStrip::Year}) {
        SCOPED_TRACE(tab);
        w->Image2_Click(tab);
        EXPECT_EQ(w->Text1->toPlainText(), u"half a thought"_s);
        EXPECT_EQ(w->Text1->textCursor().position(), 4);
        EXPECT_EQ(w->notes().editorDay(), text(kDec10));
    }
    // The editor kept its state, yet the text still reached the file, with no category.
    EXPECT_EQ(masterRows(path), (QList<MasterRow>{row(text(kDec10), u"half a thought"_s, {})}));
}

TEST_F(KeepTypedText, ANoteAnotherProgramChangedIsNeverWrittenOver)
{
    addMasterRows(path, {row(text(kDec10), u"from A"_s, u"Event"_s)});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, kDec10);
    // The change is made behind the window's back, after the note was shown as "from A".
    OtherProgram(path).exec("UPDATE Master SET Notes = 'from A' || char(10) || 'from B'");
    // Same Ctrl+Enter pattern as above: the typed "A2" is added on a new line.
    typeNote(w, QString());
    pressEnter(w, Qt::ControlModifier);
    typeNote(w, u"A2"_s);
    // Clears earlier messages so that only the conflict notice is compared.
    platform.clearLog();
    pressEnter(w);

    EXPECT_EQ(masterRows(path),
              (QList<MasterRow>{row(text(kDec10), u"from A\nfrom B\nA2"_s, u"Event"_s)}));
    // The editor now shows the merged note with a trailing line break, ready for more text.
    EXPECT_EQ(w->Text1->toPlainText(), u"from A\nfrom B\nA2\n"_s);
    EXPECT_EQ(takeMessages(),
              QStringList{u"MsgBox 0 [Note Changed Elsewhere] The note of Thursday, December 10, "
                          u"2026 was changed by another program after it was shown here. Both "
                          u"texts are kept: the note as the other program stored it, then what "
                          u"you typed."_s});
    // From now on the editor stores over what it has shown.
    typeNote(w, u"A3"_s);
    // No second notice, because the editor now starts from the note as it was stored.
    pressEnter(w);
    EXPECT_EQ(masterRows(path),
              (QList<MasterRow>{row(text(kDec10), u"from A\nfrom B\nA2\nA3"_s, u"Event"_s)}));
    EXPECT_EQ(takeMessages(), QStringList());
}

TEST_F(KeepTypedText, TextThatCannotBeStoredYetStaysInTheEditorWithItsDay)
{
    // The 20th has a note, so showing it later can be checked.
    addMasterRows(path, {row(text(kDec20), u"the 20th"_s, {})});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, kDec10);
    typeNote(w, u"kept"_s);
    platform.clearLog();
    {
        OtherProgram other(path);
        // The exclusive transaction holds SQLite's lock until COMMIT, so storing on the day change
        // fails.
        other.exec("BEGIN EXCLUSIVE");
        clickMonthDay(w, kDec20);
        // One message, and the editor stays on the 10th with its text instead of moving to the
        // 20th.
        const QStringList shown = takeMessages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(u"The note of 2026-12-10 was not stored. It stays in the "
                                      u"notes box until the file can be written."_s))
            << shown[0].toStdString();
        // The message carries the error number of the failed write.
        EXPECT_TRUE(shown[0].contains(u"(Error #: 3035)"_s)) << shown[0].toStdString();
        EXPECT_EQ(w->Text1->toPlainText(), u"kept"_s);
        EXPECT_EQ(w->notes().editorDay(), text(kDec10));
        // COMMIT releases the lock before the connection closes at the brace.
        other.exec("COMMIT");
    }
    // Clicking again stores the 10th and then shows the 20th. The 20th, seeded first, comes before
    // the 10th, which is stored only now.
    clickMonthDay(w, kDec20);
    EXPECT_EQ(w->Text1->toPlainText(), u"the 20th"_s);
    EXPECT_EQ(masterRows(path), (QList<MasterRow>{row(text(kDec20), u"the 20th"_s, {}),
                                                  row(text(kDec10), u"kept"_s, {})}));
    EXPECT_EQ(takeMessages(), QStringList());

    // When the window goes while the file is held, the text is left on the clipboard.
    typeNote(w, u" and more"_s);
    // This connection lives until the end of the test. The COMMIT there releases the lock while
    // the window is already gone.
    OtherProgram other(path);
    other.exec("BEGIN EXCLUSIVE");
    close(w);
    const QStringList shown = takeMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(u"Its text was put on the clipboard"_s))
        << shown[0].toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"the 20th and more"_s);
    other.exec("COMMIT");
}

TEST_F(KeepTypedText, NotesWorkAgainOnceAFileHeldByAnotherProgramIsLetGo)
{
    addMasterRows(path, {row(text(kDec20), u"the 20th"_s, {})});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, kDec10);
    platform.clearLog();
    {
        OtherProgram other(path);
        other.exec("BEGIN EXCLUSIVE");
        // Choosing a category writes to the file, so it fails while the lock is held.
        clickOption(w, 1);
        const QStringList shown = takeMessages();
        // At least one message is required, and only the first is checked.
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown[0].contains(u"(Error #: 3035)"_s)) << shown[0].toStdString();
        other.exec("COMMIT");
    }
    // The next day selection reads the notes again, and Enter stores.
    clickMonthDay(w, kDec20);
    EXPECT_EQ(w->Text1->toPlainText(), u"the 20th"_s);
    typeNote(w, u"!"_s);
    pressEnter(w);
    EXPECT_EQ(takeMessages(), QStringList());
    // "!" is added with no space. The 10th has no row, since the failed category click stored
    // nothing for it.
    EXPECT_EQ(masterRows(path), (QList<MasterRow>{row(text(kDec20), u"the 20th!"_s, {})}));
}

TEST_F(KeepTypedText, AFileOpenInAnotherCopyIsOpenedOnlyWhenTheUserSaysSo)
{
    // Another copy of the program holds the file.
    store::DatabaseLock otherCopy(path);
    // Held means this lock object took the file, which plays the other copy of the program.
    ASSERT_EQ(otherCopy.tryLock(), store::DatabaseLock::Outcome::Held);

    // With No, open() returns null after asking once.
    platform.answers = {kAnswerNo};
    EXPECT_EQ(open(), nullptr);
    const QStringList asked = takeMessages();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(u"MsgBox 36 default 7 [File Already Open] The file "_s +
                                    QDir::toNativeSeparators(path) +
                                    u" is already open in another copy of Quillmere (process "_s))
        << asked[0].toStdString();
    EXPECT_EQ(mainWindowShows, 1);
    EXPECT_FALSE(Forms::isLoaded(u"frmCalendar"_s));

    // With Yes, the window opens despite the lock, after the same single question.
    platform.answers = {kAnswerYes};
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(takeMessages().size(), 1);
    close(w);
}

TEST_F(KeepTypedText, AnotherCopyIsMetByEveryNameOfTheFile)
{
    const QFileInfo info(path);
    // Three other names for the same file: a symbolic link, a hard link made with POSIX link(),
    // and a path that leaves the directory and comes back through "..".
    const QString link = info.dir().filePath(u"LINK.mdb"_s);
    ASSERT_TRUE(QFile::link(path, link));
    const QString hard = info.dir().filePath(u"HARD.mdb"_s);
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(hard).constData()), 0);
    const QString dotted =
        info.dir().filePath(u"../"_s + info.dir().dirName() + u"/"_s + info.fileName());
    for (const QString& other : {link, hard, dotted}) {
        SCOPED_TRACE(other.toStdString());
        store::DatabaseLock otherCopy(other);
        // The other copy takes the lock under the other name, while open() still uses the original
        // path.
        ASSERT_EQ(otherCopy.tryLock(), store::DatabaseLock::Outcome::Held);
        platform.answers = {kAnswerNo};
        EXPECT_EQ(open(), nullptr);
        const QStringList asked = takeMessages();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].startsWith(u"MsgBox 36 default 7 [File Already Open] The file "_s))
            << asked[0].toStdString();
        EXPECT_FALSE(Forms::isLoaded(u"frmCalendar"_s));
    }
}

TEST_F(KeepTypedText, ALockLeftByACopyThatIsGoneIsTakenOverSilently)
{
    // A copy that ended without letting go: its process no longer runs.
    QProcess gone;
    // "$$" prints the shell's own process id. Once waitForFinished returns, that process has
    // ended.
    gone.start(u"sh"_s, {u"-c"_s, u"echo $$"_s});
    ASSERT_TRUE(gone.waitForFinished());
    const QByteArray pid = gone.readAllStandardOutput().trimmed();
    {
        // The lock file holds the process id, the program name and the host name, one per line.
        // The braces close it before the window opens.
        QFile lock(store::DatabaseLock::lockPath(path));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(pid + "\nquillmere\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // The stale lock is taken over without any question.
    EXPECT_EQ(takeMessages(), QStringList());
    // This copy holds the file now, and lets go when the window goes.
    store::DatabaseLock another(path);
    // While the window is open, a fresh lock finds the file HeldByOther. After close, the same
    // object can take it.
    EXPECT_EQ(another.tryLock(), store::DatabaseLock::Outcome::HeldByOther);
    close(w);
    EXPECT_EQ(another.tryLock(), store::DatabaseLock::Outcome::Held);
}

TEST_F(KeepTypedText, AnAppointmentBeingTypedIsStoredOnEveryWayOut)
{
    // The same check as for notes, but for an appointment being typed in the day view.
    const struct {
        const char* way;
        std::function<void(frmCalendar*)> leave;
    } ways[] = {
        {"Alt+E",
         [](frmCalendar*) {
             pressAltE();
         }},
        {"the close box",
         [this](frmCalendar* w) {
             close(w);
         }},
        {"Exit Quillmere",
         [](frmCalendar*) {
             Forms::End();
         }},
        {"the Month tab from the keyboard",
         [](frmCalendar* w) {
             w->Image2_Click(TabStrip::Month);
         }},
        {"another window",
         [](frmCalendar* w) {
             // A second window that takes activation. The day view's editing has to end once the
             // calendar loses it; the widget goes away when the lambda returns.
             QWidget other;
             other.show();
             other.activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
             EXPECT_FALSE(w->SSDay1->isEditing());
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        Forms::reset();
        path = dir.file(QString::fromLatin1(way.way).remove(u' ').remove(u'+') + u".mdb"_s);
        createCalendarFile(path);
        frmCalendar* w = open();
        ASSERT_NE(w, nullptr);
        clickMonthDay(w, kDec10);
        clickTab(w, TabStrip::Day);
        w->SSDay1->setFocus();
        // Pressing D starts editing with "D" as the first letter, so the text becomes "dentist "
        // plus what follows.
        QTest::keyClick(w->SSDay1, Qt::Key_D);
        ASSERT_TRUE(w->SSDay1->isEditing());
        QTest::keyClicks(w->SSDay1->editor(), u"entist "_s);
        // Inserted directly as a character beyond U+FFFF, which takes two UTF-16 units, to check
        // that it is stored and read back through UTF-8.
        w->SSDay1->editor()->insert(u"\U0001F9B7"_s);
        way.leave(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList stored = appointmentRows(path);
        ASSERT_EQ(stored.size(), 1);
        // Only the date prefix and the description suffix are checked. The begin and end times are
        // left to the day view.
        EXPECT_TRUE(stored[0].startsWith(text(kDec10) + u' ')) << stored[0].toStdString();
        EXPECT_TRUE(stored[0].endsWith(u" dentist \U0001F9B7"_s)) << stored[0].toStdString();
        EXPECT_EQ(takeMessages(), QStringList());
    }
}

} // namespace

} // namespace qm::test
