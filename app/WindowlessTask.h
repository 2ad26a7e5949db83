// SPDX-License-Identifier: GPL-3.0-or-later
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

// Keeps the toolkit's own notes (its debug, info and warning messages, such as a runtime folder
// it had to choose itself) off standard error, which is the task's alone: a script reads there
// only what went wrong with the task. Critical and fatal messages still go out.
void keepToolkitQuiet();

} // namespace qm::app
