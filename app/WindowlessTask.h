#pragma once

namespace qm::app
{

struct CommandLine;

// Does a task of the command line (CommandLine::Action::RunTask) without a window: exports the
// diary to an iCalendar file, imports one into it, or writes a month, a year or a day as a PDF.
// What was done goes to standard output, a failure to standard error. Returns the exit code: 0
// when done, 1 when not, 2 for pages asked in a wrong form.
int runWindowlessTask(const CommandLine& command);

// Whether the task paints (a PDF): it then needs a QGuiApplication, which runs on the offscreen
// platform unless QT_QPA_PLATFORM names another, so that no display is needed.
bool taskPaints(const CommandLine& command);

} // namespace qm::app
