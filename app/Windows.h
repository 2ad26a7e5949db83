#pragma once

#include <QString>

namespace qm::app
{

// Makes the program's windows known to Forms by their names: "AuthorFrm", "frmMain", "Splash",
// "frmCalendar" and the help window "frmHelp".
void registerWindows();

// The program's first window: the About window, or, given a database file, the loading window
// that opens it straight in the calendar window.
void showFirstWindow(const QString& databaseFile);

} // namespace qm::app
