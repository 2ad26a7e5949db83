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
    };
    return options;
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
