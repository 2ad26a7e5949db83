// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Windows.h"

#include "app/AuthorFrm.h"
#include "app/Splash.h"
#include "calendar/frmCalendar.h"
#include "common/CurrentDatabase.h"
#include "common/Forms.h"
#include "common/RecentDatabases.h"
#include "common/UserOptions.h"
#include "dbwindow/OpenCommand.h"
#include "dbwindow/frmMain.h"
#include "help/frmHelp.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>

using namespace Qt::StringLiterals;

namespace qm::app
{

void registerWindows()
{
    Forms::registerForm(u"AuthorFrm"_s, [] { return new AuthorFrm; });
    Forms::registerForm(u"frmMain"_s, [] { return new dbwindow::frmMain; });
    Forms::registerForm(u"Splash"_s, [] { return new Splash; });
    Forms::registerForm(u"frmCalendar"_s, [] { return new calendar::frmCalendar; });
    Forms::registerForm(u"frmHelp"_s, [] { return new help::frmHelp; });
}

void showFirstWindow(const QString& databaseFile)
{
    if (databaseFile.isEmpty() && UserOptions::openLastDiaryAtStart() &&
        !RecentDatabases::list().isEmpty()) {
        // As if the user chose the database first among the recent ones in the database window:
        // that window shows only when the file is gone (to say so) or cannot be opened.
        const QString last = RecentDatabases::list().constFirst();
        auto* window = static_cast<dbwindow::frmMain*>(Forms::Load(u"frmMain"_s));
        if (!QFileInfo(last).isFile())
            Forms::Show(u"frmMain"_s);
        dbwindow::runOpenRecentCommand(*window, last);
        return;
    }
    if (databaseFile.isEmpty()) {
        Forms::Show(u"AuthorFrm"_s);
        return;
    }
    // The way the Open command goes: the file becomes the current database and the loading
    // window brings up the calendar window, or the database window if the file cannot be used.
    CurrentDatabase() = databaseFile;
    Forms::Show(u"Splash"_s);
}

QMetaObject::Connection storeTypedTextWhenTheSessionEnds(QGuiApplication& app)
{
    return QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                            [](QSessionManager&) { Forms::storePending(); });
}

} // namespace qm::app
