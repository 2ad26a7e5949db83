// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowlessTask.h"

#include "app/CommandLine.h"
#include "credentials/PasswordStore.h"
#include "exchange/CalendarExport.h"
#include "exchange/CalendarImport.h"
#include "exchange/DiaryFile.h"
#include "printing/PageRequest.h"
#include "printing/PdfExport.h"
#include "store/Connection.h"
#include "store/DatabaseLock.h"
#include "store/StoreError.h"
#include "sync/DavFailure.h"
#include "sync/SyncSession.h"
#include "sync/TrustedCertificates.h"
#include "syncstate/SyncFailure.h"
#include "syncstate/SyncState.h"

#include <QUrl>
#include <termios.h>
#include <unistd.h>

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
    // The report alone goes to standard output, so a script can read it there.
    printOnTerminal(stdout, report);
    return CommandLine::kExitSuccess;
}

int failed(const QString& problem)
{
    // Every failure is one line on standard error after the program's name, with exit code
    // kExitFailure.
    printOnTerminal(stderr, u"quillmere: "_s + problem);
    return CommandLine::kExitFailure;
}

int refused(const QString& problem)
{
    // Used for a command line asked in a wrong form: page requests, or a first sync without a
    // server. It adds the help hint and gives kExitUsage.
    printOnTerminal(stderr, u"quillmere: "_s + problem +
                                u"\nTry 'quillmere --help' for more information."_s);
    return CommandLine::kExitUsage;
}

// The password typed on the terminal, not shown as it is typed; none when standard input is no
// terminal or nothing was typed.
std::optional<QString> askPassword(const QString& prompt)
{
    // Piped or redirected input is never read as a password.
    if (!::isatty(STDIN_FILENO))
        return std::nullopt;
    // The prompt goes to standard error so standard output holds only the task's report.
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    termios shown{};
    // When the terminal settings cannot be read, echo is left on and the line is still read.
    const bool quiet = ::tcgetattr(STDIN_FILENO, &shown) == 0;
    if (quiet) {
        termios hidden = shown;
        // Only echo is turned off; TCSAFLUSH also drops anything typed before the prompt appeared.
        hidden.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    }
    QByteArray typed;
    // Reads up to the newline or end of input; the newline is not kept.
    for (int c = std::fgetc(stdin); c != EOF && c != '\n'; c = std::fgetc(stdin))
        typed.append(char(c));
    if (quiet)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &shown);
    // The user's Enter was not echoed, so the line is ended here.
    std::fputs("\n", stderr);
    // A terminal sending "\r\n" would otherwise leave the carriage return in the password.
    if (typed.endsWith('\r'))
        typed.chop(1);
    // An empty line counts as no password, so runSync reports that none was given.
    if (typed.isEmpty())
        return std::nullopt;
    return QString::fromLocal8Bit(typed);
}

// Keeps the diary in step with its calendar on the server. The options set the account or change
// it: another server, user or calendar starts afresh on that calendar.
int runSync(const CommandLine& command)
{
    store::DatabaseLock lock(command.file);
    const store::DatabaseLock::Outcome outcome = lock.tryLock();
    // Only a lock held by another copy or one left behind stops the sync; any other outcome goes
    // on.
    if (outcome == store::DatabaseLock::Outcome::HeldByOther ||
        outcome == store::DatabaseLock::Outcome::LeftBehind)
        return failed(lock.refusalText());

    syncstate::SyncAccount account;
    try {
        exchange::DiaryFile file(command.file, false);
        syncstate::SyncState state(file.connection());
        const std::optional<syncstate::SyncAccount> kept = state.account();
        // The first sync of a diary needs a server.
        if (!kept && command.syncServer.isEmpty())
            return refused(QCoreApplication::translate(
                "CommandLine",
                "the diary has no sync account yet: give the server with --server URL and the "
                "user with --user NAME."));
        account = kept.value_or(syncstate::SyncAccount{});
        syncstate::SyncAccount wanted = account;
        // --server sets the user as well. So --server without --user leaves the user empty, and
        // --user alone changes nothing.
        if (!command.syncServer.isEmpty()) {
            wanted.serverUrl = command.syncServer;
            wanted.userName = command.syncUser;
        }
        if (!command.syncCalendar.isEmpty())
            wanted.calendarName = command.syncCalendar;
        // Example: no calendar kept and no --calendar given makes the name "Quillmere".
        if (wanted.calendarName.isEmpty())
            wanted.calendarName = u"Quillmere"_s;
        // Any change of server, user or calendar is stored before syncing. Example: a kept
        // calendar "Work" with --calendar Home clears the calendar's address and starts on "Home".
        if (!kept || wanted.serverUrl != account.serverUrl || wanted.userName != account.userName ||
            wanted.calendarName != account.calendarName) {
            // Found again on the server by its name, or the server's address is the calendar's.
            wanted.calendarUrl.clear();
            file.connection().write([&] { state.setAccount(wanted); });
            account = wanted;
        }
    } catch (const store::StoreError& error) {
        // A diary that cannot be opened or written fails before any password is asked.
        return failed(error.text());
    }

    bool typed = false;
    std::optional<QString> password;
    // An empty but set QUILLMERE_SYNC_PASSWORD is taken as the password. It is not taken as a
    // missing one.
    if (qEnvironmentVariableIsSet("QUILLMERE_SYNC_PASSWORD"))
        password = qEnvironmentVariable("QUILLMERE_SYNC_PASSWORD");
    if (!password)
        password = credentials::PasswordStore::read(account.serverUrl, account.userName);
    if (!password) {
        password = askPassword(QCoreApplication::translate("CommandLine", "Password for %1 at %2: ")
                                   .arg(account.userName, QUrl(account.serverUrl).host()));
        // Only a typed password is marked, so only it is written to the keychain after a sync that
        // worked.
        typed = password.has_value();
    }
    if (!password)
        return failed(QCoreApplication::translate(
            "CommandLine",
            "no password for the sync account: set QUILLMERE_SYNC_PASSWORD, keep it in the "
            "desktop's keychain, or run the task on a terminal."));

    try {
        sync::DavAccount server{QUrl(account.serverUrl), account.userName, *password, {}, false};
        // A certificate or a plain connection the user trusted for this server in the window.
        sync::TrustedCertificates::applyTo(server);
        // The lock taken above is still held, because it lives until runSync returns.
        const sync::SyncReport report = sync::SyncSession(command.file, server).run();
        // A password typed on the terminal that the server took is kept for next time.
        if (typed)
            credentials::PasswordStore::write(account.serverUrl, account.userName, *password);
        // The summary is followed by one line for each merged entry.
        QString text = report.summary();
        for (const QString& merged : report.merged)
            text += u"\n"_s + merged;
        return done(text);
    } catch (const sync::DavFailure& failure) {
        if (failure.kind() == sync::DavFailure::Kind::UntrustedCertificate)
            return failed(failure.text() + u' ' +
                          QCoreApplication::translate(
                              "CommandLine",
                              "Compare it with the one the server's administrator gave you; "
                              "File → Sync… in the calendar window can trust it for this "
                              "server."));
        return failed(failure.text());
    } catch (const syncstate::SyncFailure& failure) {
        return failed(failure.text());
    } catch (const store::StoreError& error) {
        return failed(error.text());
    }
}

} // namespace

void keepToolkitQuiet()
{
    // The handler must be a lambda without captures to become a QtMessageHandler, so the previous
    // handler is kept in this static.
    static QtMessageHandler standard = nullptr;
    standard = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            // Debug, info and warning messages are dropped.
            if (type != QtCriticalMsg && type != QtFatalMsg)
                return;
            // With no earlier handler installed, the message is printed directly.
            if (standard)
                standard(type, context, message);
            else
                printOnTerminal(stderr, message);
        });
}

bool taskPaints(const CommandLine& command)
{
    // Only the PDF export needs a QGuiApplication; the other tasks run on QCoreApplication.
    return command.task == CommandLine::Task::ExportPdf;
}

int runWindowlessTask(const CommandLine& command)
{
    switch (command.task) {
    case CommandLine::Task::ExportIcs: {
        std::optional<exchange::DayRange> range;
        // The export is limited only when --from was given; the end day is passed as parsed.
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
        // The lock lives until this case returns, so it covers the whole import.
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
        // On a wrong page request, why holds the reason and the task exits with the usage code.
        const std::optional<printing::PageRequest> pages =
            printing::parsePageRequest(command.pagesOption, command.pagesValue, why);
        if (!pages)
            return refused(why);
        const printing::PdfExportResult result =
            printing::exportPdf(command.file, command.taskFile, *pages);
        return result.ok ? done(result.message) : failed(result.message);
    }
    case CommandLine::Task::Sync:
        return runSync(command);
    // main runs Reminders before reaching here, so reaching these cases means there is nothing to
    // do.
    case CommandLine::Task::Reminders: // runs with the tray, in main
    case CommandLine::Task::None:
        break;
    }
    return failed(QCoreApplication::translate("CommandLine", "there is no task to do."));
}

} // namespace qm::app
