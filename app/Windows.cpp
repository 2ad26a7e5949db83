#include "app/Windows.h"

#include "app/AuthorFrm.h"
#include "app/Splash.h"
#include "calendar/frmCalendar.h"
#include "common/Forms.h"
#include "dbwindow/frmMain.h"

using namespace Qt::StringLiterals;

namespace qm::app
{

void registerWindows()
{
    Forms::registerForm(u"AuthorFrm"_s, [] { return new AuthorFrm; });
    Forms::registerForm(u"frmMain"_s, [] { return new dbwindow::frmMain; });
    Forms::registerForm(u"Splash"_s, [] { return new Splash; });
    Forms::registerForm(u"frmCalendar"_s, [] { return new calendar::frmCalendar; });
}

} // namespace qm::app
