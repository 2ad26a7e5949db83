// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/FileMenu.h"

#include "backup/BackupRunner.h"
#include "calendar/EditHistory.h"
#include "calendar/ErrorReport.h"
#include "calendar/FileTask.h"
#include "calendar/frmCalendar.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/Excerpt.h"
#include "common/Platform.h"
#include "common/TaskProgress.h"
#include "exchange/CalendarExport.h"
#include "exchange/CalendarImport.h"
#include "history/WriteJournal.h"
#include "printing/PdfExport.h"
#include "printing/PrintDocument.h"
#include "store/StoreError.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

namespace
{

// Appends the item after whatever the menu already holds; the object name lets the item be found
// by name, and the tip shows in the status bar while the item is hovered.
QAction* addAction(QMenu* menu, const QString& name, const QString& text, const QString& tip)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setStatusTip(tip);
    return action;
}

// The pages of a request, or nothing when the file could not be read (the user was told).
std::optional<printing::PrintDocument> loadPages(const QString& path,
                                                 const printing::PageRequest& request)
{
    // Only a StoreError is caught and reported; any other exception goes on to the caller.
    try {
        return printing::PrintDocument::load(path, request);
    } catch (const store::StoreError& error) {
        reportStoreError(
            QCoreApplication::translate("FileMenu", "The pages of %1 could not be read.")
                .arg(request.title()),
            error);
        return std::nullopt;
    }
}

} // namespace

// The backup runner and the file task are children of this object and go with it; the task's
// progress dialogs stand over the window.
FileMenu::FileMenu(frmCalendar& window)
    : QObject(&window), w(window), m_copies(new backup::BackupRunner(this)),
      m_task(new FileTask(&window, this))
{
    QMenu* menu = w.mnuFile;
    actExportIcs =
        addAction(menu, u"actExportIcs"_s, tr("&Export to iCalendar…"),
                  tr("Write every note, category and appointment to an iCalendar (.ics) file"));
    actImportIcs =
        addAction(menu, u"actImportIcs"_s, tr("&Import from iCalendar…"),
                  tr("Add the events, journal entries and categories of an iCalendar (.ics) file"));
    menu->addSeparator();
    actPrint = addAction(menu, u"actPrint"_s, tr("&Print…"),
                         tr("Print the month, the year or the day shown"));
    // The platform's standard print key, usually Ctrl+P.
    actPrint->setShortcut(QKeySequence::Print);
    // The shortcut works wherever the focus is in the window, the menu closed.
    w.addAction(actPrint);
    actPrintPreview = addAction(menu, u"actPrintPreview"_s, tr("Print Pre&view…"),
                                tr("Show the pages of the month, the year or the day shown"));
    actExportPdf = addAction(menu, u"actExportPdf"_s, tr("Export as P&DF…"),
                             tr("Write the month, the year or the day shown to a PDF file"));
    menu->addSeparator();
    actBackUpNow = addAction(menu, u"actBackUpNow"_s, tr("&Back Up Now…"),
                             tr("Save a copy of the database where you choose"));

    // Each command runs from its menu item; print also runs from its window-wide shortcut.
    connect(actExportIcs, &QAction::triggered, this, &FileMenu::exportIcs);
    connect(actImportIcs, &QAction::triggered, this, &FileMenu::importIcs);
    connect(actPrint, &QAction::triggered, this, &FileMenu::print);
    connect(actPrintPreview, &QAction::triggered, this, &FileMenu::printPreview);
    connect(actExportPdf, &QAction::triggered, this, &FileMenu::exportPdf);
    connect(actBackUpNow, &QAction::triggered, this, &FileMenu::backUpNow);
    // The enabled states and the import tip are worked out each time the menu opens, so a file
    // that became read-only since the last opening is seen then.
    connect(menu, &QMenu::aboutToShow, this, &FileMenu::updateActions);
    // The runner reports the copy's end back to this object, which resets the cursor, the item and
    // the status line.
    connect(m_copies, &backup::BackupRunner::finished, this, &FileMenu::copyFinished);
}

FileMenu::~FileMenu()
{
    // A copy still running is waited for (the runner goes with this menu); the pointer it showed
    // must not outlive it, also when its end was not told yet.
    if (m_copying) {
        m_copies->wait();
        platform().setScreenPointer(kPointerArrow);
    }
}

// done picks the information icon, otherwise the stop icon; callers pass done as true for a
// cancelled task, since it changed nothing.
void FileMenu::tell(const QString& message, bool done, const QString& title)
{
    platform().MsgBox(message, done ? kMbOkInformation : kMbOkStop, title);
}

QString FileMenu::databasePath() const
{
    return w.Data1.DatabaseName;
}

QString FileMenu::suggestedName(const QString& part, const QString& extension) const
{
    const QString base = QFileInfo(databasePath()).completeBaseName();
    // The base is everything before the last dot: "C:/data/DIARY.mdb" with part "2026-12" and
    // "pdf" gives "DIARY-2026-12.pdf"; an empty part gives "DIARY.ics".
    return (part.isEmpty() ? base : base + u'-' + part) + u'.' + extension;
}

printing::PageRequest FileMenu::shownPages() const
{
    // The Year tab is checked first and takes its year from the year view's current day.
    if (w.isYearTab())
        return printing::PageRequest::year(w.SSYear1->currentDay().year());
    // The day view shows the day of the month view.
    if (w.isDayTab())
        return printing::PageRequest::day(w.SSMonth1->currentDay());
    // Any other tab prints the month of the month view's current day.
    return printing::PageRequest::month(w.SSMonth1->currentDay());
}

bool FileMenu::fileIsWritable() const
{
    // A write needs the file and, for its journal, its folder.
    const QFileInfo file(databasePath());
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

bool FileMenu::storePending()
{
    return w.Form_StorePending();
}

void FileMenu::updateActions()
{
    const bool writable = fileIsWritable();
    actImportIcs->setStatusTip(
        writable ? tr("Add the events, journal entries and categories of an iCalendar (.ics) file")
                 : tr("The database is read-only: nothing can be imported into it"));
    // Export and import share the one FileTask, so a running task disables both; the copy runs
    // apart from it and blocks only another copy.
    actBackUpNow->setEnabled(!m_copying);
    actExportIcs->setEnabled(!m_task->isRunning());
    actImportIcs->setEnabled(writable && !m_task->isRunning());
}

void FileMenu::exportIcs()
{
    // The check of the running task comes first, so nothing typed is stored while a task still
    // runs.
    if (m_task->isRunning() || !storePending())
        return;
    // The dialog proposes the database's own name with .ics, in the database's folder.
    const QString target = platform().showSaveDialog(
        {suggestedName(QString(), u"ics"_s), QFileInfo(databasePath()).absolutePath(),
         tr("iCalendar Files | *.ics | All Files | *.*"), 1, kPathMustExist,
         tr("Export to iCalendar")});
    if (target.isEmpty())
        return;
    const QString title = tr("Export to iCalendar");
    // result is filled by the job on the task's thread and read by the end on the window's thread
    // once the job has returned; the shared pointer keeps it alive for both.
    auto result = std::make_shared<exchange::ExportResult>();
    m_task->start(
        u"exportProgress"_s, title,
        tr("Exporting to %1…").arg(excerpt(QFileInfo(target).fileName())),
        [database = databasePath(), target, result](TaskProgress& progress) {
            exchange::ExportOptions options;
            options.progress = &progress;
            *result = exchange::exportCalendar(database, target, std::nullopt, options);
        },
        [result, title] { tell(result->message, result->ok || result->cancelled, title); });
}

void FileMenu::importIcs()
{
    const QString title = tr("Import from iCalendar");
    if (m_task->isRunning())
        return;
    // The read-only check comes before storePending, so nothing typed is stored for an import that
    // is refused anyway.
    if (!fileIsWritable()) {
        platform().MsgBox(tr("The database %1 is read-only: nothing can be imported into it.")
                              .arg(QDir::toNativeSeparators(databasePath())),
                          kMbOkStop, title);
        return;
    }
    if (!storePending())
        return;
    const QString source =
        platform().showOpenDialog({QString(), QFileInfo(databasePath()).absolutePath(),
                                   tr("iCalendar Files | *.ics | All Files | *.*"), 1,
                                   kFileMustExist | kPathMustExist, tr("Import from iCalendar")});
    if (source.isEmpty())
        return;
    auto summary = std::make_shared<exchange::ImportSummary>();
    // What the import writes, followed so that it can be undone as one step.
    auto journal = std::make_shared<history::WriteJournal>(
        QStringList{u"Master"_s, u"Appoint"_s, u"CalendarItems"_s, u"CalendarSeries"_s,
                    u"CalendarOccurrences"_s, u"CalendarDayLines"_s, u"CalendarSeriesDays"_s});
    m_task->start(
        u"importProgress"_s, title, tr("Importing %1…").arg(excerpt(QFileInfo(source).fileName())),
        [database = databasePath(), source, summary, journal,
         today = platform().today()](TaskProgress& progress) {
            exchange::ImportOptions options;
            options.progress = &progress;
            options.today = today;
            // The journal starts and ends around the import's writes, on the import's own
            // connection to the file.
            options.beforeWriting = [journal](store::Connection& file) {
                journal->begin(file);
            };
            options.afterWriting = [journal](store::Connection& file) {
                journal->end(file);
            };
            *summary = exchange::importCalendar(database, source, options);
        },
        [this, summary, journal, title] {
            QString told = summary->text();
            // Only an import that finished without being cancelled becomes a step and makes the
            // window read the file again.
            if (summary->ok && !summary->cancelled) {
                // false means the import was too large to follow, so the steps were cleared; the
                // user learns it in the same message box.
                if (!w.editHistory().imported(*journal))
                    told += u"\n\n"_s + tr("This import is too large to be undone, so Undo "
                                           "no longer takes back the changes before it.");
                // What came in is shown as after another program's change: the categories and
                // marks painted again, and the shown day's note, category and appointments read
                // again.
                w.Form_Activate();
                // The shown view's current day is shown again, so its note, category and
                // appointments are read from the changed file.
                w.goToDay(w.isYearTab() ? w.SSYear1->currentDay() : w.SSMonth1->currentDay());
            }
            tell(told, summary->ok || summary->cancelled, title);
        });
}

std::optional<printing::PrintDocument> FileMenu::shownDocument()
{
    // When the typed text cannot be stored, no pages are read.
    if (!storePending())
        return std::nullopt;
    return loadPages(databasePath(), shownPages());
}

void FileMenu::print()
{
    const std::optional<printing::PrintDocument> document = shownDocument();
    if (!document)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // The printer is prepared before the dialog, so the dialog opens with the document's settings.
    document->preparePrinter(printer);
    // A print dialog closed without printing ends the command with no message.
    if (!platform().showPrintDialog(printer))
        return;
    // Printing runs on the window's thread, so the wait cursor shows until it returns.
    platform().setScreenPointer(kPointerHourglass);
    const bool printed = document->print(printer);
    platform().setScreenPointer(kPointerArrow);
    tell(printed ? tr("%1 was sent to the printer.").arg(document->documentName())
                 : tr("%1 could not be printed: the printer could not be started.")
                       .arg(document->documentName()),
         printed, tr("Print"));
}

void FileMenu::printPreview()
{
    const std::optional<printing::PrintDocument> document = shownDocument();
    if (!document)
        return;
    QPrinter printer(QPrinter::HighResolution);
    document->preparePrinter(printer);
    QPrintPreviewDialog preview(&printer, &w);
    preview.setObjectName(u"printPreview"_s);
    preview.setWindowTitle(tr("Print Preview - %1").arg(document->documentName()));
    // The preview asks for the pages each time it lays them out; capturing document by reference
    // holds, since exec returns before document goes out of scope.
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [&document](QPrinter* target) { document->print(*target); });
    preview.exec();
}

void FileMenu::exportPdf()
{
    if (!storePending())
        return;
    const printing::PageRequest pages = shownPages();
    QString part;
    // The file name gets the shown period: "2026-12" for a month, "2026" for a year, "2026-12-05"
    // for a day.
    switch (pages.kind) {
    case printing::PageRequest::Kind::Month:
        part = pages.first.toString(u"yyyy-MM"_s);
        break;
    case printing::PageRequest::Kind::Year:
        part = QString::number(pages.first.year());
        break;
    case printing::PageRequest::Kind::Day:
        part = pages.first.toString(u"yyyy-MM-dd"_s);
        break;
    }
    const QString target = platform().showSaveDialog(
        {suggestedName(part, u"pdf"_s), QFileInfo(databasePath()).absolutePath(),
         tr("PDF Files | *.pdf"), 1, kPathMustExist, tr("Export as PDF")});
    if (target.isEmpty())
        return;
    platform().setScreenPointer(kPointerHourglass);
    // The PDF is written on the window's thread from the file as stored, under the wait cursor.
    const printing::PdfExportResult result = printing::exportPdf(databasePath(), target, pages);
    platform().setScreenPointer(kPointerArrow);
    tell(result.message, result.ok, tr("Export as PDF"));
}

void FileMenu::backUpNow()
{
    if (m_copying || !storePending())
        return;
    const QString target = platform().showSaveDialog(
        {suggestedName(u"backup-"_s + platform().today().toString(u"yyyyMMdd"_s), u"mdb"_s),
         QFileInfo(databasePath()).absolutePath(), tr("Quillmere Databases | *.mdb"), 1,
         kPathMustExist, tr("Back Up Now")});
    if (target.isEmpty())
        return;
    // When the copy does not start, none of the state below changes.
    if (!m_copies->startCopy(databasePath(), target))
        return;
    // Set only once the copy runs, so the destructor waits only for a copy that was started.
    m_copying = true;
    actBackUpNow->setEnabled(false);
    platform().setScreenPointer(kPointerHourglass);
    w.statusLine->showMessage(
        tr("Copying the database to %1…").arg(QDir::toNativeSeparators(target)));
}

void FileMenu::copyFinished(const backup::BackupResult& result)
{
    // Every mark of a running copy set in backUpNow is undone here before the result is told.
    m_copying = false;
    actBackUpNow->setEnabled(true);
    platform().setScreenPointer(kPointerArrow);
    w.statusLine->clearMessage();
    tell(result.message, result.ok, tr("Back Up Now"));
}

} // namespace qm::calendar
