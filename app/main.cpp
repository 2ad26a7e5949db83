#include "app/CommandLine.h"
#include "app/ProgramInfo.h"
#include "app/WindowlessTask.h"
#include "app/Windows.h"
#include "common/Forms.h"
#include "dbwindow/Pictures.h"

#include <QApplication>
#include <QSessionManager>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    // Read before the application object exists, which needs a display.
    const qm::app::CommandLine command =
        qm::app::parseCommandLine(qm::app::argumentList(argc, argv));
    if (command.action == qm::app::CommandLine::Action::RunTask) {
        // A task never needs a display: one that paints (a PDF) draws on the offscreen platform,
        // the others need Qt's core only.
        if (qm::app::taskPaints(command)) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            qm::app::keepToolkitQuiet();
            QGuiApplication app(argc, argv);
            return qm::app::runWindowlessTask(command);
        }
        QCoreApplication app(argc, argv);
        return qm::app::runWindowlessTask(command);
    }
    if (command.action != qm::app::CommandLine::Action::StartWindows)
        return qm::app::answerOnTerminal(command);

    QApplication app(argc, argv);
    // The names under which the user's settings (the recent databases) are kept.
    QApplication::setOrganizationName(u"Quillmere"_s);
    QApplication::setApplicationName(u"Quillmere"_s);
    QApplication::setApplicationVersion(qm::app::versionNumber());
    QGuiApplication::setDesktopFileName(qm::app::desktopId());
    QApplication::setWindowIcon(qm::dbwindow::programIcon());
    // The program ends when its last window is unloaded, or at "&Exit Quillmere".
    QApplication::setQuitOnLastWindowClosed(false);
    qm::app::registerWindows();
    // The desktop session ending must not take what the user typed with it.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [](QSessionManager&) { qm::Forms::storePending(); });
    qm::app::showFirstWindow(command.file);
    return QApplication::exec();
}
