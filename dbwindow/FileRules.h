// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The database window's rules for the name and the folder of a new database file, the test
// whether a file is already there, and the messages that answer a bad name.
namespace qm::dbwindow
{

// Codes passed to ShowFileError. Only 0 to 4 carry a message; the others give the beep and the
// arrow pointer alone.
inline constexpr int kCouldNotCreate = 0;
inline constexpr int kNameTooLong = 1;
inline constexpr int kNameHasExtension = 2;
inline constexpr int kIllegalCharacter = 3;
inline constexpr int kFileExists = 4;
inline constexpr int kRejectedName = 42; // the Create command, after a rejected name
inline constexpr int kEmptyFolder = 48;  // an empty folder field

// True when the name is a valid database name: 1 to 8 characters, a letter or "_" first, then
// letters, digits or "_". A rejected non-empty name has already been answered through
// ShowFileError (codes 1, 2 or 3); an empty name is rejected silently.
bool CheckDatabaseName(const QString& name);

// Beeps, shows the message of the code when it has one, and sets the screen's pointer to the
// arrow.
void ShowFileError(int code);

// True when a file at the path can be opened for reading. A folder, a missing file, a file that
// may not be read and anything that is not a plain file (a pipe, a socket, a device) count as not
// existing. No file is left open.
bool DatabaseFileExists(const QString& path);

// The folder's closing separator: "\" on Windows, "/" elsewhere.
QChar folderSeparator();
// The full path of the database file: the folder, a separator unless the folder already ends in
// one, the name and ".mdb".
QString composeFullPath(const QString& folder, const QString& name);

} // namespace qm::dbwindow
