#include "app/CommandLineOption.h"

using namespace Qt::StringLiterals;

namespace qm::app
{

QStringList dashedNames(const CommandLineOption& option)
{
    QStringList names;
    for (const QString& name : option.names)
        names.append((name.size() == 1 ? u"-"_s : u"--"_s) + name);
    return names;
}

const QList<CommandLineOption>& programOptions()
{
    static const QList<CommandLineOption> options{
        {{u"h"_s, u"help"_s}, {}, u"Show the command-line help and exit."_s},
        {{u"v"_s, u"version"_s}, {}, u"Show the program's name and version and exit."_s},
        {{u"export-ics"_s},
         {},
         u"Write the appointments, notes and categories of the database DB.mdb to the iCalendar "
         u"file OUT.ics, without a window, and say what was written."_s,
         u"DB.mdb OUT.ics"_s,
         u"[--from YYYY-MM-DD --to YYYY-MM-DD]"_s},
        {{u"from"_s},
         u"YYYY-MM-DD"_s,
         u"With --export-ics and --to: export the days from this one on, 1990-01-01 at the "
         u"earliest."_s},
        {{u"to"_s},
         u"YYYY-MM-DD"_s,
         u"With --export-ics and --from: export the days up to this one, 2100-12-31 at the "
         u"latest."_s},
        {{u"import-ics"_s},
         {},
         u"Add the events, journal entries and categories of the iCalendar file IN.ics to the "
         u"database DB.mdb, without a window, and say what was imported and what was left out. "
         u"Nothing is imported twice."_s,
         u"DB.mdb IN.ics"_s},
        {{u"export-pdf"_s},
         {},
         u"Write the pages of a month, a year or a day of the database DB.mdb to the PDF file "
         u"OUT.pdf, as the calendar window prints them, without a window."_s,
         u"DB.mdb OUT.pdf"_s,
         u"--month YYYY-MM | --year YYYY | --day YYYY-MM-DD"_s},
        {{u"month"_s},
         u"YYYY-MM"_s,
         u"With --export-pdf: the month to write, its days coloured by category with their notes' "
         u"first lines and appointment counts."_s},
        {{u"year"_s},
         u"YYYY"_s,
         u"With --export-pdf: the year to write, its days coloured by category, with a legend and "
         u"the counts of each category."_s},
        {{u"day"_s},
         u"YYYY-MM-DD"_s,
         u"With --export-pdf: the day to write, its note and its appointments."_s},
    };
    return options;
}

const CommandLineOption* programOption(const QString& longName)
{
    for (const CommandLineOption& option : programOptions())
        if (option.names.constLast() == longName)
            return &option;
    return nullptr;
}

QString taskUsage(const CommandLineOption& option)
{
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
        QList<CommandLineOption> list;
        for (const char* name :
             {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
              "qwindowicon", "qwindowtitle", "session", "display", "geometry", "style",
              "stylesheet", "qmljsdebugger", "dialogs", "fontengine"})
            list.append({{QString::fromLatin1(name)}, u"value"_s, {}});
        for (const char* name : {"reverse", "widgetcount"})
            list.append({{QString::fromLatin1(name)}, {}, {}});
        return list;
    }();
    return options;
}

} // namespace qm::app
