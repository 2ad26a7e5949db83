// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/PageRequest.h"
#include "printing/PrintDocument.h"

#include <QObject>
#include <QString>
#include <optional>

class QAction;

namespace qm::backup
{
class BackupRunner;
struct BackupResult;
} // namespace qm::backup

namespace qm::calendar
{

class FileTask;
class frmCalendar;

// The calendar window's File menu: the diary out to an iCalendar file and another program's
// calendar in, the shown month, year or day printed, previewed or written as a PDF, and a copy of
// the database where the user chooses.
//
// What the user typed and has not stored yet (a note, an appointment being edited) is stored
// first, so that every file written holds what the window shows; when it cannot be stored the
// user was told and nothing is written. An import is refused for a file that cannot be written,
// and afterwards the window shows what came in, as it does after another program changed the
// file. An import and an export run off the user-interface thread under a progress dialog with
// Cancel (FileTask); the copy runs off it under the wait cursor.
//
// Every command tells its result the same way, in a message box titled with the command: with the
// information icon what was written, printed or imported (or that a cancelled task changed
// nothing), with the stop icon why it failed. A box has room for the whole text, however long
// the file's path, where the status line beside the counts has not.
class FileMenu : public QObject
{
    Q_OBJECT
public:
    explicit FileMenu(frmCalendar& window);
    ~FileMenu() override;

    QAction* actExportIcs = nullptr;
    QAction* actImportIcs = nullptr;
    QAction* actPrint = nullptr;
    QAction* actPrintPreview = nullptr;
    QAction* actExportPdf = nullptr;
    QAction* actBackUpNow = nullptr;

    // The pages of the view shown now: the month of the Month tab, the year of the Year tab, the
    // day of the Day tab.
    printing::PageRequest shownPages() const;
    // Whether the open file and its folder can be written (an import needs both).
    bool fileIsWritable() const;

    void exportIcs();
    void importIcs();
    void print();
    void printPreview();
    void exportPdf();
    void backUpNow();

    // The import or export running on a thread of its own, with its progress dialog.
    FileTask& task() { return *m_task; }

    // The copy of "Back Up Now…", for a caller that must wait for it.
    backup::BackupRunner& copies() { return *m_copies; }

private:
    QString databasePath() const;
    // A file name made of the database's name and a part of its own ("DIARY-2026-12.pdf").
    QString suggestedName(const QString& part, const QString& extension) const;
    bool storePending();
    // The pages of the view shown, read after what was typed is stored; nothing when either
    // failed (the user was told).
    std::optional<printing::PrintDocument> shownDocument();
    void updateActions();
    void copyFinished(const backup::BackupResult& result);
    // The result of a command: done (or cancelled, nothing changed) or failed.
    static void tell(const QString& message, bool done, const QString& title);

    frmCalendar& w;
    backup::BackupRunner* m_copies = nullptr;
    FileTask* m_task = nullptr;
    // From the start of a copy until its end was told.
    bool m_copying = false;
};

} // namespace qm::calendar
