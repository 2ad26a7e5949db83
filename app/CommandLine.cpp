// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "app/CommandLineOption.h"
#include "app/ProgramInfo.h"
#include "common/DateText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace qm::app
{

namespace
{

// The command name used in every message and usage line, whatever argv[0] was.
const QString kCommand = u"quillmere"_s;

// An Answer carries no file and always ends with kExitSuccess; answerOnTerminal prints it on
// standard output.
CommandLine answer(const QString& text)
{
    return {CommandLine::Action::Answer, {}, text, CommandLine::kExitSuccess};
}

CommandLine refuse(const QString& problem)
{
    // Every refusal has the same shape: "quillmere: PROBLEM", then a line pointing to --help, and
    // exit code 2.
    return {CommandLine::Action::Refuse,
            {},
            kCommand + u": "_s + problem + u"\n"_s +
                QCoreApplication::translate("CommandLine", "Try '%1 --help' for more information.")
                    .arg(kCommand),
            CommandLine::kExitUsage};
}

// The parser's complaint, except that an unknown option is named as the user typed it, with its
// dashes ("--bogus", "-x"), not by its bare name.
QString parseProblem(const QCommandLineParser& parser, const QStringList& arguments)
{
    // unknownOptionNames gives bare names without dashes, and only the first of them is looked up.
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty())
        return parser.errorText();
    // mid(1) skips the program itself, and the scan stops at "--" because everything after it is a
    // positional argument.
    for (const QString& argument : arguments.mid(1)) {
        if (argument == u"--"_s)
            break;
        if (!argument.startsWith(u'-'))
            continue;
        // For example, "--bogus=3" gives typed "--bogus" and name "bogus", so the message names
        // "--bogus" as typed. The first argument that matches is the one used.
        const QString typed = argument.section(u'=', 0, 0);
        QString name = typed;
        while (name.startsWith(u'-'))
            name.remove(0, 1);
        if (name == unknown.first())
            return QCoreApplication::translate("CommandLine", "Unknown option '%1'.").arg(typed);
    }
    // When no typed argument matches the unknown name, the parser's own text stands.
    return parser.errorText();
}

QCommandLineOption parserOption(const CommandLineOption& option)
{
    // An empty valueName makes the option a flag that takes no value.
    QCommandLineOption parsed(option.names, option.description, option.valueName);
    // The toolkit options are built with empty descriptions, which is how they stay out of the
    // parser's help.
    if (option.description.isEmpty())
        parsed.setFlags(QCommandLineOption::HiddenFromHelp);
    return parsed;
}

// A file the program is to read, checked so that a wrong name is told on the terminal instead of
// ending in a window or a task that cannot open it. Nothing is created for a missing file. Gives
// the refusal, or nothing when the file can be read.
std::optional<CommandLine> unreadable(const QString& name, const QString& kind = u"database"_s)
{
    const QFileInfo info(name);
    // kind only changes the wording: any kind other than "calendar" is worded as a database.
    const bool calendar = kind == u"calendar"_s;
    // The checks run in a fixed order (empty name, missing, folder, not a regular file,
    // unreadable), and only the first one that fails is reported.
    if (name.isEmpty())
        return refuse(
            calendar
                ? QCoreApplication::translate("CommandLine", "the calendar file name is empty.")
                : QCoreApplication::translate("CommandLine", "the database file name is empty."));
    // QFileInfo::exists() is false for a broken symbolic link, so such a link is reported as "no
    // such file".
    if (!info.exists())
        return refuse(
            QCoreApplication::translate("CommandLine", "cannot open '%1': there is no such file.")
                .arg(name));
    if (info.isDir())
        return refuse(
            (calendar
                 ? QCoreApplication::translate(
                       "CommandLine", "cannot open '%1': it is a folder, not a calendar file.")
                 : QCoreApplication::translate(
                       "CommandLine", "cannot open '%1': it is a folder, not a database file."))
                .arg(name));
    // Something that exists but is neither a folder nor a regular file, such as a device or a
    // pipe.
    if (!info.isFile())
        return refuse(QCoreApplication::translate("CommandLine",
                                                  "cannot open '%1': it is not a regular file.")
                          .arg(name));
    if (!info.isReadable())
        return refuse(
            QCoreApplication::translate("CommandLine", "cannot open '%1': permission denied.")
                .arg(name));
    return std::nullopt;
}

// The database named on the command line, opened in the windows.
CommandLine openFile(const QString& name)
{
    // The path is stored in absolute form, resolved against the current directory at parse time.
    if (std::optional<CommandLine> refusal = unreadable(name))
        return *refusal;
    return {CommandLine::Action::StartWindows,
            QFileInfo(name).absoluteFilePath(),
            {},
            CommandLine::kExitSuccess};
}

// A day of --from or --to: "YYYY-MM-DD" within the years the diary keeps. Gives the refusal, or
// nothing when the day is good.
std::optional<CommandLine> badDay(const QString& option, const QString& text, QDate& day)
{
    // The text must parse as a real calendar day. For example, "2025-02-30" gives an invalid date
    // and is refused the same way as text that is not a date at all.
    day = QDate::fromString(text, u"yyyy-MM-dd"_s);
    if (!day.isValid())
        return refuse(
            QCoreApplication::translate(
                "CommandLine", "--%1 wants a day as YYYY-MM-DD, such as 2025-03-31, not '%2'.")
                .arg(option, text));
    // The bounds come from datetext's first and last days, but the message names only their years.
    if (day < datetext::firstDay() || day > datetext::lastDay())
        return refuse(
            QCoreApplication::translate("CommandLine", "--%1 %2 lies outside the years %3 to %4.")
                .arg(option, text, QString::number(datetext::firstDay().year()),
                     QString::number(datetext::lastDay().year())));
    return std::nullopt;
}

// The task options on the line, by their long names, in the order of the option table.
QStringList tasksGiven(const QCommandLineParser& parser)
{
    // Only options with operands count as tasks. names.constLast() is the long name, because the
    // short name, where there is one, comes first.
    QStringList tasks;
    // The order follows the table, not the typed line, so with two tasks the message names them in
    // table order.
    for (const CommandLineOption& option : programOptions())
        if (!option.operands.isEmpty() && parser.isSet(option.names.constLast()))
            tasks.append(option.names.constLast());
    return tasks;
}

// The options that go only with one task, and that task.
const QList<QPair<QString, QString>>& companionOptions()
{
    // parseCommandLine refuses any of these options given without its task. For example, "--month"
    // with "--export-ics" is refused with "--month goes with --export-pdf only."
    static const QList<QPair<QString, QString>> companions{
        {u"from"_s, u"export-ics"_s}, {u"to"_s, u"export-ics"_s},  {u"month"_s, u"export-pdf"_s},
        {u"year"_s, u"export-pdf"_s}, {u"day"_s, u"export-pdf"_s}, {u"server"_s, u"sync"_s},
        {u"user"_s, u"sync"_s},       {u"calendar"_s, u"sync"_s},
    };
    return companions;
}

// The account options of --sync: --server and --user together, each at most once; the server an
// http or https address with a host and no user name or password in it.
CommandLine parseSync(const QCommandLineParser& parser, CommandLine command)
{
    // A refusal returns a fresh CommandLine, so the task set here only survives when every check
    // passes.
    command.task = CommandLine::Task::Sync;
    // values() holds one entry per occurrence, so "--server a --server b" gives two entries and is
    // refused.
    for (const QString& one : {u"server"_s, u"user"_s, u"calendar"_s})
        if (parser.values(one).size() > 1)
            return refuse(
                QCoreApplication::translate("CommandLine", "--%1 is given more than once.")
                    .arg(one));
    const bool hasServer = parser.isSet(u"server"_s);
    const bool hasUser = parser.isSet(u"user"_s);
    // The two options come both or neither.
    if (hasServer != hasUser)
        return refuse(
            hasServer
                ? QCoreApplication::translate("CommandLine", "--server needs --user as well.")
                : QCoreApplication::translate("CommandLine", "--user needs --server as well."));
    if (hasServer) {
        const QString typed = parser.value(u"server"_s);
        // Without a scheme, "calendar.example.org" parses as a path with an empty host and is
        // refused, as is any scheme other than http or https.
        const QUrl url(typed, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty() ||
            (url.scheme() != u"https"_s && url.scheme() != u"http"_s))
            return refuse(QCoreApplication::translate(
                              "CommandLine",
                              "--server wants an address such as https://calendar.example.org/, "
                              "not '%1'.")
                              .arg(typed));
        if (!url.userInfo().isEmpty())
            return refuse(QCoreApplication::translate(
                "CommandLine",
                "--server takes the address without a user name or password in it; give the "
                "user with --user."));
        // The stored address is QUrl's rendering of what was parsed, which need not match the
        // typed text character for character.
        command.syncServer = url.toString();
        command.syncUser = parser.value(u"user"_s);
        // "--user=" passes the isSet check but gives an empty value.
        if (command.syncUser.isEmpty())
            return refuse(QCoreApplication::translate("CommandLine", "--user wants a name."));
    }
    if (parser.isSet(u"calendar"_s)) {
        // The name is trimmed, so a name made only of spaces ends up empty and is refused.
        command.syncCalendar = parser.value(u"calendar"_s).trimmed();
        if (command.syncCalendar.isEmpty())
            return refuse(QCoreApplication::translate("CommandLine", "--calendar wants a name."));
    }
    return command;
}

CommandLine parseTask(const QString& name, const QCommandLineParser& parser)
{
    // name comes from tasksGiven, which reads it from the same table, so programOption finds it.
    const CommandLineOption& option = *programOption(name);
    // For example, "DB.mdb OUT.ics" gives two wanted files and "DB.mdb" gives one.
    const QStringList wanted = option.operands.split(u' ');
    const QStringList files = parser.positionalArguments();
    // One-file tasks get their own wording. For example, "--sync a b" gives "--sync takes one
    // file, DB.mdb, but 2 were given."
    if (wanted.size() == 1 && files.size() != 1)
        return refuse(QCoreApplication::translate("CommandLine",
                                                  "--%1 takes one file, %2, but %3 were given.")
                          .arg(name, wanted.value(0), QString::number(files.size())));
    // The singular message is used when exactly one file was given to a two-file task.
    if (files.size() != wanted.size())
        return refuse(
            (files.size() == 1
                 ? QCoreApplication::translate("CommandLine",
                                               "--%1 takes %2 files, %3 and %4, but %5 was given.")
                 : QCoreApplication::translate(
                       "CommandLine", "--%1 takes %2 files, %3 and %4, but %5 were given."))
                .arg(name, QString::number(wanted.size()), wanted.value(0), wanted.value(1),
                     QString::number(files.size())));

    CommandLine command;
    command.action = CommandLine::Action::RunTask;
    // The diary must be there: a task never makes a new one.
    if (std::optional<CommandLine> refusal = unreadable(files[0]))
        return *refusal;
    command.file = QFileInfo(files[0]).absoluteFilePath();
    if (name == u"sync"_s)
        return parseSync(parser, command);
    if (name == u"reminders"_s) {
        command.task = CommandLine::Task::Reminders;
        return command;
    }
    // Sync and reminders have returned above, so only two-file tasks reach this line and files[1]
    // exists.
    const QFileInfo other(files[1]);
    command.taskFile = other.absoluteFilePath();

    if (name == u"export-ics"_s) {
        command.task = CommandLine::Task::ExportIcs;
        // An output path that names a folder is refused, while one that does not exist yet is
        // allowed.
        if (other.isDir())
            return refuse(
                QCoreApplication::translate("CommandLine", "cannot write '%1': it is a folder.")
                    .arg(files[1]));
        const bool hasFrom = parser.isSet(u"from"_s);
        const bool hasTo = parser.isSet(u"to"_s);
        // The two options come both or neither. Without them, the export covers the whole diary,
        // with from and to left invalid.
        if (hasFrom != hasTo)
            return refuse(
                hasFrom ? QCoreApplication::translate("CommandLine", "--from needs --to as well.")
                        : QCoreApplication::translate("CommandLine", "--to needs --from as well."));
        if (hasFrom) {
            // Repeated days are refused before either day is parsed.
            for (const QString& one : {u"from"_s, u"to"_s})
                if (parser.values(one).size() > 1)
                    return refuse(
                        QCoreApplication::translate("CommandLine", "--%1 is given more than once.")
                            .arg(one));
            if (std::optional<CommandLine> refusal =
                    badDay(u"from"_s, parser.value(u"from"_s), command.from))
                return *refusal;
            if (std::optional<CommandLine> refusal =
                    badDay(u"to"_s, parser.value(u"to"_s), command.to))
                return *refusal;
            // Equal days pass: "--from 2025-03-31 --to 2025-03-31" exports that one day.
            if (command.from > command.to)
                return refuse(
                    QCoreApplication::translate("CommandLine", "--from %1 comes after --to %2.")
                        .arg(parser.value(u"from"_s), parser.value(u"to"_s)));
        }
    } else if (name == u"export-pdf"_s) {
        command.task = CommandLine::Task::ExportPdf;
        if (other.isDir())
            return refuse(
                QCoreApplication::translate("CommandLine", "cannot write '%1': it is a folder.")
                    .arg(files[1]));
        // Exactly one of the three options must be set. For example, --month with --day gives the
        // message ending "not 2."
        QStringList given;
        for (const QString& one : {u"month"_s, u"year"_s, u"day"_s})
            if (parser.isSet(one))
                given.append(one);
        if (given.size() != 1)
            return refuse(
                given.isEmpty()
                    ? QCoreApplication::translate(
                          "CommandLine",
                          "--export-pdf wants one of --month YYYY-MM, --year YYYY or --day "
                          "YYYY-MM-DD.")
                    : QCoreApplication::translate(
                          "CommandLine",
                          "--export-pdf wants one of --month YYYY-MM, --year YYYY or --day "
                          "YYYY-MM-DD, not %1.")
                          .arg(given.size()));
        // Only the chosen option is checked for repeats, because the other two are absent.
        if (parser.values(given[0]).size() > 1)
            return refuse(
                QCoreApplication::translate("CommandLine", "--%1 is given more than once.")
                    .arg(given[0]));
        command.pagesOption = given[0];
        command.pagesValue = parser.value(given[0]);
    } else if (name == u"import-ics"_s) {
        command.task = CommandLine::Task::ImportIcs;
        // The calendar to import must already be there and readable, and problems are worded as a
        // calendar, not a database.
        if (std::optional<CommandLine> refusal = unreadable(files[1], u"calendar"_s))
            return *refusal;
    }
    return command;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's own options are single-dash words ("-style"), so no cluster of short options exists.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const CommandLineOption& option : programOptions())
        parser.addOption(parserOption(option));
    // Qt's own arguments, such as "-style Fusion", are accepted this way instead of being refused
    // as unknown, and they stay hidden from help.
    for (const CommandLineOption& option : toolkitOptions())
        parser.addOption(parserOption(option));
    // parse() fails on an unknown option or on an option that lacks its value.
    if (!parser.parse(arguments))
        return refuse(parseProblem(parser, arguments));
    // --help is checked before --version, so a line with both prints only the help.
    if (parser.isSet(u"help"_s))
        return answer(helpText());
    if (parser.isSet(u"version"_s))
        return answer(programVersion() + u"\n"_s + licenceNotice());

    const QStringList tasks = tasksGiven(parser);
    if (tasks.size() > 1)
        return refuse(
            QCoreApplication::translate("CommandLine", "--%1 and --%2 cannot be given together.")
                .arg(tasks.value(0), tasks.value(1)));
    // This catches, for example, --from without any task, or --server given with --export-ics.
    for (const auto& [companion, task] : companionOptions())
        if (parser.isSet(companion) && !tasks.contains(task))
            return refuse(QCoreApplication::translate("CommandLine", "--%1 goes with --%2 only.")
                              .arg(companion, task));
    // A task takes the positional arguments as its own files.
    if (tasks.size() == 1)
        return parseTask(tasks.constFirst(), parser);

    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return refuse(QCoreApplication::translate("CommandLine",
                                                  "one database file at a time, but %1 were given.")
                          .arg(QString::number(files.size())));
    if (files.size() == 1)
        return openFile(files.constFirst());
    // With no file and no task, the default CommandLine starts the windows on the About window.
    return {};
}

QStringList argumentList(int argc, char** argv)
{
    QStringList list;
    // argv[0] is kept, because parseCommandLine expects the program itself as the first argument.
    for (int i = 0; i < argc; ++i)
        list.append(QFile::decodeName(argv[i]));
    return list;
}

void printOnTerminal(std::FILE* stream, const QString& text)
{
    QString line = text;
    if (!line.endsWith(u'\n'))
        line += u'\n';
    // Exactly the converted bytes, by their count rather than up to a terminating zero.
    const QByteArray bytes = line.toLocal8Bit();
    std::fprintf(stream, "%.*s", int(bytes.size()), bytes.constData());
    // The stream is flushed at once, so the text is out before the program ends or goes on to
    // other work.
    std::fflush(stream);
}

QString missingDisplay()
{
    // Any one of these being set is enough. QT_QPA_PLATFORM counts because it may choose a
    // platform that needs no display.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
        if (!qEnvironmentVariableIsEmpty(name))
            return {};
    return kCommand + u": "_s +
           QCoreApplication::translate(
               "CommandLine",
               "there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not "
               "set); the tasks --export-ics, --import-ics, --export-pdf and --sync need none.");
}

int answerOnTerminal(const CommandLine& command)
{
    // Only a Refuse goes to standard error; anything else goes to standard output.
    printOnTerminal(command.action == CommandLine::Action::Refuse ? stderr : stdout,
                    command.message);
    return command.exitCode;
}

QString helpText()
{
    // Descriptions wrap at the terminal's usual 80 columns, under their own first line.
    constexpr qsizetype kColumns = 79;
    QString text =
        QCoreApplication::translate("CommandLine", "Usage: %1 [OPTION]... [FILE]").arg(kCommand) +
        u'\n';
    for (const CommandLineOption& option : programOptions()) {
        if (option.operands.isEmpty())
            continue;
        // For example, export-ics gives a usage line of exactly 80 characters, which stays on one
        // line.
        const QString usage = u"       "_s + kCommand + u' ' + taskUsage(option);
        // A usage line may fill the 80 columns.
        if (usage.size() <= kColumns + 1) {
            text += usage + u'\n';
            continue;
        }
        // The options of a long usage line go on a line of their own, under its files.
        text += u"       "_s + kCommand + u' ' + dashedNames(option).constLast() + u' ' +
                option.operands + u'\n' + QString(19, u' ') + option.usageOptions + u'\n';
    }
    text += QCoreApplication::translate(
        "CommandLine", "Quillmere, a personal information manager: a note and a category for any "
                       "day,\nand an appointment book, kept in one database "
                       "file.\n\nWith FILE, opens that Quillmere database (.mdb) "
                       "straight in the calendar window;\nwithout it, starts on "
                       "the About window. The tasks below that take files are "
                       "done\nwithout a window.\n\nOptions:\n");
    // All rows are collected first, so the widest left column is known before any row is written.
    QList<QPair<QString, QString>> rows;
    qsizetype width = 0;
    for (const CommandLineOption& option : programOptions()) {
        QString left = dashedNames(option).join(u", "_s);
        if (!option.valueName.isEmpty())
            left += u' ' + option.valueName;
        if (!option.operands.isEmpty())
            left += u' ' + option.operands;
        // The widest left columns, "--export-ics DB.mdb OUT.ics" and "--export-pdf DB.mdb
        // OUT.pdf", are 27 characters, which makes the indent 31.
        width = std::max(width, left.size());
        // The table keeps the English text (the manual page's); --help gives it translated.
        rows.append({left, QCoreApplication::translate("CommandLine",
                                                       option.description.toUtf8().constData())});
    }
    // Continuation lines start under the first word of the descriptions.
    const qsizetype indent = 2 + width + 2;
    for (const auto& [left, description] : rows) {
        QString line = u"  "_s + left.leftJustified(width) + u"  "_s;
        bool first = true;
        // Wrapping is greedy, and SkipEmptyParts treats runs of spaces as one. The first word on a
        // line is always placed, so a word too long for the space runs past column 79 instead of
        // wrapping forever.
        for (const QString& word : description.split(u' ', Qt::SkipEmptyParts)) {
            // The 1 counts the space in front of the word.
            if (!first && line.size() + 1 + word.size() > kColumns) {
                text += line + u'\n';
                line = QString(indent, u' ');
                first = true;
            }
            line += (first ? QString() : u" "_s) + word;
            first = false;
        }
        // The last partial line of each description is written here.
        text += line + u'\n';
    }
    // The three codes match kExitSuccess, kExitFailure and kExitUsage.
    text += QCoreApplication::translate(
        "CommandLine", "\nExit status: 0 when all went well, 1 when a task could not be done, 2 "
                       "when the\ncommand line is wrong.\n");
    return text;
}

} // namespace qm::app
