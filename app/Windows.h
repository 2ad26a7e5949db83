#pragma once

namespace qm::app
{

// Makes the program's four windows known to Forms by their names: "AuthorFrm", "frmMain",
// "Splash" and "frmCalendar".
void registerWindows();

} // namespace qm::app
