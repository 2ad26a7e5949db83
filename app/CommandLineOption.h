// SPDX-License-Identifier: GPL-3.0-or-later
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
    // For an option that is a task of its own, done without a window: the files it takes, in
    // order ("DB.mdb OUT.ics"), and the options that may go with it as its usage line shows them
    // ("[--from YYYY-MM-DD --to YYYY-MM-DD]"). Empty for every other option.
    QString operands = {};
    QString usageOptions = {};
};

// The names as they are typed: "-h", "--help".
QStringList dashedNames(const CommandLineOption& option);

// The program's own options, in the order they are listed.
const QList<CommandLineOption>& programOptions();

// The option of that long name; nullptr when there is none.
const CommandLineOption* programOption(const QString& longName);

// How a task option is typed: "--export-ics DB.mdb OUT.ics [--from YYYY-MM-DD --to YYYY-MM-DD]".
QString taskUsage(const CommandLineOption& option);

// The window-system options every Qt program takes (-style, -platform, -session, ...). They are
// accepted so that desktop sessions and users who pass them are not refused, and left to Qt; no
// help lists them.
const QList<CommandLineOption>& toolkitOptions();

} // namespace qm::app
