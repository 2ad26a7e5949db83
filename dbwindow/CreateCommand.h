// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string_view>

namespace qm::dbwindow
{

class frmMain;

// How a new database file is made.
inline constexpr std::u16string_view kCreateLocale = u";LANGID=0x0809;CP=1252;COUNTRY=0";
inline constexpr int kCreateOptions = 1;

// The "C&reate Database" button: checks the name and the folder again, offers to delete a file
// that is already at the full path, or makes a new database file there with the tables Appoint
// and Master and leaves it closed. The full path becomes CurrentDatabase. A failure is reported
// as "Unexpected error: <text>Error #: <number>", the half-made file is removed, and the window
// stays.
void runCreateCommand(frmMain& window);

// Makes the database file with its two tables and closes it; false when the engine gave no
// database. Throws the engine's failures.
bool createDatabaseFile(const QString& path);

} // namespace qm::dbwindow
