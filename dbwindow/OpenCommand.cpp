#include "dbwindow/OpenCommand.h"

#include "common/CurrentDatabase.h"
#include "common/Forms.h"
#include "common/Platform.h"
#include "dbwindow/FileFailure.h"
#include "dbwindow/frmMain.h"

using namespace Qt::StringLiterals;

namespace qm::dbwindow
{

void runOpenCommand(frmMain& window)
{
    try {
        FileDialogRequest& dialog = window.CMDialog1;
        dialog.fileName.clear();
        dialog.filter = QString::fromUtf16(kOpenFilter.data(), kOpenFilter.size());
        // The second pair: database files.
        dialog.filterIndex = 2;
        dialog.flags = kFileMustExist | kPathMustExist;
        CurrentDatabase() = platform().showOpenDialog(dialog);
        if (CurrentDatabase().isEmpty())
            return;
        // The picked file is not examined here: the calendar window finds out whether it is a
        // database when it loads.
        Forms::Show(u"Splash"_s);
        // The window is destroyed only once this handler has returned.
        Forms::Unload(&window);
    } catch (...) {
        const FailureReport failure = describeFailure(std::current_exception());
        platform().MsgBox(u"The error: "_s + failure.text + u" has occurred"_s, kMbOkStop,
                          u"Error Condition Detected"_s);
    }
    platform().DoEvents();
}

} // namespace qm::dbwindow
