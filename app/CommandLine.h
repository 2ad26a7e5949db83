#pragma once

#include <QString>
#include <QStringList>

namespace qm::app
{

// What the program was asked to do on its command line, decided before any window or display is
// needed.
struct CommandLine {
    enum class Action {
        // Start the windows: the About window, or with a file the loading window on that file.
        StartWindows,
        // Print the message on standard output and end with the exit code (--help, --version).
        Answer,
        // Print the message on standard error and end with the exit code (a wrong command line).
        Refuse,
    };

    static constexpr int kExitSuccess = 0;
    static constexpr int kExitUsage = 2;

    Action action = Action::StartWindows;
    // The database to open, as an absolute path; empty to start on the About window.
    QString file;
    QString message;
    int exitCode = kExitSuccess;
};

// Reads the arguments (the first is the program itself) without touching any window. Options are
// those of programOptions() and toolkitOptions(); at most one file, which must be a readable
// regular file.
CommandLine parseCommandLine(const QStringList& arguments);

// The arguments of main as Qt reads file names.
QStringList argumentList(int argc, char** argv);

// Prints an Answer or a Refuse where it belongs and returns its exit code.
int answerOnTerminal(const CommandLine& command);

// The --help text.
QString helpText();

} // namespace qm::app
