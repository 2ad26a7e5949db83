// SPDX-License-Identifier: GPL-3.0-or-later
// The way through the program's windows, driven on real windows: start, the About window, the
// database window, the Open command with the loading window, the calendar window and the end.
#include "app/AuthorFrm.h"
#include "app/Splash.h"
#include "app/Windows.h"
#include "calendar/NotesEditor.h"
#include "calendar/frmCalendar.h"
#include "common/CurrentDatabase.h"
#include "common/Forms.h"
#include "common/RecentDatabases.h"
#include "common/UserOptions.h"
#include "dbwindow/CreateCommand.h"
#include "dbwindow/frmMain.h"
#include "exchange/CalendarImport.h"
#include "options/frmOptions.h"
#include "tests/support/ScriptedPlatform.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <ostream>
#include <sqlite3.h>
#include <stdexcept>

using namespace Qt::StringLiterals;
using qm::CurrentDatabase;
using qm::Forms;
using qm::RecentDatabases;
using qm::app::AuthorFrm;
using qm::dbwindow::frmMain;

// Lets googletest print a QString in a failure message as quoted text, so a failed comparison of
// QStrings or QStringLists shows the names and paths that differ.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace
{

// The log line the scripted platform writes for the Open command's file dialog, up to and
// including the arrow: the picked path follows the arrow, and a cancelled dialog leaves the line
// ending there, as the cancel test expects it exactly.
const QString kOpenDialog =
    u"OpenDialog [All Files (*.*) | *.* | Database Files *.mdb | *.mdb] 2 6144 -> "_s;

// Each test begins on the About window alone; the scripted platform answers dialogs and logs
// calls, the temporary folder holds the database files, and ended records that the program-end
// hook ran.
class WindowFlow : public ::testing::Test
{
protected:
    void SetUp() override { start(); }

    void TearDown() override
    {
        // Windows are reset and their deferred deletes run before the hook is cleared, so no
        // window of this test lingers into the next one.
        Forms::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The hook set in start captures this fixture; clearing it keeps a later end of the
        // program from writing into a destroyed fixture.
        Forms::setOnProgramEnd({});
        CurrentDatabase().clear();
    }

    // What main does: the About window alone.
    void start()
    {
        // Also called inside loops, so each round starts from the same state as a fresh test: no
        // windows, no current database and ended false.
        Forms::reset();
        // Windows closed with deleteLater are destroyed here, so a QPointer or findChild in the
        // new round cannot see a window from the round before.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CurrentDatabase().clear();
        ended = false;
        qm::app::registerWindows();
        // The hook only sets a flag; tests that end the program through a queued path wait for it
        // or process events before reading ended.
        Forms::setOnProgramEnd([this] { ended = true; });
        Forms::Show(u"AuthorFrm"_s);
        // The log is cleared after the About window is shown, so expectations on the log see only
        // what the test itself does.
        platform.clearLog();
    }

    // Compared as ordered lists in every expectation, so the order in which Forms reports the
    // loaded names is part of what is checked.
    QStringList loaded() const { return Forms::loadedNames(); }
    // Null when the About window is not loaded; the cast holds because the name was registered for
    // that window type.
    AuthorFrm* about() const { return static_cast<AuthorFrm*>(Forms::find(u"AuthorFrm"_s)); }
    frmMain* db() const { return static_cast<frmMain*>(Forms::find(u"frmMain"_s)); }
    qm::calendar::frmCalendar* calendar() const
    {
        return static_cast<qm::calendar::frmCalendar*>(Forms::find(u"frmCalendar"_s));
    }

    // Key presses below go to the active window, so a window must be active before Enter, Esc or a
    // shortcut is sent to it.
    static void activate(QWidget* window)
    {
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    void toDatabaseWindow()
    {
        // Needs the About window loaded; its Close leads to the database window, which must then
        // be the only window.
        about()->btnClose->click();
        ASSERT_EQ(loaded(), QStringList{u"frmMain"_s});
    }

    // A database file made the way the Create command makes it.
    QString databaseFile(const QString& name = u"P1996.mdb"_s)
    {
        // A file already made under this name is reused, so two calls with the same name give one
        // file and one path.
        const QString path = dir.file(name);
        if (!QFile::exists(path))
            qm::dbwindow::createDatabaseFile(path);
        return path;
    }

    // Opens the file through the "&Open Database" item and waits for the calendar window.
    void openFile(const QString& path)
    {
        // The scripted dialog answers with this path; the trigger may return before the calendar
        // window exists, so callers wait for it.
        platform.pickedFiles = {path};
        db()->mnuOpen->trigger();
    }

    // The About window left open while a file is opened, then closed: a fresh database window
    // beside the calendar window on that file.
    void toDatabaseWindowBesideTheCalendarWindow(const QString& path)
    {
        toDatabaseWindow();
        // The About window opened over the database window stays loaded while the file opens,
        // while the database window itself is unloaded.
        db()->mnuAbout->trigger();
        openFile(path);
        // The wait only waits; the assertion that follows is what fails the test if the two
        // windows never arrive.
        qm::test::waitUntil([&] {
            return loaded() == (QStringList{u"AuthorFrm"_s, u"frmCalendar"_s});
        });
        ASSERT_EQ(loaded(), (QStringList{u"AuthorFrm"_s, u"frmCalendar"_s}));
        // Closing the About window after the file opened makes a new database window, listed after
        // the calendar window.
        about()->btnClose->click();
        ASSERT_EQ(loaded(), (QStringList{u"frmCalendar"_s, u"frmMain"_s}));
        // Tests built on this helper check the log from here on, so the open's own dialog and
        // loading lines are dropped.
        platform.clearLog();
    }

    qm::test::ScriptedPlatform platform;
    qm::test::TempDir dir;
    bool ended = false;
};

TEST_F(WindowFlow, StartsOnTheAboutWindowAlone)
{
    EXPECT_EQ(loaded(), QStringList{u"AuthorFrm"_s});
    AuthorFrm* w = about();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), u"About Quillmere"_s);
    // A tool window without close box or system menu: Close, Enter, Esc and the Exit menu are the
    // ways out.
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_EQ(w->lbl_Program->text(), u"Quillmere"_s);
    EXPECT_EQ(w->lblTitle->text(), u"v2.0"_s);
    EXPECT_EQ(w->btnClose->text(), u"&Close"_s);
    EXPECT_EQ(w->mnuClose->title(), u"Exit"_s);
    EXPECT_EQ(w->mnuExit->text(), u"&Exit About"_s);
    EXPECT_FALSE(w->Picture1->pixmap().isNull());
    // Empty because start cleared the log after showing the window, and nothing since then logged
    // a call.
    EXPECT_TRUE(platform.log().isEmpty());
}

TEST_F(WindowFlow, CloseEnterAndEscLeadToTheDatabaseWindow)
{
    const struct {
        const char* intent;
        std::function<void(AuthorFrm*)> press;
    } ways[] = {
        {"a click",
         [](AuthorFrm* w) {
             QTest::mouseClick(w->btnClose, Qt::LeftButton);
         }},
        {"Enter",
         [](AuthorFrm* w) {
             QTest::keyClick(w, Qt::Key_Return);
         }},
        {"Enter of the keypad",
         [](AuthorFrm* w) {
             QTest::keyClick(w, Qt::Key_Enter);
         }},
        {"Esc",
         [](AuthorFrm* w) {
             QTest::keyClick(w, Qt::Key_Escape);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.intent);
        // Each way gets its own About window; after the previous round only the database window
        // was left.
        start();
        // The key presses reach the window's button handling only when it is active.
        activate(about());
        way.press(about());
        ASSERT_EQ(loaded(), QStringList{u"frmMain"_s});
        EXPECT_TRUE(db()->isVisible());
        EXPECT_TRUE(db()->DBName->text().isEmpty());
        EXPECT_TRUE(db()->CompleteName->text().isEmpty());
        // Lets any queued end of the program arrive before ended is read, so a late end would
        // still be caught.
        QCoreApplication::processEvents();
        EXPECT_FALSE(ended);
    }
}

TEST_F(WindowFlow, ExitAboutAtStartEndsTheProgram)
{
    // With no database window behind it, leaving the About window leaves no window at all, and the
    // program ends.
    about()->mnuExit->trigger();
    EXPECT_TRUE(loaded().isEmpty());
    // The end may come through the event loop, so the flag is waited for rather than read at once.
    qm::test::waitUntil([&] { return ended; });
    ASSERT_TRUE(ended);
}

TEST_F(WindowFlow, TheAboutWindowOverTheDatabaseWindowKeepsItsFields)
{
    for (const char* way : {"&Close", "&Exit About"}) {
        SCOPED_TRACE(way);
        start();
        toDatabaseWindow();
        // A QPointer becomes null if the window is deleted, so the later comparison shows the same
        // window came back, not a new one.
        const QPointer<frmMain> first = db();
        first->DBName->setText(u"P1996"_s);
        first->Path->setText(u"/data"_s);
        first->mnuAbout->trigger();
        ASSERT_EQ(loaded(), (QStringList{u"frmMain"_s, u"AuthorFrm"_s}));
        EXPECT_TRUE(about()->isVisible());
        // Both ways out of the About window are checked to return to the very same database window
        // with its typed fields kept.
        if (QString::fromLatin1(way) == u"&Close"_s)
            about()->btnClose->click();
        else
            about()->mnuExit->trigger();
        ASSERT_EQ(loaded(), QStringList{u"frmMain"_s});
        EXPECT_EQ(db(), first.data());
        EXPECT_EQ(first->DBName->text(), u"P1996"_s);
        EXPECT_EQ(first->Path->text(), u"/data"_s);
    }
}

TEST_F(WindowFlow, LeavingTheDatabaseWindowEndsTheProgramUnlessTheAboutWindowIsOpen)
{
    const struct {
        const char* intent;
        bool withAbout;
        std::function<void(frmMain*)> leave;
    } cases[] = {
        {"Cancel", false,
         [](frmMain* w) {
             w->btnCancel->click();
         }},
        {"close box", false,
         [](frmMain* w) {
             w->close();
         }},
        {"Cancel beside the About window", true,
         [](frmMain* w) {
             w->btnCancel->click();
         }},
        {"close box beside the About window", true,
         [](frmMain* w) {
             w->close();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
        start();
        toDatabaseWindow();
        // With the About window open, leaving the database window leaves that one window loaded
        // and the program running.
        if (c.withAbout)
            db()->mnuAbout->trigger();
        c.leave(db());
        // The end of the program may be queued; processing events lets it arrive before ended is
        // compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(loaded(), c.withAbout ? QStringList{u"AuthorFrm"_s} : QStringList{});
        EXPECT_EQ(ended, !c.withAbout);
    }
}

TEST_F(WindowFlow, ExitQuillmereEndsAtOnceEvenWithTheAboutWindowOpen)
{
    toDatabaseWindow();
    db()->mnuAbout->trigger();
    // Checked without processing events: Exit ends the program at once, even while the About
    // window is also open.
    db()->mnuDone->trigger();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(loaded().isEmpty());
}

TEST_F(WindowFlow, ACancelledDialogChangesNothing)
{
    toDatabaseWindow();
    const QPointer<frmMain> window = db();
    // No file was queued in the scripted platform, so the dialog comes back with an empty name, as
    // if cancelled.
    window->mnuOpen->trigger();
    // The command ends at once, without yielding.
    EXPECT_EQ(platform.log(), QStringList{kOpenDialog});
    EXPECT_TRUE(platform.lastDialog().fileName.isEmpty());
    EXPECT_EQ(loaded(), QStringList{u"frmMain"_s});
    EXPECT_EQ(db(), window.data());
    EXPECT_TRUE(CurrentDatabase().isEmpty());
}

TEST_F(WindowFlow, APickedFileLoadsTheCalendarWindowThroughTheLoadingWindow)
{
    int splashes = 0;
    int calendars = 0;
    // Factories registered after start replace the ones start registered; the counters show how
    // often each window is made.
    Forms::registerForm(u"Splash"_s, [&] {
        ++splashes;
        return new qm::app::Splash;
    });
    Forms::registerForm(u"frmCalendar"_s, [&] {
        ++calendars;
        return new qm::calendar::frmCalendar;
    });
    toDatabaseWindow();
    const QString path = databaseFile();
    openFile(path);
    EXPECT_EQ(CurrentDatabase(), path);
    // Checked before any wait: the database window is unloaded as soon as the Open command runs,
    // before the calendar window arrives.
    EXPECT_FALSE(Forms::isLoaded(u"frmMain"_s));
    qm::test::waitUntil([&] { return loaded() == QStringList{u"frmCalendar"_s}; });
    ASSERT_EQ(loaded(), QStringList{u"frmCalendar"_s});
    EXPECT_TRUE(calendar()->isVisible());
    // Let any late activation of the loading window arrive: the sequence ran once.
    QTest::qWait(50);
    EXPECT_EQ(splashes, 1);
    EXPECT_EQ(calendars, 1);
    // One dialog line, ending in the picked path; the log also holds two DoEvents calls from this
    // open.
    EXPECT_EQ(platform.log().filter(u"OpenDialog"_s), QStringList{kOpenDialog + path});
    EXPECT_EQ(platform.log().count(u"DoEvents"_s), 2);
    EXPECT_FALSE(ended);
}

// The appointments of a diary file, counted with the engine alone.
qint64 appointmentCount(const QString& path)
{
    // Opened read-only, so counting cannot change the file the program reads next.
    sqlite3* file = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &file, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(file, "SELECT count(*) FROM Appoint", -1, &count, nullptr);
    // Gives -1 when no row comes back; sqlite3_step returns an error rather than a row when the
    // file or table could not be prepared.
    const qint64 n = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : -1;
    sqlite3_finalize(count);
    sqlite3_close(file);
    return n;
}

TEST_F(WindowFlow, ADiaryOpenedLaterShowsItsWeeklyEventTwoYearsAheadOfTheNewDay)
{
    const QString path = databaseFile();
    const QString calendarFile = dir.file(u"weekly.ics"_s);
    QFile ics(calendarFile);
    ASSERT_TRUE(ics.open(QIODevice::WriteOnly));
    // A weekly event whose first day, 2 January 2024, is a Tuesday, with no end to the repeats.
    ics.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//Flow//EN\r\n"
              "BEGIN:VEVENT\r\nUID:yoga@example.org\r\nDTSTAMP:20240101T000000Z\r\n"
              "SUMMARY:Yoga\r\nDTSTART:20240102T180000\r\nDTEND:20240102T190000\r\n"
              "RRULE:FREQ=WEEKLY\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    ics.close();
    qm::exchange::ImportOptions options;
    // Fixing the import's today pins which repeats the first import writes, so the count taken
    // after it is stable.
    options.today = QDate(2024, 6, 1);
    ASSERT_TRUE(qm::exchange::importCalendar(path, calendarFile, options).ok);
    const qint64 before = appointmentCount(path);

    // Opened a year later: the year of Tuesdays up to June 2027 comes in, once.
    platform.setNow(QDateTime(QDate(2025, 6, 1), QTime(9, 0)));
    toDatabaseWindow();
    openFile(path);
    qm::test::waitUntil([&] { return loaded() == QStringList{u"frmCalendar"_s}; });
    ASSERT_EQ(loaded(), QStringList{u"frmCalendar"_s});
    // Both ends of the span are Tuesdays 364 days apart, so 364 / 7 + 1 = 53 new appointments,
    // each added once.
    EXPECT_EQ(appointmentCount(path), before + 53) << "2 June 2026 to 1 June 2027";
}

TEST_F(WindowFlow, TheCalendarWindowsExitGivesAFreshDatabaseWindow)
{
    toDatabaseWindow();
    const QPointer<frmMain> first = db();
    first->DBName->setText(u"P1996"_s);
    const QString path = databaseFile();
    openFile(path);
    qm::test::waitUntil([&] { return loaded() == QStringList{u"frmCalendar"_s}; });
    ASSERT_EQ(loaded(), QStringList{u"frmCalendar"_s});
    calendar()->btnExit->click();
    ASSERT_EQ(loaded(), QStringList{u"frmMain"_s});
    // The old window was closed with deleteLater; running deferred deletes makes the QPointer null
    // if it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(db()->isVisible());
    // Centred on the screen again by its outer frame, give or take the rounding to pixels.
    const QPoint offCentre =
        db()->frameGeometry().center() - QGuiApplication::primaryScreen()->geometry().center();
    // Frame centre against screen centre, in x plus y pixels; up to 2 allows for halves rounded on
    // each axis.
    EXPECT_LE(offCentre.manhattanLength(), 2);
    EXPECT_TRUE(db()->DBName->text().isEmpty());
    EXPECT_TRUE(db()->CompleteName->text().isEmpty());
    // Leaving the calendar window keeps the current database, while the new database window shows
    // empty fields.
    EXPECT_EQ(CurrentDatabase(), path);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended);
}

TEST_F(WindowFlow, TheDesktopSessionEndingStoresWhatWasTyped)
{
    // The returned connection is kept so the hook can be removed at the end and not stay on the
    // application for later tests.
    const QMetaObject::Connection storing =
        qm::app::storeTypedTextWhenTheSessionEnds(*qobject_cast<QGuiApplication*>(qApp));
    toDatabaseWindow();
    const QString path = databaseFile();
    openFile(path);
    qm::test::waitUntil([&] { return loaded() == QStringList{u"frmCalendar"_s}; });
    ASSERT_EQ(loaded(), QStringList{u"frmCalendar"_s});
    calendar()->Text1->setFocus(Qt::MouseFocusReason);
    // The text is typed but never confirmed, so only the session hook can have stored it.
    QTest::keyClicks(calendar()->Text1, u"typed, never Enter"_s);

    // The desktop asks the program to save its data, as it does before the session ends.
    auto* session = qApp->findChild<QSessionManager*>();
    ASSERT_NE(session, nullptr);
    // Emitting the signal directly stands for the desktop's request; the test needs a session
    // manager on the application to pass it.
    Q_EMIT qApp->commitDataRequest(*session);
    QObject::disconnect(storing);

    sqlite3* file = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(path).constData(), &file, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    sqlite3_stmt* notes = nullptr;
    // The file is read with the engine alone, so the stored notes are what was written to disk and
    // not what the window holds.
    sqlite3_prepare_v2(file, "SELECT Notes FROM Master", -1, &notes, nullptr);
    QStringList stored;
    while (sqlite3_step(notes) == SQLITE_ROW)
        stored << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(notes, 0)));
    sqlite3_finalize(notes);
    sqlite3_close(file);
    // Exactly one row in Master, holding the typed text.
    EXPECT_EQ(stored, QStringList{u"typed, never Enter"_s});
    // The program goes on until the desktop ends it.
    EXPECT_EQ(loaded(), QStringList{u"frmCalendar"_s});
    EXPECT_EQ(calendar()->Text1->toPlainText(), u"typed, never Enter"_s);
    EXPECT_TRUE(platform.messages().isEmpty());
    EXPECT_FALSE(ended);
}

TEST_F(WindowFlow, TheCalendarWindowsCloseBoxEndsTheProgram)
{
    toDatabaseWindow();
    openFile(databaseFile());
    qm::test::waitUntil([&] { return loaded() == QStringList{u"frmCalendar"_s}; });
    ASSERT_EQ(loaded(), QStringList{u"frmCalendar"_s});
    // Closing the calendar window's frame, unlike its Exit button, ends the program rather than
    // returning to a database window.
    calendar()->close();
    qm::test::waitUntil([&] { return ended; });
    ASSERT_TRUE(ended);
    EXPECT_TRUE(loaded().isEmpty());
}

TEST_F(WindowFlow, AnAboutWindowLeftOpenLeadsToAFreshDatabaseWindowLater)
{
    toDatabaseWindow();
    db()->mnuAbout->trigger();
    openFile(databaseFile());
    qm::test::waitUntil([&] {
        return loaded() == (QStringList{u"AuthorFrm"_s, u"frmCalendar"_s});
    });
    ASSERT_EQ(loaded(), (QStringList{u"AuthorFrm"_s, u"frmCalendar"_s}));
    // Closing the About window that stayed open during the load gives a database window beside the
    // calendar window.
    about()->btnClose->click();
    EXPECT_EQ(loaded(), (QStringList{u"frmCalendar"_s, u"frmMain"_s}));
    EXPECT_TRUE(db()->isVisible());
}

TEST_F(WindowFlow, AnOpenedDatabaseIsOfferedAgainFirstAndItsFolderIsWhereTheDialogStarts)
{
    toDatabaseWindow();
    const QString older = databaseFile(u"OLDER.mdb"_s);
    const QString latest = databaseFile();
    // Opened in this order, so the later file is the most recent one and comes first in the list.
    for (const QString& path : {older, latest}) {
        openFile(path);
        qm::test::waitUntil([&] { return loaded() == QStringList{u"frmCalendar"_s}; });
        ASSERT_EQ(loaded(), QStringList{u"frmCalendar"_s});
        calendar()->btnExit->click();
        ASSERT_EQ(loaded(), QStringList{u"frmMain"_s});
    }
    EXPECT_EQ(RecentDatabases::list(), (QStringList{latest, older}));

    // The fresh database window offers them, and Ctrl+2 opens the older one again.
    activate(db());
    EXPECT_EQ(db()->mnuRecentFile.size(), 2);
    platform.clearLog();
    // Ctrl+2 opens the second recent entry, the older file, which then moves to the front of the
    // list.
    QTest::keyClick(db(), Qt::Key_2, Qt::ControlModifier);
    qm::test::waitUntil([&] { return loaded() == QStringList{u"frmCalendar"_s}; });
    ASSERT_EQ(loaded(), QStringList{u"frmCalendar"_s});
    EXPECT_EQ(calendar()->Data1.DatabaseName, older);
    EXPECT_EQ(RecentDatabases::list(), (QStringList{older, latest}));

    calendar()->btnExit->click();
    platform.clearLog();
    db()->mnuOpen->trigger();
    EXPECT_EQ(platform.log().filter(u"OpenDialog"_s),
              QStringList{kOpenDialog.chopped(4) + u" in "_s + dir.path() + u" -> "_s});
}

TEST_F(WindowFlow, ADatabaseNotOpenedIsNotRemembered)
{
    const struct {
        const char* intent;
        std::function<void()> failure;
    } cases[] = {
        {"the loading window fails",
         [] {
             // A factory that throws makes the loading window fail to load, the first of two
             // places where an open can fail.
             Forms::registerForm(
                 u"Splash"_s, []() -> qm::Form* { throw std::runtime_error("no loading window"); });
         }},
        {"the calendar window fails",
         [] {
             Forms::registerForm(u"frmCalendar"_s,
                                 []() -> qm::Form* { throw std::runtime_error("no calendar"); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
        // Restarting before each case drops the windows of the case before and sets up the About
        // window again.
        start();
        c.failure();
        toDatabaseWindow();
        openFile(databaseFile());
        // A failed open returns to a database window alone, and the file it picked does not go
        // into the recent list.
        qm::test::waitUntil([&] { return loaded() == QStringList{u"frmMain"_s}; });
        ASSERT_EQ(loaded(), QStringList{u"frmMain"_s});
        EXPECT_TRUE(RecentDatabases::list().isEmpty());
    }
}

TEST_F(WindowFlow, CloseDatabaseClosesTheCalendarWindowBesideTheDatabaseWindow)
{
    const QString path = databaseFile();
    toDatabaseWindowBesideTheCalendarWindow(path);
    const QPointer<frmMain> window = db();
    window->mnuClose->trigger();
    EXPECT_EQ(loaded(), QStringList{u"frmMain"_s});
    EXPECT_EQ(db(), window.data());
    EXPECT_TRUE(window->isVisible());
    // Empty since the helper cleared it: closing the database writes no dialog or message to the
    // log.
    EXPECT_TRUE(platform.log().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended);
}

TEST_F(WindowFlow, AFileOpenedWhileACalendarWindowStaysIsNotRemembered)
{
    // The calendar window already loaded keeps its file: the one picked is not what it shows.
    const QString shown = databaseFile();
    toDatabaseWindowBesideTheCalendarWindow(shown);
    // A new file picked while a calendar window stays loaded; that window keeps the file it
    // already shows.
    openFile(databaseFile(u"OTHER.mdb"_s));
    qm::test::waitUntil([&] { return loaded() == QStringList{u"frmCalendar"_s}; });
    ASSERT_EQ(loaded(), QStringList{u"frmCalendar"_s});
    EXPECT_EQ(calendar()->Data1.DatabaseName, shown);
    // Only the shown file is in the list, so only a file a calendar window shows is remembered.
    EXPECT_EQ(RecentDatabases::list(), QStringList{shown});
}

TEST_F(WindowFlow, AFailingOpenCommandReportsAndKeepsTheDatabaseWindow)
{
    Forms::registerForm(u"Splash"_s, []() -> qm::Form* {
        throw std::runtime_error("the loading window could not be made");
    });
    toDatabaseWindow();
    const QString path = databaseFile();
    openFile(path);
    // Checked without waiting: the error is reported within the trigger, and a DoEvents call
    // follows the message.
    EXPECT_EQ(platform.log(),
              (QStringList{kOpenDialog + path,
                           u"MsgBox 16 [Error Condition Detected] The error: the loading window "
                           u"could not be made has occurred"_s,
                           u"DoEvents"_s}));
    EXPECT_EQ(loaded(), QStringList{u"frmMain"_s});
    // The picked path stays the current database even though the loading window could not be made.
    EXPECT_EQ(CurrentDatabase(), path);
}

TEST_F(WindowFlow, ACalendarWindowThatFailsToLoadLeadsBackToTheDatabaseWindow)
{
    Forms::registerForm(u"frmCalendar"_s,
                        []() -> qm::Form* { throw std::runtime_error("no calendar today"); });
    toDatabaseWindow();
    openFile(databaseFile());
    qm::test::waitUntil([&] { return loaded() == QStringList{u"frmMain"_s}; });
    ASSERT_EQ(loaded(), QStringList{u"frmMain"_s});
    EXPECT_EQ(platform.messages(),
              QStringList{u"MsgBox 16 [Error Condition Detected] The error: no calendar today has "
                          u"occurred"_s});
    EXPECT_TRUE(db()->isVisible());
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended);
}

TEST_F(WindowFlow, AFileOnTheCommandLineOpensStraightInTheCalendarWindow)
{
    // Nothing from start is loaded, so the command-line start decides alone which window appears
    // first.
    Forms::reset();
    QStringList made;
    // Counting factories for the About and database windows: an empty list later shows neither was
    // made on the way to the calendar.
    Forms::registerForm(u"AuthorFrm"_s, [&made] {
        made.append(u"AuthorFrm"_s);
        return new AuthorFrm;
    });
    Forms::registerForm(u"frmMain"_s, [&made] {
        made.append(u"frmMain"_s);
        return new frmMain;
    });
    const QString path = databaseFile();
    qm::app::showFirstWindow(path);
    EXPECT_EQ(CurrentDatabase(), path);
    // QTRY_COMPARE polls and processes events until the windows match or Qt's wait time runs out.
    QTRY_COMPARE(loaded(), QStringList{u"frmCalendar"_s});
    EXPECT_TRUE(made.isEmpty());
    EXPECT_TRUE(calendar()->isVisible());
    EXPECT_EQ(calendar()->Data1.DatabaseName, path);
    EXPECT_EQ(calendar()->Data2.DatabaseName, path);
    EXPECT_TRUE(platform.messages().isEmpty());
    EXPECT_EQ(RecentDatabases::list(), QStringList{path});
    // Going back leads to the database window, as after the Open command.
    calendar()->btnExit->click();
    EXPECT_EQ(loaded(), QStringList{u"frmMain"_s});
    // The database window is made only once the calendar window is left.
    EXPECT_EQ(made, QStringList{u"frmMain"_s});
    EXPECT_FALSE(ended);
}

TEST_F(WindowFlow, AFileOnTheCommandLineThatIsNoDatabaseLeadsToTheDatabaseWindow)
{
    Forms::reset();
    const QString path = dir.file(u"notes.txt"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database, just some text\n");
    file.close();
    // A plain text file is refused with one message, and the start falls back to the database
    // window.
    qm::app::showFirstWindow(path);
    QTRY_COMPARE(loaded(), QStringList{u"frmMain"_s});
    ASSERT_EQ(platform.messages().size(), 1);
    EXPECT_TRUE(platform.messages().constFirst().contains(
        u"The file "_s + path + u" cannot be opened as a Quillmere database."_s));
    EXPECT_TRUE(db()->isVisible());
    // The refused file is not remembered.
    EXPECT_TRUE(RecentDatabases::list().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended);
}

} // namespace

namespace
{

// A key as the desktop delivers it: to the widget with the focus in the active window.
void pressInActiveWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // With no focus widget the key goes to the active window itself; with neither the assertion
    // stops this helper.
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
}

TEST_F(WindowFlow, CtrlQEndsTheProgramAndF1ShowsTheHelpFromEveryWindow)
{
    const struct {
        const char* window;
        std::function<QWidget*()> reach;
    } windows[] = {
        {"About at start",
         [this]() -> QWidget* {
             return about();
         }},
        {"database window",
         [this]() -> QWidget* {
             toDatabaseWindow();
             return db();
         }},
        {"About over the database window",
         [this]() -> QWidget* {
             toDatabaseWindow();
             db()->mnuAbout->trigger();
             return about();
         }},
        {"help window",
         [this]() -> QWidget* {
             toDatabaseWindow();
             db()->mnuHelpfile->trigger();
             return Forms::find(u"frmHelp"_s);
         }},
        {"Options over the database window",
         [this]() -> QWidget* {
             toDatabaseWindow();
             db()->mnuOptions->trigger();
             // The Options dialog is a child of the database window named frmOptions, not a window
             // kept by Forms.
             return db()->findChild<QDialog*>(u"frmOptions"_s);
         }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        // Every window is reached twice, once for each key, each time from a fresh start, since
        // Ctrl+Q ends the program.
        for (const bool help : {true, false}) {
            start();
            QWidget* window = w.reach();
            ASSERT_NE(window, nullptr);
            activate(window);
            if (help) {
                pressInActiveWindow(Qt::Key_F1);
                ASSERT_TRUE(Forms::isLoaded(u"frmHelp"_s));
                EXPECT_TRUE(Forms::find(u"frmHelp"_s)->isVisible());
                EXPECT_FALSE(ended);
            } else {
                pressInActiveWindow(Qt::Key_Q, Qt::ControlModifier);
                EXPECT_TRUE(ended);
                EXPECT_TRUE(loaded().isEmpty());
            }
        }
    }
}

TEST_F(WindowFlow, CtrlNAndCtrlOInTheDatabaseWindow)
{
    toDatabaseWindow();
    // Ctrl+N leads to the name of a new database; Ctrl+O is the Open command.
    activate(db());
    // Focus starts on the Create button, so the move to the name field shows the shortcut moved it
    // there.
    db()->btnCreate->setFocus();
    pressInActiveWindow(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), db()->DBName);
    pressInActiveWindow(Qt::Key_O, Qt::ControlModifier);
    // No file was queued, so the dialog comes back empty and only its line is logged; no window
    // changes.
    EXPECT_EQ(platform.log(), QStringList{kOpenDialog});
    EXPECT_EQ(loaded(), QStringList{u"frmMain"_s});
}

TEST_F(WindowFlow, TheOptionsDialogKeepsTheBoxesOnOkOnly)
{
    toDatabaseWindow();
    // The rounds run Cancel first: after Cancel the options must still be off and on, which is
    // also what the OK round starts from.
    qm::UserOptions::setBackupsBesideDiary(true);
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        db()->mnuOptions->trigger();
        auto* dialog = db()->findChild<qm::options::frmOptions*>(u"frmOptions"_s);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), u"Options"_s);
        EXPECT_EQ(dialog->chkOpenLastDiary->text(), u"Open the last database at start"_s);
        EXPECT_EQ(dialog->chkBackupsBesideDiary->text(),
                  u"Keep backups beside the database (in a Backups folder)"_s);
        // The boxes show the options as they are kept.
        EXPECT_FALSE(dialog->chkOpenLastDiary->isChecked());
        EXPECT_TRUE(dialog->chkBackupsBesideDiary->isChecked());
        // Each click turns a box over: the first box is set on and the second off.
        dialog->chkOpenLastDiary->click();
        dialog->chkBackupsBesideDiary->click();
        QTest::mouseClick(ok ? dialog->btnOK : dialog->btnCancel, Qt::LeftButton);
        // The dialog is deleted with deleteLater; running deferred deletes lets the findChild
        // below find nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(db()->findChild<qm::options::frmOptions*>(u"frmOptions"_s), nullptr);
        EXPECT_EQ(qm::UserOptions::openLastDiaryAtStart(), ok);
        // Cancel keeps false and true; OK stores true and false, so both values follow the loop
        // variable.
        EXPECT_EQ(qm::UserOptions::backupsBesideDiary(), !ok);
    }
}

TEST_F(WindowFlow, TheLastDatabaseOpensAtStartOnlyWhenChosen)
{
    const QString last = databaseFile(u"LAST.mdb"_s);
    const QString older = databaseFile(u"OLDER.mdb"_s);
    const QString text = dir.file(u"notes.txt"_s);
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database\n");
    file.close();
    // Named but never created, to stand for a remembered database that has been removed.
    const QString gone = dir.file(u"GONE.mdb"_s);

    const struct {
        const char* intent;
        bool option;
        QString recent;
        QString commandLine;
        QStringList windows;
        QString database;
        QString message;
    } cases[] = {
        {"off: the About window as always", false, last, {}, {u"AuthorFrm"_s}, {}, {}},
        {"on: straight to the calendar", true, last, {}, {u"frmCalendar"_s}, last, {}},
        {"on, the command line's file first", true, last, older, {u"frmCalendar"_s}, older, {}},
        {"on, nothing opened yet: the About window", true, {}, {}, {u"AuthorFrm"_s}, {}, {}},
        {"on, the file is gone",
         true,
         gone,
         {},
         {u"frmMain"_s},
         {},
         u"MsgBox 20 [Database Not Found] The database "_s + gone + u" cannot be found"_s},
        {"on, no database",
         true,
         text,
         {},
         {u"frmMain"_s},
         {},
         u"The file "_s + text + u" cannot be opened as a Quillmere database."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
        Forms::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CurrentDatabase().clear();
        platform.clearLog();
        qm::UserOptions::setOpenLastDiaryAtStart(c.option);
        RecentDatabases::clear();
        if (!c.recent.isEmpty()) {
            // The older file is added first and the case's file last, so the case's file is the
            // most recent entry.
            RecentDatabases::add(older);
            RecentDatabases::add(c.recent);
        }
        // In the command-line case the file given here wins over the most recent one.
        qm::app::showFirstWindow(c.commandLine);
        qm::test::waitUntil([&] { return loaded() == c.windows; });
        ASSERT_EQ(loaded(), c.windows);
        EXPECT_TRUE(Forms::find(c.windows.constFirst())->isVisible());
        if (!c.database.isEmpty()) {
            EXPECT_EQ(calendar()->Data1.DatabaseName, c.database);
        }
        if (c.message.isEmpty()) {
            EXPECT_TRUE(platform.messages().isEmpty());
        } else {
            ASSERT_EQ(platform.messages().size(), 1);
            EXPECT_TRUE(platform.messages().constFirst().contains(c.message))
                << platform.messages().constFirst().toStdString();
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(ended);
    }
    // Nothing is made where a file was gone.
    EXPECT_FALSE(QFile::exists(gone));
}

} // namespace
