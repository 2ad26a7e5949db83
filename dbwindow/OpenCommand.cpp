// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbwindow/OpenCommand.h"

#include "common/CurrentDatabase.h"
#include "common/Forms.h"
#include "common/Platform.h"
#include "common/RecentDatabases.h"
#include "dbwindow/FileFailure.h"
#include "dbwindow/frmMain.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qm::dbwindow
{

namespace
{

// The file is known and in CurrentDatabase: on to the loading window.
void showLoadingWindow(frmMain& window)
{
    // The file is not examined here: the calendar window finds out whether it is a database
    // when it loads.
    Forms::Show(u"Splash"_s);
    // The window is destroyed only once this handler has returned.
    Forms::Unload(&window);
}

void reportOpenFailure()
{
    const FailureReport failure = describeFailure(std::current_exception());
    platform().MsgBox(frmMain::tr("The error: %1 has occurred").arg(failure.text), kMbOkStop,
                      frmMain::tr("Error Condition Detected"));
}

} // namespace

void runOpenCommand(frmMain& window)
{
    try {
        FileDialogRequest& dialog = window.CMDialog1;
        dialog.fileName.clear();
        dialog.folder = RecentDatabases::lastFolder();
        dialog.filter = frmMain::tr(kOpenFilter);
        // The second pair: database files.
        dialog.filterIndex = 2;
        dialog.flags = kFileMustExist | kPathMustExist;
        CurrentDatabase() = platform().showOpenDialog(dialog);
        if (CurrentDatabase().isEmpty())
            return;
        showLoadingWindow(window);
    } catch (...) {
        reportOpenFailure();
    }
    platform().DoEvents();
}

void runOpenRecentCommand(frmMain& window, const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        // A file that is gone is not handed on: the calendar window could only fail on it. The
        // user is told instead and may take it off the list.
        const int answer =
            platform().MsgBox(frmMain::tr("The database %1 cannot be found: it was moved, renamed "
                                          "or deleted.\n\nRemove it from the list of recent "
                                          "databases?")
                                  .arg(QDir::toNativeSeparators(path)),
                              kMbYesNoStop, frmMain::tr("Database Not Found"));
        if (answer == kAnswerYes) {
            RecentDatabases::remove(path);
            window.refreshRecentMenu();
        }
        return;
    }
    try {
        CurrentDatabase() = path;
        showLoadingWindow(window);
    } catch (...) {
        reportOpenFailure();
    }
    platform().DoEvents();
}

} // namespace qm::dbwindow
