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
// "The error: <text> has occurred" and the command goes on with its yield.
void runOpenCommand(frmMain& window);

} // namespace qm::dbwindow
