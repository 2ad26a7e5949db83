// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdio>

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
        // Do the task without a window (runWindowlessTask) and end.
        RunTask,
    };
    // The tasks done without a window.
    enum class Task {
        None,
        ExportIcs, // --export-ics DB.mdb OUT.ics [--from YYYY-MM-DD --to YYYY-MM-DD]
        ImportIcs, // --import-ics DB.mdb IN.ics
        ExportPdf, // --export-pdf DB.mdb OUT.pdf --month YYYY-MM | --year YYYY | --day YYYY-MM-DD
        Sync,      // --sync DB.mdb [--server URL --user NAME] [--calendar NAME]
        Reminders, // --reminders DB.mdb: no window, a tray icon, until the user quits
    };

    static constexpr int kExitSuccess = 0;
    // A task that could not be done.
    static constexpr int kExitFailure = 1;
    static constexpr int kExitUsage = 2;

    Action action = Action::StartWindows;
    // The database to open or to work on, as an absolute path; empty to start on the About window.
    QString file;
    QString message;
    int exitCode = kExitSuccess;
    Task task = Task::None;
    // The other file of a task, as an absolute path: the calendar to write (export) or to read
    // (import), or the PDF to write.
    QString taskFile = {};
    // The days an export is limited to, both included; invalid for the whole diary.
    QDate from = {};
    QDate to = {};
    // What a PDF export prints, as typed: the option's long name ("month", "year" or "day") and
    // its value, read by the printing's own reader when the task runs.
    QString pagesOption = {};
    QString pagesValue = {};
    // The sync account a --sync sets or changes, as typed; empty where not given.
    QString syncServer = {};
    QString syncUser = {};
    QString syncCalendar = {};
};

// Reads the arguments (the first is the program itself) without touching any window. Options are
// those of programOptions() and toolkitOptions(); at most one file, which must be a readable
// regular file. A task takes its own files instead, and at most one task is given.
CommandLine parseCommandLine(const QStringList& arguments);

// The arguments of main as Qt reads file names.
QStringList argumentList(int argc, char** argv);

// Prints the text on the terminal's stream in the system's encoding, with a closing line end.
void printOnTerminal(std::FILE* stream, const QString& text);

// Prints an Answer or a Refuse where it belongs and returns its exit code.
int answerOnTerminal(const CommandLine& command);

// The --help text.
QString helpText();

// Why no window can be opened, for the terminal ("quillmere: no display …"): nothing names a
// display to open it on (QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY and WAYLAND_SOCKET all unset),
// as when the program is started from a plain console. Empty when a display may be there.
QString missingDisplay();

} // namespace qm::app
