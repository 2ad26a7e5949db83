// SPDX-License-Identifier: GPL-3.0-or-later
// The Create command over real files: the checks before it, the questions over an existing file,
// the new file with its two tables, and every failure.
#include "dbwindow/CreateCommand.h"
#include "dbwindow/FileRules.h"
#include "tests/dbwindow/DatabaseWindowFixture.h"
#include "tests/support/DesktopDataFolder.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QRegularExpression>
#include <QStandardPaths>
#include <sqlite3.h>
#ifdef Q_OS_UNIX
#include "tests/support/OrdinaryUser.h"
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;
using qm::CurrentDatabase;
using qm::dbwindow::composeFullPath;
using qm::test::DesktopDataFolder;

namespace
{

// Both questions answer No to a plain Enter.
const QString kAskDelete =
    u"MsgBox 20 default 7 [Duplicate File Name] File exists. Do you wish to delete it."_s;
const QString kAskSure = u"MsgBox 20 default 7 [Delete a File] Are you sure."_s;
// Asked when the trash cannot take the file; Enter answers No here too.
QString askForGood(const QString& path)
{
    return u"MsgBox 20 default 7 [Delete a File] The file "_s + path +
           u" cannot be moved to the trash. Do you wish to delete it for good? It cannot be "
           u"brought back then."_s;
}

// Where the desktop keeps a file that was moved to its trash (the tests' own data folder).
QString trashedFile(const QString& name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           u"/Trash/files/"_s + name;
}

// The tables of a database file with their fields in order: "Appoint(Date, BeginTime, ...)".
QStringList tablesOf(const QString& path)
{
    sqlite3* db = nullptr;
    QStringList tables;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* list = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid",
                           -1, &list, nullptr);
        while (list && sqlite3_step(list) == SQLITE_ROW) {
            const QString table =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
            QStringList fields;
            sqlite3_stmt* info = nullptr;
            sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?)", -1, &info, nullptr);
            const QByteArray name = table.toUtf8();
            sqlite3_bind_text(info, 1, name.constData(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(info) == SQLITE_ROW)
                fields << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(info, 0)));
            sqlite3_finalize(info);
            tables << table + u'(' + fields.join(u", "_s) + u')';
        }
        sqlite3_finalize(list);
    }
    sqlite3_close(db);
    return tables;
}

const QStringList kNewLayout{
    u"Appoint(Date, BeginTime, EndTime, Desc, Picture, TagVariant)"_s,
    u"Master(Date, Notes, StyleSet)"_s,
};

void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CreateCommand : public qm::test::DatabaseWindowFixture
{
protected:
    void create() { QTest::mouseClick(window->btnCreate, Qt::LeftButton); }

    // The folder's files, to see that nothing was left behind.
    QStringList files() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::System);
    }

    qm::test::TempDir dir;
};

TEST_F(CreateCommand, MakesTheFileWithBothTablesAndLeavesTheWindow)
{
    fill(u"P1996"_s, dir.path());
    const QString path = composeFullPath(dir.path(), u"P1996"_s);
    create();
    EXPECT_EQ(platform.log(),
              (QStringList{u"Pointer 11"_s,
                           u"MsgBox 0 [Success] File "_s + path + u" created successfully."_s,
                           u"Pointer 1"_s}));
    EXPECT_EQ(CurrentDatabase(), path);
    EXPECT_EQ(tablesOf(path), kNewLayout);
    EXPECT_EQ(files(), QStringList{u"P1996.mdb"_s});
    EXPECT_EQ(qm::Forms::loadedNames(), QStringList{u"frmMain"_s});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->DBName->text(), u"P1996"_s);
    EXPECT_EQ(window->Path->text(), dir.path());
    EXPECT_EQ(window->CompleteName->text(), path);
}

TEST_F(CreateCommand, StopsAtAFieldAtFault)
{
    const struct {
        const char* intent;
        QString name;
        QString folder;
        QStringList log;
        const char* focus;
    } cases[] = {
        {"a rejected name, answered twice",
         u"1abc"_s,
         u"/data"_s,
         {u"Beep"_s, u"MsgBox 16 [Bad File Name Error] Illegal character in file name."_s,
          u"Pointer 1"_s, u"Beep"_s, u"Pointer 1"_s},
         "DBName"},
        {"an empty name", QString(), u"/data"_s, {u"Beep"_s, u"Pointer 1"_s}, "DBName"},
        {"an empty folder", u"P1996"_s, QString(), {u"Beep"_s, u"Pointer 1"_s}, "Path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
        // Typed without leaving the fields, so that only the command answers.
        window->btnCreate->setFocus();
        window->DBName->setText(c.name);
        window->Path->setText(c.folder);
        platform.clearLog();
        create();
        EXPECT_EQ(platform.log(), c.log);
        EXPECT_EQ(window->DBName->text(), c.name == u"1abc"_s ? QString() : c.name);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focus));
        EXPECT_EQ(platform.screenPointer(), qm::kPointerArrow);
        EXPECT_TRUE(CurrentDatabase().isEmpty());
    }
}

TEST_F(CreateCommand, EndsQuietlyWhenTheFolderWasNeverLeft)
{
    // The name typed, the folder dropped onto its field from a file manager: the folder field
    // never had the focus, so it was never left and the full path is still empty.
    window->DBName->setFocus();
    QTest::keyClicks(window->DBName, u"P1996"_s);
    QMimeData folder;
    folder.setText(dir.path());
    QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &folder, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->Path, &enter);
    QDropEvent drop(QPointF(4, 4), Qt::CopyAction, &folder, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->Path, &drop);
    ASSERT_EQ(window->Path->text(), dir.path());
    ASSERT_TRUE(window->DBName->hasFocus());
    ASSERT_TRUE(window->CompleteName->text().isEmpty());
    platform.clearLog();
    QTest::keyClick(window, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(platform.log(), (QStringList{u"Pointer 11"_s, u"Pointer 1"_s}));
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(CreateCommand, AccessKeyAndEnterLeaveTheFieldBeforeTheCommandRuns)
{
    const QString other = dir.file(u"other"_s);
    ASSERT_TRUE(QDir().mkdir(other));
    auto created = [&](const QString& folder, const QString& name) {
        const QString path = composeFullPath(folder, name);
        return platform.log().contains(u"MsgBox 0 [Success] File "_s + path +
                                       u" created successfully."_s) &&
               QFile::exists(path);
    };

    // The first try: name, Tab, folder, Alt+R.
    window->DBName->setFocus();
    QTest::keyClicks(window->DBName, u"P1996"_s);
    QTest::keyClick(window->DBName, Qt::Key_Tab);
    QTest::keyClicks(window->Path, other);
    platform.clearLog();
    QTest::keyClick(window, Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(created(other, u"P1996"_s)) << platform.log().join(u'\n').toStdString();

    // Another folder typed over a full path already shown: the file goes to the new folder.
    window->Path->setFocus();
    window->Path->selectAll();
    QTest::keyClicks(window->Path, dir.path());
    platform.clearLog();
    QTest::keyClick(window, Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(created(dir.path(), u"P1996"_s)) << platform.log().join(u'\n').toStdString();

    // Enter on the focused button presses it.
    fill(u"Second"_s, other);
    ASSERT_EQ(QApplication::focusWidget(), window->btnCreate);
    QTest::keyClick(window->btnCreate, Qt::Key_Return);
    EXPECT_TRUE(created(other, u"Second"_s)) << platform.log().join(u'\n').toStdString();
}

TEST_F(CreateCommand, UsesTheNameOfTheFullPathNotTheNameTypedSince)
{
    fill(u"First"_s, dir.path());
    // Leaving the name backwards, to the Cancel button, so the folder is not left again.
    window->DBName->setFocus();
    window->DBName->setText(u"Second"_s);
    QTest::keyClick(window->DBName, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), window->btnCancel);
    platform.clearLog();
    create();
    EXPECT_EQ(files(), QStringList{u"First.mdb"_s});
}

TEST_F(CreateCommand, OffersToDeleteAnExistingFileAndCreatesNothing)
{
    const struct {
        const char* intent;
        std::deque<int> answers;
        QStringList questions;
        bool deleted;
    } cases[] = {
        {"No", {qm::kAnswerNo}, {kAskDelete}, false},
        {"Yes, then No", {qm::kAnswerYes, qm::kAnswerNo}, {kAskDelete, kAskSure}, false},
        {"Yes twice", {qm::kAnswerYes, qm::kAnswerYes}, {kAskDelete, kAskSure}, true},
    };
    fill(u"P1996"_s, dir.path());
    const QString path = composeFullPath(dir.path(), u"P1996"_s);
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Trash"_s)
        .removeRecursively();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
        writeFile(path, "the user's own data");
        platform.clearLog();
        platform.answers = c.answers;
        create();
        EXPECT_EQ(platform.log(), (QStringList{u"Pointer 11"_s, u"Pointer 1"_s} + c.questions));
        EXPECT_EQ(QFile::exists(path), !c.deleted);
        // A deleted database can be brought back from the trash.
        EXPECT_EQ(readFile(c.deleted ? trashedFile(u"P1996.mdb"_s) : path), "the user's own data");
    }
    // The next click makes the new file.
    platform.clearLog();
    create();
    EXPECT_EQ(platform.messages(),
              QStringList{u"MsgBox 0 [Success] File "_s + path + u" created successfully."_s});
    EXPECT_EQ(tablesOf(path), kNewLayout);
}

TEST_F(CreateCommand, ReportsAFolderThatDoesNotExist)
{
    const QString folder = dir.file(u"missing"_s);
    fill(u"P1996"_s, folder);
    create();
    ASSERT_EQ(platform.log().size(), 3);
    EXPECT_EQ(platform.log()[0], u"Pointer 11"_s);
    // The store's text, then its number with the blank of a number that is not negative.
    EXPECT_TRUE(QRegularExpression(u"^MsgBox 16 \\[Unexpected Error\\] Unexpected error: "
                                   u"\\S.*[^ ]Error #:  3001$"_s)
                    .match(platform.log()[1])
                    .hasMatch())
        << platform.log()[1].toStdString();
    EXPECT_EQ(platform.log()[2], u"Pointer 1"_s);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(CurrentDatabase(), composeFullPath(folder, u"P1996"_s));
    EXPECT_EQ(qm::Forms::loadedNames(), QStringList{u"frmMain"_s});
}

TEST_F(CreateCommand, LeavesNoHalfMadeFileAfterAFailure)
{
    // The journal of the first write cannot be made where a folder of its name stands, so the
    // engine fails after it has begun the file.
    fill(u"P1996"_s, dir.path());
    const QString path = composeFullPath(dir.path(), u"P1996"_s);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"P1996.mdb-journal"_s));
    create();
    ASSERT_EQ(platform.messages().size(), 1);
    EXPECT_TRUE(
        platform.messages()[0].startsWith(u"MsgBox 16 [Unexpected Error] Unexpected error: "_s));
    EXPECT_EQ(platform.log().last(), u"Pointer 1"_s);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(CreateCommand, DeletesAFileTheTrashCannotTakeOnlyWhenTheUserSaysSo)
{
    fill(u"P1996"_s, dir.path());
    const QString path = composeFullPath(dir.path(), u"P1996"_s);
    // No trash can be made: the data folder lies under a plain file.
    writeFile(dir.file(u"plain"_s), "not a folder");
    const DesktopDataFolder data(dir.file(u"plain/share"_s));
    const QString nothingDeleted =
        u"MsgBox 0 [Delete a File] Nothing was deleted: the file "_s + path + u" is as it was."_s;
    const struct {
        const char* intent;
        std::deque<int> answers;
        QStringList told;
        bool deleted;
    } cases[] = {
        {"Enter", {qm::kAnswerYes, qm::kAnswerYes}, {askForGood(path), nothingDeleted}, false},
        {"No",
         {qm::kAnswerYes, qm::kAnswerYes, qm::kAnswerNo},
         {askForGood(path), nothingDeleted},
         false},
        {"Yes", {qm::kAnswerYes, qm::kAnswerYes, qm::kAnswerYes}, {askForGood(path)}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
        writeFile(path, "the user's own data");
        platform.clearLog();
        platform.answers = c.answers;
        create();
        EXPECT_EQ(platform.log(),
                  (QStringList{u"Pointer 11"_s, u"Pointer 1"_s, kAskDelete, kAskSure} + c.told));
        EXPECT_EQ(readFile(path), c.deleted ? QByteArray() : "the user's own data");
        EXPECT_EQ(files(),
                  c.deleted ? QStringList{u"plain"_s} : (QStringList{u"P1996.mdb"_s, u"plain"_s}));
    }
}

TEST_F(CreateCommand, AFailureTakesNoFileTheCommandDidNotMake)
{
    // The folder is missing; while the failure is shown, another program makes the folder and
    // puts its own file at the path.
    const QString folder = dir.file(u"later"_s);
    fill(u"P1996"_s, folder);
    const QString path = composeFullPath(folder, u"P1996"_s);
    platform.onMsgBox = [&](const QString&) {
        if (!QFileInfo::exists(folder)) {
            QDir().mkdir(folder);
            writeFile(path, "another program's file");
        }
    };
    create();
    platform.onMsgBox = nullptr;
    ASSERT_EQ(platform.messages().size(), 1);
    EXPECT_TRUE(
        platform.messages()[0].startsWith(u"MsgBox 16 [Unexpected Error] Unexpected error: "_s));
    EXPECT_EQ(readFile(path), "another program's file");
}

#ifdef Q_OS_UNIX
TEST_F(CreateCommand, TellsTheUserWhenAConfirmedDeletionFails)
{
    // A file the user may read but not delete, since its folder is not theirs to change.
    fill(u"P1996"_s, dir.path());
    const QString path = composeFullPath(dir.path(), u"P1996"_s);
    writeFile(path, "kept");
    const QByteArray folder = QFile::encodeName(dir.path());
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    platform.answers = {qm::kAnswerYes, qm::kAnswerYes, qm::kAnswerYes};
    bool ranAsUser = false;
    {
        qm::test::OrdinaryUser user;
        ranAsUser = user.active();
        if (ranAsUser)
            create();
    }
    // Writable again, so that the folder can be removed.
    ::chmod(folder.constData(), 0755);
    ASSERT_TRUE(ranAsUser) << "cannot run as an ordinary user";
    const QString refused = u"MsgBox 16 [Unexpected Error] Unexpected error: The file "_s + path +
                            u" could not be deleted (Permission denied)Error #:  2002"_s;
    // The file cannot leave its folder for the trash either. Deleting it for good, once the user
    // said so, is tried again by the failure handling; its failure is told the same way.
    EXPECT_EQ(platform.log(), (QStringList{u"Pointer 11"_s, u"Pointer 1"_s, kAskDelete, kAskSure,
                                           askForGood(path), refused, refused, u"Pointer 1"_s}));
    EXPECT_EQ(readFile(path), "kept");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(qm::Forms::loadedNames(), QStringList{u"frmMain"_s});
}
#endif

} // namespace
