// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::dbwindow
{

class frmMain;

// The Open dialog's filter, in English ("All Files (*.*) | *.* | Database Files *.mdb | *.mdb");
// the dialog shows it in the user's language.
inline constexpr const char* kOpenFilter = QT_TRANSLATE_NOOP(
    "qm::dbwindow::frmMain", "All Files (*.*) | *.* | Database Files *.mdb | *.mdb");

// The "&Open Database" item: the user picks an existing file, which becomes CurrentDatabase; the
// loading window is shown and the database window unloaded. A failure is reported as
// "The error: <text> has occurred" and the command goes on with its yield. The dialog starts in
// the folder of the database opened last.
void runOpenCommand(frmMain& window);

// A database of the "Recent" menu, opened as the Open command opens a picked file. A file that is
// gone is never opened (nor made anew): the user is told and may take it off the list.
void runOpenRecentCommand(frmMain& window, const QString& path);

} // namespace qm::dbwindow
