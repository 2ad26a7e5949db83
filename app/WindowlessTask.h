#pragma once

namespace qm::app
{

struct CommandLine;

// Does a task of the command line (CommandLine::Action::RunTask) without a window: exports the
// diary to an iCalendar file, or imports one into it. What was done goes to standard output, a
// failure to standard error. Returns the exit code: 0 when done, 1 when not.
int runWindowlessTask(const CommandLine& command);

} // namespace qm::app
