#include "app/CommandLine.h"

#include "app/CommandLineOption.h"
#include "app/ProgramInfo.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace qm::app
{

namespace
{

const QString kCommand = u"quillmere"_s;

CommandLine answer(const QString& text)
{
    return {CommandLine::Action::Answer, {}, text, CommandLine::kExitSuccess};
}

CommandLine refuse(const QString& problem)
{
    return {CommandLine::Action::Refuse,
            {},
            kCommand + u": "_s + problem + u"\nTry '"_s + kCommand +
                u" --help' for more information."_s,
            CommandLine::kExitUsage};
}

QCommandLineOption parserOption(const CommandLineOption& option)
{
    QCommandLineOption parsed(option.names, option.description, option.valueName);
    if (option.description.isEmpty())
        parsed.setFlags(QCommandLineOption::HiddenFromHelp);
    return parsed;
}

// The database named on the command line, checked so that a wrong name is told on the terminal
// instead of ending in a window that cannot open it. Nothing is created for a missing file.
CommandLine openFile(const QString& name)
{
    const QFileInfo info(name);
    const QString quoted = u"'"_s + name + u"'"_s;
    if (name.isEmpty())
        return refuse(u"the database file name is empty."_s);
    if (!info.exists())
        return refuse(u"cannot open "_s + quoted + u": there is no such file."_s);
    if (info.isDir())
        return refuse(u"cannot open "_s + quoted + u": it is a folder, not a database file."_s);
    if (!info.isFile())
        return refuse(u"cannot open "_s + quoted + u": it is not a regular file."_s);
    if (!info.isReadable())
        return refuse(u"cannot open "_s + quoted + u": permission denied."_s);
    return {
        CommandLine::Action::StartWindows, info.absoluteFilePath(), {}, CommandLine::kExitSuccess};
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's own options are single-dash words ("-style"), so no cluster of short options exists.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const CommandLineOption& option : programOptions())
        parser.addOption(parserOption(option));
    for (const CommandLineOption& option : toolkitOptions())
        parser.addOption(parserOption(option));
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (parser.isSet(u"help"_s))
        return answer(helpText());
    if (parser.isSet(u"version"_s))
        return answer(programVersion() + u"\n"_s);

    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return refuse(u"one database file at a time, but "_s + QString::number(files.size()) +
                      u" were given."_s);
    if (files.size() == 1)
        return openFile(files.constFirst());
    return {};
}

QStringList argumentList(int argc, char** argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list.append(QFile::decodeName(argv[i]));
    return list;
}

int answerOnTerminal(const CommandLine& command)
{
    std::FILE* stream = command.action == CommandLine::Action::Refuse ? stderr : stdout;
    QString text = command.message;
    if (!text.endsWith(u'\n'))
        text += u'\n';
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
    return command.exitCode;
}

QString helpText()
{
    QString text = u"Usage: "_s + kCommand +
                   u" [OPTION]... [FILE]\n"
                   u"Quillmere, a personal information manager: a note and a category for any "
                   u"day,\nand an appointment book, kept in one database file.\n\n"
                   u"With FILE, opens that Quillmere database (.mdb) straight in the calendar "
                   u"window;\nwithout it, starts on the About window.\n\nOptions:\n"_s;
    QList<QPair<QString, QString>> rows;
    qsizetype width = 0;
    for (const CommandLineOption& option : programOptions()) {
        QString left = dashedNames(option).join(u", "_s);
        if (!option.valueName.isEmpty())
            left += u' ' + option.valueName;
        width = std::max(width, left.size());
        rows.append({left, option.description});
    }
    for (const auto& [left, description] : rows)
        text += u"  "_s + left.leftJustified(width) + u"  "_s + description + u'\n';
    text += u"\nExit status: 0 when all went well, 2 when the command line is wrong.\n"_s;
    return text;
}

} // namespace qm::app
