#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::app
{

// One option of the program's command line. The same table feeds the parser, the --help text and
// the manual page, so the three never differ.
struct CommandLineOption {
    // Short and long names without dashes, e.g. {"h", "help"}.
    QStringList names;
    // The value the option takes ("YYYY-MM-DD"); empty for a switch.
    QString valueName;
    // One or two sentences, as --help and the manual page show them.
    QString description;
};

// The names as they are typed: "-h", "--help".
QStringList dashedNames(const CommandLineOption& option);

// The program's own options, in the order they are listed.
const QList<CommandLineOption>& programOptions();

// The window-system options every Qt program takes (-style, -platform, -session, ...). They are
// accepted so that desktop sessions and users who pass them are not refused, and left to Qt; no
// help lists them.
const QList<CommandLineOption>& toolkitOptions();

} // namespace qm::app
