// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the build knows about the program as a whole, shared by the command line, main and the
// installed desktop files.
namespace qm::app
{

// "2.1".
QString versionNumber();
// "Quillmere 2.1", the first line --version prints.
QString programVersion();
// Who holds the copyright and under which licence the program may be passed on, as --version
// prints it below the version.
QString licenceNotice();
// The name of the installed desktop entry without ".desktop", by which the desktop finds the
// program's icon and entry for its windows.
QString desktopId();

} // namespace qm::app
