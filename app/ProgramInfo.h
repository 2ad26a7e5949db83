#pragma once

#include <QString>

// What the build knows about the program as a whole, shared by the command line, main and the
// installed desktop files.
namespace qm::app
{

// "2.0".
QString versionNumber();
// "Quillmere 2.0", as --version prints it.
QString programVersion();
// The name of the installed desktop entry without ".desktop", by which the desktop finds the
// program's icon and entry for its windows.
QString desktopId();

} // namespace qm::app
