// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLineOption.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace qm::app
{

namespace
{

// An option's description, kept in English: --help translates it when it shows it, the manual
// page shows it as it is.
QString described(const char* text)
{
    // QT_TRANSLATE_NOOP only marks the text for the translation tools and passes the pointer
    // through, so the English is what is stored. Reading it as UTF-8 keeps any non-ASCII
    // characters.
    return QString::fromUtf8(text);
}

} // namespace

// One-letter names get one dash and longer names get two. For example, {"h", "help"} gives "-h"
// and "--help".
QStringList dashedNames(const CommandLineOption& option)
{
    QStringList names;
    // The names keep their order, so constLast() is the long name wherever a short one comes
    // first.
    for (const QString& name : option.names)
        names.append((name.size() == 1 ? u"-"_s : u"--"_s) + name);
    return names;
}

const QList<CommandLineOption>& programOptions()
{
    // Each entry is names, value name, description, and, for a task, its operands and usage
    // options. An entry with operands is a task. This order sets the order of the help table, of
    // the usage lines, and of the tasks named when two are given.
    static const QList<CommandLineOption> options{
        {{u"h"_s, u"help"_s},
         {},
         described(QT_TRANSLATE_NOOP("CommandLine", "Show the command-line help and exit."))},
        {{u"v"_s, u"version"_s},
         {},
         described(
             QT_TRANSLATE_NOOP("CommandLine", "Show the program's name and version and exit."))},
        {{u"export-ics"_s},
         {},
         described(QT_TRANSLATE_NOOP(
             "CommandLine",
             "Write the appointments, notes and categories of the database DB.mdb to the iCalendar "
             "file OUT.ics, without a window, and say what was written.")),
         u"DB.mdb OUT.ics"_s,
         u"[--from YYYY-MM-DD --to YYYY-MM-DD]"_s},
        {{u"from"_s},
         u"YYYY-MM-DD"_s,
         described(QT_TRANSLATE_NOOP(
             "CommandLine",
             "With --export-ics and --to: export the days from this one on, 1990-01-01 at the "
             "earliest."))},
        {{u"to"_s},
         u"YYYY-MM-DD"_s,
         described(QT_TRANSLATE_NOOP(
             "CommandLine",
             "With --export-ics and --from: export the days up to this one, 2100-12-31 at the "
             "latest."))},
        {{u"import-ics"_s},
         {},
         described(QT_TRANSLATE_NOOP(
             "CommandLine",
             "Add the events, journal entries and categories of the iCalendar file IN.ics to the "
             "database DB.mdb, without a window, and say what was imported and what was left out. "
             "Nothing is imported twice.")),
         u"DB.mdb IN.ics"_s},
        {{u"export-pdf"_s},
         {},
         described(QT_TRANSLATE_NOOP(
             "CommandLine",
             "Write the pages of a month, a year or a day of the database DB.mdb to the PDF file "
             "OUT.pdf, as the calendar window prints them, without a window.")),
         u"DB.mdb OUT.pdf"_s,
         u"--month YYYY-MM | --year YYYY | --day YYYY-MM-DD"_s},
        {{u"month"_s},
         u"YYYY-MM"_s,
         described(QT_TRANSLATE_NOOP(
             "CommandLine",
             "With --export-pdf: the month to write, its days coloured by category with their "
             "notes' first lines and appointment counts."))},
        {{u"year"_s},
         u"YYYY"_s,
         described(QT_TRANSLATE_NOOP(
             "CommandLine",
             "With --export-pdf: the year to write, its days coloured by category, with a legend "
             "and the counts of each category."))},
        {{u"day"_s},
         u"YYYY-MM-DD"_s,
         described(QT_TRANSLATE_NOOP(
             "CommandLine",
             "With --export-pdf: the day to write, its note and its appointments."))},
        {{u"sync"_s},
         {},
         described(QT_TRANSLATE_NOOP(
             "CommandLine",
             "Bring the database DB.mdb and its calendar on a CalDAV server in step, both ways, "
             "without a window, and say what was sent, received and merged. The password comes "
             "from the environment variable QUILLMERE_SYNC_PASSWORD, else the desktop's keychain, "
             "else it is asked for on the terminal.")),
         u"DB.mdb"_s,
         u"[--server URL --user NAME] [--calendar NAME]"_s},
        {{u"server"_s},
         u"URL"_s,
         described(QT_TRANSLATE_NOOP(
             "CommandLine",
             "With --sync and --user: the server's address (its root or a calendar's own), kept "
             "in the database as its sync account."))},
        {{u"user"_s},
         u"NAME"_s,
         described(QT_TRANSLATE_NOOP("CommandLine",
                                     "With --sync and --server: the user name on the server."))},
        {{u"calendar"_s},
         u"NAME"_s,
         described(QT_TRANSLATE_NOOP(
             "CommandLine",
             "With --sync: the calendar to keep in step, by its name on the server (made when the "
             "server has none of that name); \"Quillmere\" when not given."))},
        {{u"reminders"_s},
         {},
         described(QT_TRANSLATE_NOOP(
             "CommandLine",
             "Remind of the appointments of the database DB.mdb without its window, with an icon "
             "in the tray, until Quit is chosen there. A click on the icon opens the database.")),
         u"DB.mdb"_s},
    };
    // The table is built once, on the first call, and lives until the program ends, so references
    // and pointers into it stay valid.
    return options;
}

// Options are matched only by their last name, which is the long name. "h" therefore finds
// nothing, and an unknown name gives nullptr.
const CommandLineOption* programOption(const QString& longName)
{
    for (const CommandLineOption& option : programOptions())
        if (option.names.constLast() == longName)
            return &option;
    return nullptr;
}

QString taskUsage(const CommandLineOption& option)
{
    // For example, sync gives "--sync DB.mdb [--server URL --user NAME] [--calendar NAME]", and
    // reminders, which has no usage options, gives "--reminders DB.mdb".
    QString usage = dashedNames(option).constLast() + u' ' + option.operands;
    if (!option.usageOptions.isEmpty())
        usage += u' ' + option.usageOptions;
    return usage;
}

const QList<CommandLineOption>& toolkitOptions()
{
    // As QGuiApplication and QApplication read them; those with a value take it as the next
    // argument or after "=".
    static const QList<CommandLineOption> options = [] {
        // The lambda runs once, when the static is first initialised.
        QList<CommandLineOption> list;
        // Giving these a value name makes the parser take the next argument as their value. For
        // example, in "-style Fusion", "Fusion" is not counted as the database file.
        for (const char* name :
             {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
              "qwindowicon", "qwindowtitle", "session", "display", "geometry", "style",
              "stylesheet", "qmljsdebugger", "dialogs", "fontengine"})
            list.append({{QString::fromLatin1(name)}, u"value"_s, {}});
        // These two are flags that take no value, so the argument after them is left alone.
        for (const char* name : {"reverse", "widgetcount"})
            list.append({{QString::fromLatin1(name)}, {}, {}});
        return list;
    }();
    return options;
}

} // namespace qm::app
