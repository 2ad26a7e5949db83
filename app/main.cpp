// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BackgroundReminders.h"
#include "app/CommandLine.h"
#include "app/ProgramInfo.h"
#include "app/WindowlessTask.h"
#include "app/Windows.h"
#include "dbwindow/Pictures.h"
#include "instance/DiaryChannel.h"
#include "translations/Translations.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    // The names under which the user's settings (the recent databases, the servers trusted for
    // sync) are kept, the same for the windows and the windowless tasks.
    QCoreApplication::setOrganizationName(u"Quillmere"_s);
    QCoreApplication::setApplicationName(u"Quillmere"_s);
    // Read before the application object exists, which needs a display.
    const QStringList arguments = qm::app::argumentList(argc, argv);
    qm::app::CommandLine command = qm::app::parseCommandLine(arguments);
    if (command.action == qm::app::CommandLine::Action::RunTask &&
        command.task == qm::app::CommandLine::Task::Reminders) {
        // The reminders in the background: a tray icon, and windows where no notification
        // service answers.
        if (const QString problem = qm::app::missingDisplay(); !problem.isEmpty()) {
            qm::app::printOnTerminal(stderr, problem);
            return qm::app::CommandLine::kExitFailure;
        }
        QApplication app(argc, argv);
        qm::translations::installTranslations(QLocale(), qm::translations::translationFolders());
        QGuiApplication::setDesktopFileName(qm::app::desktopId());
        QApplication::setWindowIcon(qm::dbwindow::programIcon());
        QApplication::setQuitOnLastWindowClosed(false);
        return qm::app::runBackgroundReminders(command.file);
    }
    if (command.action == qm::app::CommandLine::Action::RunTask && qm::app::taskPaints(command)) {
        // A task that paints (a PDF) draws on the offscreen platform; it never needs a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qm::app::keepToolkitQuiet();
        QGuiApplication app(argc, argv);
        qm::translations::installTranslations(QLocale(), qm::translations::translationFolders());
        return qm::app::runWindowlessTask(command);
    }
    if (command.action != qm::app::CommandLine::Action::StartWindows) {
        // The other tasks and an answer on the terminal need Qt's core only; read again once the
        // user's language is loaded, so the answer is given in it.
        QCoreApplication app(argc, argv);
        qm::translations::installTranslations(QLocale(), qm::translations::translationFolders());
        command = qm::app::parseCommandLine(arguments);
        if (command.action == qm::app::CommandLine::Action::RunTask)
            return qm::app::runWindowlessTask(command);
        return qm::app::answerOnTerminal(command);
    }

    // Without a display the toolkit would end the program with its own list of platforms.
    if (const QString problem = qm::app::missingDisplay(); !problem.isEmpty()) {
        qm::app::printOnTerminal(stderr, problem);
        return qm::app::CommandLine::kExitFailure;
    }
    QApplication app(argc, argv);
    qm::translations::installTranslations(QLocale(), qm::translations::translationFolders());
    QApplication::setApplicationVersion(qm::app::versionNumber());
    QGuiApplication::setDesktopFileName(qm::app::desktopId());
    QApplication::setWindowIcon(qm::dbwindow::programIcon());
    // The program ends when its last window is unloaded, or at "&Exit Quillmere".
    QApplication::setQuitOnLastWindowClosed(false);
    // A diary this user has open already comes forward in the copy that has it, before this copy
    // takes its lock or asks anything.
    if (!command.file.isEmpty() && qm::instance::DiaryChannel::askToComeForward(command.file))
        return qm::app::CommandLine::kExitSuccess;
    qm::app::registerWindows();
    // The desktop session ending must not take what the user typed with it.
    qm::app::storeTypedTextWhenTheSessionEnds(app);
    qm::app::showFirstWindow(command.file);
    return QApplication::exec();
}
