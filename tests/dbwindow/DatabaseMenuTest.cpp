// SPDX-License-Identifier: GPL-3.0-or-later
// The database window's menu items beyond the Open command: the recent databases, "C&reate
// Database", "&Close Database" and "&Quillmere Help", on the real window. The windows they lead
// to stand in as plain windows here; tests/app runs them for real.
#include "common/RecentDatabases.h"
#include "tests/dbwindow/DatabaseWindowFixture.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QMenu>

using namespace Qt::StringLiterals;
using qm::CurrentDatabase;
using qm::Forms;
using qm::RecentDatabases;

namespace
{

// The platform's record of the Open command's dialog. The tests below add " in " and a folder when
// the dialog is given a start folder, then " -> " and the picked name, which stays empty here.
const QString kOpenDialog =
    u"OpenDialog [All Files (*.*) | *.* | Database Files *.mdb | *.mdb] 2 6144"_s;

// Runs the real database window with a temporary folder for database files. The windows the menu
// leads to are plain forms.
class DatabaseMenu : public qm::test::DatabaseWindowFixture
{
protected:
    void SetUp() override
    {
        DatabaseWindowFixture::SetUp();
        // Registered so that the Show calls made by the recent items, Close and Help find these
        // forms by name.
        for (const QString& name : {u"Splash"_s, u"frmCalendar"_s, u"frmHelp"_s})
            Forms::registerForm(name, [] { return new qm::Form; });
    }

    // Opening for writing creates an empty file at the name in the temporary folder. A failed open
    // only marks the test as failed, and the path is still returned.
    QString existingFile(const QString& name)
    {
        const QString path = dir.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    // The list as the user last left it, shown as the menu shows it when opened.
    void remember(const QStringList& oldestFirst)
    {
        // Each path is added in turn, so the last one given is the latest. refreshRecentMenu then
        // rebuilds the items as opening the menu would.
        for (const QString& path : oldestFirst)
            RecentDatabases::add(path);
        window->refreshRecentMenu();
    }

    QStringList recentItems() const
    {
        QStringList items;
        // A separator reads "-". Any other item reads "objectName shortcut text", plus " /italic"
        // when its font is italic. An item without a shortcut, such as the Clear item, therefore
        // shows two blanks.
        for (QAction* item : window->mnuRecent->actions())
            items << (item->isSeparator()
                          ? u"-"_s
                          : item->objectName() + u' ' + item->shortcut().toString() + u' ' +
                                item->text() + (item->font().italic() ? u" /italic"_s : u""_s));
        return items;
    }

    qm::test::TempDir dir;
};

TEST_F(DatabaseMenu, RecentListsTheLatestFirstWithTheirKeysAndMarksTheMissing)
{
    // With nothing remembered, the Recent submenu starts disabled.
    EXPECT_FALSE(window->mnuRecent->isEnabled());
    const QString first = existingFile(u"FIRST.mdb"_s);
    const QString gone = dir.file(u"GONE.mdb"_s);
    const QString latest = existingFile(u"R&D.mdb"_s);
    remember({first, gone, latest});
    EXPECT_TRUE(window->mnuRecent->isEnabled());
    // The ampersand of the file name is doubled so the menu shows it rather than making it an
    // access key. The missing file stays in its place, marked and in italic.
    EXPECT_EQ(recentItems(), (QStringList{
                                 u"mnuRecentFile1 Ctrl+1 &1 "_s + dir.path() + u"/R&&D.mdb"_s,
                                 u"mnuRecentFile2 Ctrl+2 &2 "_s + gone + u"  (missing) /italic"_s,
                                 u"mnuRecentFile3 Ctrl+3 &3 "_s + first,
                                 u"-"_s,
                                 u"mnuRecentClear  C&lear List"_s,
                             }));
    // The tool tip holds the path as it is, without the doubled ampersand.
    EXPECT_EQ(window->mnuRecentFile[0]->toolTip(), latest);

    window->mnuRecentClear->trigger();
    EXPECT_TRUE(RecentDatabases::list().isEmpty());
    EXPECT_FALSE(window->mnuRecent->isEnabled());
    EXPECT_TRUE(platform.log().isEmpty());
}

TEST_F(DatabaseMenu, ARecentDatabaseOpensAsTheOpenCommandOpensAPickedFile)
{
    const struct {
        const char* intent;
        int item;
    } ways[] = {{"Ctrl+1", 0}, {"the second item", 1}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.intent);
        // Every way after the first starts over with a fresh window and an empty list, so the ways
        // do not see each other's state.
        if (&way != &ways[0]) {
            TearDown();
            SetUp();
            RecentDatabases::clear();
        }
        const QString older = existingFile(u"OLDER.mdb"_s);
        const QString latest = existingFile(u"LATEST.mdb"_s);
        remember({older, latest});
        if (way.item == 0)
            QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
        else
            window->mnuRecentFile[1]->trigger();
        // Ctrl+1 is the first item, which is the latest. The second item is the older file.
        EXPECT_EQ(CurrentDatabase(), way.item == 0 ? latest : older);
        EXPECT_EQ(Forms::loadedNames(), QStringList{u"Splash"_s});
        EXPECT_EQ(platform.log(), QStringList{u"DoEvents"_s});
        // Only the calendar window, once it has opened the file, puts it first.
        EXPECT_EQ(RecentDatabases::list(), (QStringList{latest, older}));
    }
}

TEST_F(DatabaseMenu, AMissingRecentDatabaseIsNeverOpenedAndMayBeTakenOffTheList)
{
    const QString kept = existingFile(u"KEPT.mdb"_s);
    const QString gone = dir.file(u"GONE.mdb"_s);
    const QString question = u"MsgBox 20 [Database Not Found] The database "_s + gone +
                             u" cannot be found: it was moved, renamed or deleted.\n\n"
                             u"Remove it from the list of recent databases?"_s;
    remember({kept, gone});

    // gone was remembered last, so Ctrl+1 reaches it. The answer No keeps it on the list and in
    // first place.
    platform.answers = {qm::kAnswerNo};
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(platform.log(), QStringList{question});
    EXPECT_EQ(RecentDatabases::list(), (QStringList{gone, kept}));

    platform.clearLog();
    platform.answers = {qm::kAnswerYes};
    // The answer Yes takes the entry off the list, and the menu is rebuilt with one item left.
    window->mnuRecentFile[0]->trigger();
    EXPECT_EQ(platform.log(), QStringList{question});
    EXPECT_EQ(RecentDatabases::list(), QStringList{kept});
    EXPECT_EQ(window->mnuRecentFile.size(), 1);

    // The entry leaves only the list: the file never existed, and no database was opened.
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_TRUE(CurrentDatabase().isEmpty());
    EXPECT_EQ(Forms::loadedNames(), QStringList{u"frmMain"_s});
}

TEST_F(DatabaseMenu, TheOpenDialogStartsInTheFolderOfTheLatestDatabase)
{
    // With an empty list, the dialog gets no start folder. Once a database is remembered, it
    // starts in that database's folder.
    window->mnuOpen->trigger();
    remember({existingFile(u"DIARY.mdb"_s)});
    window->mnuOpen->trigger();
    EXPECT_EQ(platform.log(), (QStringList{kOpenDialog + u" -> "_s,
                                           kOpenDialog + u" in "_s + dir.path() + u" -> "_s}));
    EXPECT_TRUE(platform.lastDialog().fileName.isEmpty());
}

TEST_F(DatabaseMenu, CreateDatabasePutsTheFocusOnTheNameAfterTheFolderIsLeft)
{
    window->DBName->setText(u"P1996"_s);
    // The folder is typed with the focus in the Path field, so the menu command itself is what
    // leaves the field and fills the full path.
    window->Path->setFocus();
    QTest::keyClicks(window->Path, u"/data"_s);
    window->mnuCreate->trigger();
    EXPECT_EQ(QApplication::focusWidget(), window->DBName);
    EXPECT_EQ(window->DBName->selectedText(), u"P1996"_s);
    EXPECT_FALSE(window->CompleteName->text().isEmpty());
    EXPECT_TRUE(platform.log().isEmpty());
    EXPECT_EQ(Forms::loadedNames(), QStringList{u"frmMain"_s});
}

TEST_F(DatabaseMenu, CloseDatabaseClosesTheCalendarWindowOrBeeps)
{
    // With no calendar window loaded, the command only beeps.
    window->mnuClose->trigger();
    EXPECT_EQ(platform.log(), QStringList{u"Beep"_s});

    platform.clearLog();
    Forms::Show(u"frmCalendar"_s);
    // Closing removes only the calendar window; the database window stays shown and nothing is
    // logged.
    window->mnuClose->trigger();
    EXPECT_EQ(Forms::loadedNames(), QStringList{u"frmMain"_s});
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(platform.log().isEmpty());
}

TEST_F(DatabaseMenu, QuillmereHelpShowsTheHelpWindowBesideThisOne)
{
    // The help window is loaded next to the database window, which stays loaded.
    window->mnuHelpfile->trigger();
    EXPECT_EQ(Forms::loadedNames(), (QStringList{u"frmMain"_s, u"frmHelp"_s}));
    EXPECT_TRUE(Forms::find(u"frmHelp"_s)->isVisible());
    // A second time brings the same window to the front.
    window->mnuHelpfile->trigger();
    EXPECT_EQ(Forms::loadedNames().count(u"frmHelp"_s), 1);
}

} // namespace
