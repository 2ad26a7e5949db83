#pragma once

#include <QString>
#include <string_view>

namespace qm::dbwindow
{

class frmMain;

inline constexpr std::u16string_view kOpenFilter =
    u"All Files (*.*) | *.* | Database Files *.mdb | *.mdb";

// The "&Open Database" item: the user picks an existing file, which becomes CurrentDatabase; the
// loading window is shown and the database window unloaded. A failure is reported as
// "The error: <text> has occurred" and the command goes on with its yield. The dialog starts in
// the folder of the database opened last.
void runOpenCommand(frmMain& window);

// A database of the "Recent" menu, opened as the Open command opens a picked file. A file that is
// gone is never opened (nor made anew): the user is told and may take it off the list.
void runOpenRecentCommand(frmMain& window, const QString& path);

} // namespace qm::dbwindow
