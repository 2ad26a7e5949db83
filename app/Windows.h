// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <QString>

class QGuiApplication;

namespace qm::app
{

// Makes the program's windows known to Forms by their names: "AuthorFrm", "frmMain", "Splash",
// "frmCalendar" and the help window "frmHelp".
void registerWindows();

// The program's first window: the About window, or, given a database file, the loading window
// that opens it straight in the calendar window. With the option to open the last database at
// start (UserOptions), a start without a file opens the most recent database as its item in the
// database window would: straight in the calendar window, or, when it is gone or cannot be
// opened, the database window with the message that says so.
void showFirstWindow(const QString& databaseFile);

// When the desktop session ends, whatever the user typed and has not stored yet (a note, an
// appointment being typed) is stored before the program is told to go.
QMetaObject::Connection storeTypedTextWhenTheSessionEnds(QGuiApplication& app);

} // namespace qm::app
