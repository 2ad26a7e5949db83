// SPDX-License-Identifier: GPL-3.0-or-later
// The command line read before any window exists: what each argument list asks for, and what a
// user is told when it is wrong.
#include "app/CommandLine.h"
#include "app/CommandLineOption.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using qm::app::CommandLine;
using qm::app::parseCommandLine;
using Action = CommandLine::Action;

namespace
{

class CommandLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile file(dir.file(u"P1996.mdb"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QDir(dir.path()).mkdir(u"Folder.mdb"_s));
        ASSERT_TRUE(QFile::link(dir.file(u"gone.mdb"_s), dir.file(u"dangling.mdb"_s)));
        QFile odd(dir.file(u"-odd.mdb"_s));
        ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
        QFile calendar(dir.file(u"in.ics"_s));
        ASSERT_TRUE(calendar.open(QIODevice::WriteOnly));
    }

    QString inDir(const QString& text) const
    {
        return QString(text).replace(u"%D/"_s, dir.path() + u'/');
    }

    static void expectRefusal(const CommandLine& command)
    {
        EXPECT_EQ(command.action, Action::Refuse);
        EXPECT_TRUE(command.message.startsWith(u"quillmere: "_s));
        EXPECT_TRUE(command.message.endsWith(u"\nTry 'quillmere --help' for more information."_s));
        EXPECT_EQ(command.exitCode, 2);
    }

    // "%D/" in an argument stands for the test's folder.
    QStringList arguments(const QStringList& given) const
    {
        QStringList list{u"quillmere"_s};
        for (const QString& argument : given)
            list.append(QString(argument).replace(u"%D/"_s, dir.path() + u'/'));
        return list;
    }

    qm::test::TempDir dir;
};

TEST_F(CommandLineTest, EachArgumentListAsksForOneThing)
{
    const struct {
        const char* intent;
        QStringList given;
        Action action;
        QString file;     // with %D/
        QString fragment; // of the message
    } cases[] = {
        {"nothing: the About window", {}, Action::StartWindows, {}, {}},
        {"a database file", {u"%D/P1996.mdb"_s}, Action::StartWindows, u"%D/P1996.mdb"_s, {}},
        {"a file after --",
         {u"--"_s, u"%D/-odd.mdb"_s},
         Action::StartWindows,
         u"%D/-odd.mdb"_s,
         {}},
        {"Qt's -style with its value before the file",
         {u"-style"_s, u"Fusion"_s, u"%D/P1996.mdb"_s},
         Action::StartWindows,
         u"%D/P1996.mdb"_s,
         {}},
        {"Qt's -platform=value and -reverse",
         {u"-platform=offscreen"_s, u"-reverse"_s},
         Action::StartWindows,
         {},
         {}},
        {"a session manager's -session",
         {u"-session"_s, u"1a2b3c"_s},
         Action::StartWindows,
         {},
         {}},
        {"--help", {u"--help"_s}, Action::Answer, {}, u"Usage: quillmere [OPTION]... [FILE]"_s},
        {"-h beside a file",
         {u"%D/P1996.mdb"_s, u"-h"_s},
         Action::Answer,
         {},
         u"Usage: quillmere"_s},
        {"--version", {u"--version"_s}, Action::Answer, {}, u"Quillmere 2.1\nCopyright"_s},
        {"--version names the licence",
         {u"--version"_s},
         Action::Answer,
         {},
         u"License GPLv3+: GNU GPL version 3 or later"_s},
        {"-v", {u"-v"_s}, Action::Answer, {}, u"Quillmere 2.1\n"_s},
        {"an unknown long option",
         {u"--frobnicate"_s},
         Action::Refuse,
         {},
         u"Unknown option '--frobnicate'."_s},
        {"an unknown option with a value",
         {u"--bogus=1"_s},
         Action::Refuse,
         {},
         u"Unknown option '--bogus'."_s},
        {"an unknown short option",
         {u"-x"_s, u"%D/P1996.mdb"_s},
         Action::Refuse,
         {},
         u"Unknown option '-x'."_s},
        {"a value for a switch", {u"--version=2"_s}, Action::Refuse, {}, u"version"_s},
        {"Qt's -style without its value",
         {u"-style"_s},
         Action::Refuse,
         {},
         u"Missing value after '-style'."_s},
        {"two files",
         {u"%D/P1996.mdb"_s, u"%D/P1996.mdb"_s},
         Action::Refuse,
         {},
         u"one database file at a time, but 2 were given."_s},
        {"a missing file",
         {u"%D/P1997.mdb"_s},
         Action::Refuse,
         {},
         u"cannot open '%D/P1997.mdb': there is no such file."_s},
        {"a link to nothing",
         {u"%D/dangling.mdb"_s},
         Action::Refuse,
         {},
         u"there is no such file."_s},
        {"a folder",
         {u"%D/Folder.mdb"_s},
         Action::Refuse,
         {},
         u"cannot open '%D/Folder.mdb': it is a folder, not a database file."_s},
        {"a device",
         {u"/dev/null"_s},
         Action::Refuse,
         {},
         u"cannot open '/dev/null': it is not a regular file."_s},
        {"an empty name", {u""_s}, Action::Refuse, {}, u"the database file name is empty."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
        const CommandLine command = parseCommandLine(arguments(c.given));
        EXPECT_EQ(command.action, c.action);
        EXPECT_EQ(command.file, QString(c.file).replace(u"%D/"_s, dir.path() + u'/'));
        const QString fragment = QString(c.fragment).replace(u"%D/"_s, dir.path() + u'/');
        EXPECT_TRUE(command.message.contains(fragment)) << command.message.toStdString();
        switch (c.action) {
        case Action::StartWindows:
            EXPECT_TRUE(command.message.isEmpty());
            EXPECT_EQ(command.exitCode, 0);
            break;
        case Action::Answer:
            EXPECT_EQ(command.exitCode, 0);
            break;
        case Action::Refuse:
            expectRefusal(command);
            break;
        case Action::RunTask:
            ADD_FAILURE() << "no task here";
            break;
        }
    }
}

TEST_F(CommandLineTest, EachTaskLineAsksForItsTaskOrIsRefused)
{
    using Task = CommandLine::Task;
    const QString db = u"%D/P1996.mdb"_s;
    const QString out = u"%D/out.ics"_s;
    const QString in = u"%D/in.ics"_s;
    const struct {
        const char* intent;
        QStringList given;
        Task task;        // Task::None: refused
        QString taskFile; // or the fragment of the refusal
        QDate from = {};
        QDate to = {};
        QString pagesOption = {};
        QString pagesValue = {};
    } cases[] = {
        {"the whole diary out", {u"--export-ics"_s, db, out}, Task::ExportIcs, out},
        {"the files first", {db, out, u"--export-ics"_s}, Task::ExportIcs, out},
        {"a range, the whole years",
         {u"--export-ics"_s, db, out, u"--from"_s, u"1990-01-01"_s, u"--to=2100-12-31"_s},
         Task::ExportIcs,
         out,
         QDate(1990, 1, 1),
         QDate(2100, 12, 31)},
        {"one day",
         {u"--export-ics"_s, db, out, u"--from"_s, u"2024-02-29"_s, u"--to"_s, u"2024-02-29"_s},
         Task::ExportIcs,
         out,
         QDate(2024, 2, 29),
         QDate(2024, 2, 29)},
        {"a calendar in", {u"--import-ics"_s, db, in}, Task::ImportIcs, in},
        {"a month as PDF",
         {u"--export-pdf"_s, db, u"%D/out.pdf"_s, u"--month"_s, u"2026-12"_s},
         Task::ExportPdf,
         u"%D/out.pdf"_s,
         {},
         {},
         u"month"_s,
         u"2026-12"_s},
        {"a day as PDF, its value read when the task runs",
         {u"--export-pdf"_s, db, u"%D/out.pdf"_s, u"--day=someday"_s},
         Task::ExportPdf,
         u"%D/out.pdf"_s,
         {},
         {},
         u"day"_s,
         u"someday"_s},
        {"a PDF of nothing",
         {u"--export-pdf"_s, db, u"%D/out.pdf"_s},
         Task::None,
         u"--export-pdf wants one of --month YYYY-MM, --year YYYY or --day YYYY-MM-DD."_s},
        {"a PDF of two things",
         {u"--export-pdf"_s, db, u"%D/out.pdf"_s, u"--year"_s, u"2026"_s, u"--day"_s,
          u"2026-12-13"_s},
         Task::None,
         u"--export-pdf wants one of --month YYYY-MM, --year YYYY or --day YYYY-MM-DD, not 2."_s},
        {"a year twice",
         {u"--export-pdf"_s, db, u"%D/out.pdf"_s, u"--year"_s, u"2026"_s, u"--year"_s, u"2027"_s},
         Task::None,
         u"--year is given more than once."_s},
        {"a month without a PDF",
         {u"--export-ics"_s, db, out, u"--month"_s, u"2026-12"_s},
         Task::None,
         u"--month goes with --export-pdf only."_s},
        {"a PDF into a folder",
         {u"--export-pdf"_s, db, u"%D/Folder.mdb"_s, u"--year"_s, u"2026"_s},
         Task::None,
         u"cannot write '%D/Folder.mdb': it is a folder."_s},
        {"no files",
         {u"--export-ics"_s},
         Task::None,
         u"--export-ics takes 2 files, DB.mdb and OUT.ics, but 0 were given."_s},
        {"one file",
         {u"--import-ics"_s, db},
         Task::None,
         u"--import-ics takes 2 files, DB.mdb and IN.ics, but 1 was given."_s},
        {"three files", {u"--export-ics"_s, db, out, out}, Task::None, u"but 3 were given."_s},
        {"--from without --to",
         {u"--export-ics"_s, db, out, u"--from"_s, u"2025-01-01"_s},
         Task::None,
         u"--from needs --to as well."_s},
        {"--to without --from",
         {u"--export-ics"_s, db, out, u"--to"_s, u"2025-01-01"_s},
         Task::None,
         u"--to needs --from as well."_s},
        {"--from without its day",
         {u"--export-ics"_s, db, out, u"--to"_s, u"2025-01-01"_s, u"--from"_s},
         Task::None,
         u"Missing value after '--from'."_s},
        {"a day that does not exist",
         {u"--export-ics"_s, db, out, u"--from"_s, u"2025-02-29"_s, u"--to"_s, u"2025-03-01"_s},
         Task::None,
         u"--from wants a day as YYYY-MM-DD, such as 2025-03-31, not '2025-02-29'."_s},
        {"a day in another form",
         {u"--export-ics"_s, db, out, u"--from"_s, u"2025-01-01"_s, u"--to"_s, u"12/31/2025"_s},
         Task::None,
         u"--to wants a day as YYYY-MM-DD"_s},
        {"a day before 1990",
         {u"--export-ics"_s, db, out, u"--from"_s, u"1989-12-31"_s, u"--to"_s, u"2025-01-01"_s},
         Task::None,
         u"--from 1989-12-31 lies outside the years 1990 to 2100."_s},
        {"a day after 2100",
         {u"--export-ics"_s, db, out, u"--from"_s, u"2025-01-01"_s, u"--to"_s, u"2101-01-01"_s},
         Task::None,
         u"--to 2101-01-01 lies outside the years 1990 to 2100."_s},
        {"the range backwards",
         {u"--export-ics"_s, db, out, u"--from"_s, u"2025-02-01"_s, u"--to"_s, u"2025-01-31"_s},
         Task::None,
         u"--from 2025-02-01 comes after --to 2025-01-31."_s},
        {"--from twice",
         {u"--export-ics"_s, db, out, u"--from"_s, u"2025-01-01"_s, u"--from"_s, u"2025-01-02"_s,
          u"--to"_s, u"2025-02-01"_s},
         Task::None,
         u"--from is given more than once."_s},
        {"both tasks at once",
         {u"--export-ics"_s, u"--import-ics"_s, db, in},
         Task::None,
         u"--export-ics and --import-ics cannot be given together."_s},
        {"a range for an import",
         {u"--import-ics"_s, db, in, u"--from"_s, u"2025-01-01"_s, u"--to"_s, u"2025-01-31"_s},
         Task::None,
         u"--from goes with --export-ics only."_s},
        {"a range without a task",
         {db, u"--to"_s, u"2025-01-31"_s},
         Task::None,
         u"--to goes with --export-ics only."_s},
        {"a diary that is not there",
         {u"--import-ics"_s, u"%D/P1997.mdb"_s, in},
         Task::None,
         u"cannot open '%D/P1997.mdb': there is no such file."_s},
        {"a calendar that is not there",
         {u"--import-ics"_s, db, u"%D/none.ics"_s},
         Task::None,
         u"cannot open '%D/none.ics': there is no such file."_s},
        {"a folder to read",
         {u"--import-ics"_s, db, u"%D/Folder.mdb"_s},
         Task::None,
         u"it is a folder, not a calendar file."_s},
        {"a folder to write",
         {u"--export-ics"_s, db, u"%D/Folder.mdb"_s},
         Task::None,
         u"cannot write '%D/Folder.mdb': it is a folder."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
        const CommandLine command = parseCommandLine(arguments(c.given));
        if (c.task == Task::None) {
            expectRefusal(command);
            EXPECT_TRUE(command.message.contains(inDir(c.taskFile)))
                << command.message.toStdString();
            continue;
        }
        EXPECT_EQ(command.action, Action::RunTask) << command.message.toStdString();
        EXPECT_EQ(command.task, c.task);
        EXPECT_EQ(command.file, inDir(db));
        EXPECT_EQ(command.taskFile, inDir(c.taskFile));
        EXPECT_EQ(command.from, c.from);
        EXPECT_EQ(command.to, c.to);
        EXPECT_EQ(command.pagesOption, c.pagesOption);
        EXPECT_EQ(command.pagesValue, c.pagesValue);
    }
}

TEST_F(CommandLineTest, ARelativeFileIsOpenedByItsAbsolutePath)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const CommandLine command = parseCommandLine({u"quillmere"_s, u"P1996.mdb"_s});
    QDir::setCurrent(before);
    EXPECT_EQ(command.action, Action::StartWindows);
    EXPECT_EQ(command.file, dir.file(u"P1996.mdb"_s));
}

TEST_F(CommandLineTest, AnUnreadableFileIsRefused)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const QString path = dir.file(u"P1996.mdb"_s);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    const CommandLine command = parseCommandLine({u"quillmere"_s, path});
    EXPECT_EQ(command.action, Action::Refuse);
    EXPECT_TRUE(command.message.contains(u"cannot open '"_s + path + u"': permission denied."_s));
    EXPECT_EQ(command.exitCode, 2);
}

TEST_F(CommandLineTest, TheHelpListsEveryOptionWithItsDescription)
{
    const QString help = parseCommandLine({u"quillmere"_s, u"--help"_s}).message;
    // Descriptions are wrapped to the terminal's width.
    const QString flowing = help.simplified();
    for (const qm::app::CommandLineOption& option : qm::app::programOptions()) {
        const QString line = qm::app::dashedNames(option).join(u", "_s);
        EXPECT_TRUE(help.contains(line)) << line.toStdString();
        EXPECT_TRUE(flowing.contains(option.description)) << line.toStdString();
    }
    for (const QString& usage :
         {u"quillmere --export-ics DB.mdb OUT.ics [--from YYYY-MM-DD --to YYYY-MM-DD]\n"_s,
          u"quillmere --import-ics DB.mdb IN.ics\n"_s,
          u"quillmere --export-pdf DB.mdb OUT.pdf\n"
          u"                   --month YYYY-MM | --year YYYY | --day YYYY-MM-DD\n"_s})
        EXPECT_TRUE(help.contains(usage)) << usage.toStdString();
    for (const QString& line : help.split(u'\n'))
        EXPECT_LE(line.size(), 80) << line.toStdString();
    // Qt's own options are accepted but not the program's to explain.
    EXPECT_FALSE(help.contains(u"-style"_s));
}

} // namespace

TEST_F(CommandLineTest, TheSyncLineSetsItsAccountOrIsRefused)
{
    const QString db = u"%D/P1996.mdb"_s;
    const struct {
        const char* intent;
        QStringList given;
        QString server; // empty with a refusal
        QString user;
        QString calendar;
        QString refusal = {};
    } cases[] = {
        {"the account kept in the diary", {u"--sync"_s, db}, {}, {}, {}},
        {"a new account",
         {u"--sync"_s, db, u"--server"_s, u"https://cal.example.org/dav/"_s, u"--user"_s, u"ann"_s,
          u"--calendar"_s, u"Home & Work"_s},
         u"https://cal.example.org/dav/"_s,
         u"ann"_s,
         u"Home & Work"_s},
        {"another calendar only", {u"--sync"_s, db, u"--calendar=Family"_s}, {}, {}, u"Family"_s},
        {"a server without its user",
         {u"--sync"_s, db, u"--server"_s, u"https://cal.example.org/"_s},
         {},
         {},
         {},
         u"--server needs --user as well."_s},
        {"a user without the server",
         {u"--sync"_s, db, u"--user"_s, u"ann"_s},
         {},
         {},
         {},
         u"--user needs --server as well."_s},
        {"no web address",
         {u"--sync"_s, db, u"--server"_s, u"ftp://cal.example.org/"_s, u"--user"_s, u"ann"_s},
         {},
         {},
         {},
         u"--server wants an address such as https://calendar.example.org/, not "
         u"'ftp://cal.example.org/'."_s},
        {"a password in the address",
         {u"--sync"_s, db, u"--server"_s, u"https://ann:secret@cal.example.org/"_s, u"--user"_s,
          u"ann"_s},
         {},
         {},
         {},
         u"--server takes the address without a user name or password in it"_s},
        {"two diaries",
         {u"--sync"_s, db, db},
         {},
         {},
         {},
         u"--sync takes one file, DB.mdb, but 2 were given."_s},
        {"a calendar for an export",
         {u"--export-ics"_s, db, u"%D/out.ics"_s, u"--calendar"_s, u"Home"_s},
         {},
         {},
         {},
         u"--calendar goes with --sync only."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
        const CommandLine command = parseCommandLine(arguments(c.given));
        if (!c.refusal.isEmpty()) {
            expectRefusal(command);
            EXPECT_TRUE(command.message.contains(c.refusal)) << command.message.toStdString();
            EXPECT_FALSE(command.message.contains(u"secret"_s));
            continue;
        }
        EXPECT_EQ(command.action, Action::RunTask) << command.message.toStdString();
        EXPECT_EQ(command.task, CommandLine::Task::Sync);
        EXPECT_EQ(command.file, inDir(db));
        EXPECT_EQ(command.syncServer, c.server);
        EXPECT_EQ(command.syncUser, c.user);
        EXPECT_EQ(command.syncCalendar, c.calendar);
    }
}
