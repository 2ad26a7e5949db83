#include "app/Windows.h"
#include "common/Forms.h"
#include "dbwindow/Pictures.h"

#include <QApplication>
#include <QSessionManager>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Quillmere"_s);
    QApplication::setApplicationVersion(u"2.0"_s);
    QApplication::setWindowIcon(qm::dbwindow::programIcon());
    // The program ends when its last window is unloaded, or at "&Exit Quillmere".
    QApplication::setQuitOnLastWindowClosed(false);
    qm::app::registerWindows();
    // The desktop session ending must not take what the user typed with it.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [](QSessionManager&) { qm::Forms::storePending(); });
    qm::Forms::Show(u"AuthorFrm"_s);
    return QApplication::exec();
}
