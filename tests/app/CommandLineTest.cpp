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
        {"--version", {u"--version"_s}, Action::Answer, {}, u"Quillmere 2.0\n"_s},
        {"-v", {u"-v"_s}, Action::Answer, {}, u"Quillmere 2.0\n"_s},
        {"an unknown long option",
         {u"--frobnicate"_s},
         Action::Refuse,
         {},
         u"Unknown option 'frobnicate'."_s},
        {"an unknown short option",
         {u"-x"_s, u"%D/P1996.mdb"_s},
         Action::Refuse,
         {},
         u"Unknown option 'x'."_s},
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
            EXPECT_TRUE(command.message.startsWith(u"quillmere: "_s));
            EXPECT_TRUE(
                command.message.endsWith(u"\nTry 'quillmere --help' for more information."_s));
            EXPECT_EQ(command.exitCode, 2);
            break;
        }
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
    for (const qm::app::CommandLineOption& option : qm::app::programOptions()) {
        const QString line = qm::app::dashedNames(option).join(u", "_s);
        EXPECT_TRUE(help.contains(line)) << line.toStdString();
        EXPECT_TRUE(help.contains(option.description)) << line.toStdString();
    }
    // Qt's own options are accepted but not the program's to explain.
    EXPECT_FALSE(help.contains(u"-style"_s));
}

} // namespace
