// SPDX-License-Identifier: GPL-3.0-or-later
// The name rules, the composition of the full path and the test whether a file is there.
#include "dbwindow/FileRules.h"
#include "tests/support/ScriptedPlatform.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#ifdef Q_OS_UNIX
#include "tests/support/OrdinaryUser.h"
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;
using qm::dbwindow::CheckDatabaseName;
using qm::dbwindow::composeFullPath;
using qm::dbwindow::DatabaseFileExists;
using qm::dbwindow::ShowFileError;

namespace
{

// The three refusals CheckDatabaseName can log, in the form the scripted platform records a
// message box: a number, the title in brackets, then the text. ShowFileError logs these same three
// texts for codes 1, 2 and 3, so both tests share them.
const QString kTooLong = u"MsgBox 16 [File Name Error] Maximum of 8 characters in file name."_s;
const QString kExtension =
    u"MsgBox 16 [File Name Error] Do not enter secondary filename extension."_s;
const QString kIllegal = u"MsgBox 16 [Bad File Name Error] Illegal character in file name."_s;

// One row of the table. Intent labels a failure through SCOPED_TRACE. An empty message means
// CheckDatabaseName must return true and log nothing.
struct NameCase {
    const char* intent;
    QString name;
    QString message; // empty: the name is valid, or empty and refused silently
};

// The rows also fix the order of the checks. "abcd.efgh" has a point yet gets the length message,
// so length is tested first. "1.a" has a bad first character yet gets the extension message, so
// the point is tested before the characters. Letters outside A to Z are refused, even one whose
// capital falls inside that range, and so are digits outside 0 to 9.
TEST(CheckDatabaseName, AnswersEveryNameWithItsMessage)
{
    // A hundred thousand characters checks that the length refusal holds far past nine, not only
    // at the boundary.
    const QString longText = QString(100000, u'x');
    const NameCase cases[] = {
        {"digits after a capital", u"P1996"_s, {}},
        {"leading underscore", u"_data"_s, {}},
        {"lower case with underscore and digits", u"ab_12"_s, {}},
        {"eight characters", u"ABCDEFGH"_s, {}},
        {"one letter", u"q"_s, {}},
        {"nine characters", u"ABCDEFGHI"_s, kTooLong},
        {"nine characters with a point", u"abcd.efgh"_s, kTooLong},
        {"very long text", longText, kTooLong},
        {"four characters with a point", u"ab.c"_s, kExtension},
        {"a point alone", u"."_s, kExtension},
        {"a point and a bad first character", u"1.a"_s, kExtension},
        {"leading digit", u"1abc"_s, kIllegal},
        {"a blank", u"ab c"_s, kIllegal},
        {"a leading blank", u" abc"_s, kIllegal},
        {"a hyphen", u"ab-c"_s, kIllegal},
        {"an accented letter", u"caf\u00e9"_s, kIllegal},
        {"an accented first letter", u"\u00c9t\u00e9"_s, kIllegal},
        {"a dotless i, whose capital is I", u"\u0131ab"_s, kIllegal},
        {"a character just below A", u"@ab"_s, kIllegal},
        {"a character just above Z", u"[ab"_s, kIllegal},
        {"a backslash", u"a\\b"_s, kIllegal},
        {"a slash", u"a/b"_s, kIllegal},
        {"a tab", u"a\tb"_s, kIllegal},
        {"a NUL character", QString::fromUtf16(u"a\0b", 3), kIllegal},
        {"a character outside the basic plane", u"\U0001F600"_s, kIllegal},
        {"a wide digit", u"a\uff11"_s, kIllegal},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.intent);
        // A fresh platform in each pass, so the log compared below holds only this name's calls.
        qm::test::ScriptedPlatform platform;
        const bool valid = c.message.isEmpty();
        EXPECT_EQ(CheckDatabaseName(c.name), valid);
        // A refused name logs three entries in a fixed order: the beep, the message box, then the
        // pointer reset.
        const QStringList expected =
            valid ? QStringList{} : QStringList{u"Beep"_s, c.message, u"Pointer 1"_s};
        EXPECT_EQ(platform.log(), expected);
    }
}

// An empty name is the one refusal with neither sound nor message. It cannot sit in the table
// above, where an empty message means the name is valid.
TEST(CheckDatabaseName, RefusesAnEmptyNameSilently)
{
    qm::test::ScriptedPlatform platform;
    EXPECT_FALSE(CheckDatabaseName(QString()));
    EXPECT_TRUE(platform.log().isEmpty());
}

// Codes 0 to 4 each show their own message. Any other code, negative or above 4, still beeps and
// resets the pointer but shows no box.
TEST(ShowFileError, BeepsFirstAndSetsTheArrowLast)
{
    const struct {
        int code;
        QString message;
    } cases[] = {
        {0, u"MsgBox 16 [File Creation Failure] Could not create database."_s},
        {1, kTooLong},
        {2, kExtension},
        {3, kIllegal},
        {4, u"MsgBox 16 [Duplicate File Name] File already exists."_s},
        {42, {}},
        {48, {}},
        {-1, {}},
        {5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        qm::test::ScriptedPlatform platform;
        ShowFileError(c.code);
        QStringList expected{u"Beep"_s};
        if (!c.message.isEmpty())
            expected << c.message;
        expected << u"Pointer 1"_s;
        EXPECT_EQ(platform.log(), expected);
    }
}

// On Windows a backslash is added unless the folder already ends in one, so even a trailing slash
// gains a backslash. Elsewhere a slash is added unless the folder ends in either separator. The
// name and ".mdb" follow, so an empty name leaves ".mdb" alone as the file part: "/data" gives
// "/data/.mdb".
TEST(ComposeFullPath, ClosesTheFolderOnceAndAddsTheExtension)
{
    const struct {
        const char* intent;
        QString folder;
        QString name;
        QString windows;
        QString elsewhere;
    } cases[] = {
        {"folder without its separator", u"c:\\data"_s, u"P1996"_s, u"c:\\data\\P1996.mdb"_s,
         u"c:\\data/P1996.mdb"_s},
        {"folder with its backslash", u"c:\\data\\"_s, u"P1996"_s, u"c:\\data\\P1996.mdb"_s,
         u"c:\\data\\P1996.mdb"_s},
        {"a drive alone", u"c:"_s, u"P1996"_s, u"c:\\P1996.mdb"_s, u"c:/P1996.mdb"_s},
        {"a home-style folder", u"/home/you/data"_s, u"P1996"_s, u"/home/you/data\\P1996.mdb"_s,
         u"/home/you/data/P1996.mdb"_s},
        {"a folder with its slash", u"/home/you/data/"_s, u"ab_12"_s,
         u"/home/you/data/\\ab_12.mdb"_s, u"/home/you/data/ab_12.mdb"_s},
        {"the root", u"/"_s, u"x"_s, u"/\\x.mdb"_s, u"/x.mdb"_s},
        {"an empty name", u"/data"_s, QString(), u"/data\\.mdb"_s, u"/data/.mdb"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
#ifdef Q_OS_WIN
        EXPECT_EQ(composeFullPath(c.folder, c.name), c.windows);
#else
        EXPECT_EQ(composeFullPath(c.folder, c.name), c.elsewhere);
#endif
    }
}

// True only for something that opens as a readable file. A directory, a missing file, a path
// through missing folders, an empty path and a 5000-character name all count as absent.
TEST(DatabaseFileExists, CountsOnlyAFileThatOpensForReading)
{
    qm::test::TempDir dir;
    const QString file = dir.file(u"P1996.mdb"_s);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QDir(dir.path()).mkdir(u"folder.mdb"_s);

    EXPECT_TRUE(DatabaseFileExists(file));
    EXPECT_FALSE(DatabaseFileExists(dir.file(u"missing.mdb"_s)));
    EXPECT_FALSE(DatabaseFileExists(dir.file(u"folder.mdb"_s)));
    EXPECT_FALSE(DatabaseFileExists(dir.path()));
    EXPECT_FALSE(DatabaseFileExists(dir.file(u"no/such/folder/x.mdb"_s)));
    EXPECT_FALSE(DatabaseFileExists(QString()));
    EXPECT_FALSE(DatabaseFileExists(QString(5000, u'x')));
    // Still there: nothing was left open or removed.
    EXPECT_TRUE(QFile::remove(file));
}

#ifdef Q_OS_UNIX
TEST(DatabaseFileExists, CountsAFileItMayNotReadAsMissing)
{
    qm::test::TempDir dir;
    const QString file = dir.file(u"locked.mdb"_s);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The folder stays listable while the file loses every permission bit. A privileged account
    // would read it anyway, so the check runs under an ordinary user, and the test stops if that
    // cannot be arranged.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0), 0);
    qm::test::OrdinaryUser user;
    ASSERT_TRUE(user.active()) << "cannot run as an ordinary user";
    EXPECT_FALSE(DatabaseFileExists(file));
}

// Opening a FIFO for reading blocks until a writer appears. This test returning at all shows that
// DatabaseFileExists does not wait on the pipe, and the pipe counts as no file.
TEST(DatabaseFileExists, DoesNotWaitOnAPipe)
{
    qm::test::TempDir dir;
    const QString pipe = dir.file(u"pipe.mdb"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    EXPECT_FALSE(DatabaseFileExists(pipe));
}
#endif

} // namespace
