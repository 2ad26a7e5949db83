// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowlessTask.h"

#include "app/CommandLine.h"
#include "exchange/CalendarExport.h"
#include "exchange/CalendarImport.h"
#include "printing/PageRequest.h"
#include "printing/PdfExport.h"
#include "store/DatabaseLock.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <optional>

using namespace Qt::StringLiterals;

namespace qm::app
{

namespace
{

int done(const QString& report)
{
    printOnTerminal(stdout, report);
    return CommandLine::kExitSuccess;
}

int failed(const QString& problem)
{
    printOnTerminal(stderr, u"quillmere: "_s + problem);
    return CommandLine::kExitFailure;
}

int refused(const QString& problem)
{
    printOnTerminal(stderr, u"quillmere: "_s + problem +
                                u"\nTry 'quillmere --help' for more information."_s);
    return CommandLine::kExitUsage;
}

} // namespace

void keepToolkitQuiet()
{
    static QtMessageHandler standard = nullptr;
    standard = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (type != QtCriticalMsg && type != QtFatalMsg)
                return;
            if (standard)
                standard(type, context, message);
            else
                printOnTerminal(stderr, message);
        });
}

bool taskPaints(const CommandLine& command)
{
    return command.task == CommandLine::Task::ExportPdf;
}

int runWindowlessTask(const CommandLine& command)
{
    switch (command.task) {
    case CommandLine::Task::ExportIcs: {
        std::optional<exchange::DayRange> range;
        if (command.from.isValid())
            range = exchange::DayRange{command.from, command.to};
        const exchange::ExportResult result =
            exchange::exportCalendar(command.file, command.taskFile, range);
        return result.ok ? done(result.message) : failed(result.message);
    }
    case CommandLine::Task::ImportIcs: {
        // A task that writes meets the lock of a copy that has the file open as that copy's
        // window would, by any of the file's names; it holds the lock while it writes.
        store::DatabaseLock lock(command.file);
        const store::DatabaseLock::Outcome outcome = lock.tryLock();
        if (outcome == store::DatabaseLock::Outcome::HeldByOther ||
            outcome == store::DatabaseLock::Outcome::LeftBehind)
            return failed(lock.refusalText());
        const exchange::ImportSummary summary =
            exchange::importCalendar(command.file, command.taskFile);
        return summary.ok ? done(summary.text()) : failed(summary.text());
    }
    case CommandLine::Task::ExportPdf: {
        QString why;
        const std::optional<printing::PageRequest> pages =
            printing::parsePageRequest(command.pagesOption, command.pagesValue, why);
        if (!pages)
            return refused(why);
        const printing::PdfExportResult result =
            printing::exportPdf(command.file, command.taskFile, *pages);
        return result.ok ? done(result.message) : failed(result.message);
    }
    case CommandLine::Task::None:
        break;
    }
    return failed(QCoreApplication::translate("CommandLine", "there is no task to do."));
}

} // namespace qm::app
