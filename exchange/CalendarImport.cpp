// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/CalendarImport.h"

#include "common/TaskProgress.h"
#include "exchange/CalendarReader.h"
#include "exchange/DiaryFile.h"
#include "exchange/DiaryWriter.h"
#include "exchange/ExchangeFailure.h"
#include "store/Connection.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>
#include <new>

using namespace Qt::StringLiterals;

namespace qm::exchange
{

namespace
{

// The writing that follows the file's last part starts here (of TaskProgress::kWhole).
constexpr int kWritten = TaskProgress::kWhole * 19 / 20;

// Only the message is set here. The try block in importCalendar is the only path that sets ok, so
// each catch branch below returns a summary that reports failure with a text for the user.
ImportSummary failed(const QString& message)
{
    ImportSummary summary;
    summary.message = message;
    return summary;
}

} // namespace

// The reader's open() scans the whole file before the diary is written. A file that is missing,
// too big, not a calendar or cut short therefore fails before the write call begins. Inside that
// call, parts flow one at a time from the reader to the writer. Any exception thrown there leaves
// the write call and is caught below as a failed summary.
ImportSummary importCalendar(const QString& diaryPath, const QString& calendarPath,
                             const ImportOptions& options)
{
    try {
        DiaryFile diary(diaryPath, false);
        // What cannot be imported at all is found before the transaction begins.
        CalendarReader reader(options);
        // Throws ExchangeFailure for a missing, oversized, unreadable, non-calendar or truncated
        // file. Each of these is caught below as a failure.
        reader.open(calendarPath);
        ImportSummary summary;
        summary.fileName = QDir::toNativeSeparators(calendarPath);
        // The code page is settled by the scan in open(), so it is known before any part is read.
        summary.readAsWindows1252 = reader.readAsWindows1252();
        // The reader's remarks come first, then the writer's.
        ImportSummary read;
        DiaryWriter writer(diary);
        diary.connection().write([&] {
            if (options.beforeWriting)
                options.beforeWriting(diary.connection());
            // The sink runs once for every options.partSize components, and once more at the end.
            // Each part's remarks are moved into read before the writer sees the part. Remarks
            // from reading therefore come before those the writer adds in addRemarksOf.
            reader.readParts([&](IncomingCalendar& part) {
                for (ImportRemark& remark : part.remarks)
                    read.remark(std::move(remark));
                // The reader empties each part after the sink returns, so notKept is summed here
                // across all parts.
                summary.notKept += part.notKept;
                writer.addPart(part, summary, options.progress);
            });
            // The writing after the last part reports progress from kWritten onward. The reader's
            // own share ends at the same nineteen twentieths.
            writer.finish(summary, options.progress, kWritten);
            if (options.afterWriting)
                options.afterWriting(diary.connection());
        });
        // The writer's remarks go after the reader's. The merged list and its counts then replace
        // the summary's own.
        read.addRemarksOf(summary);
        summary.remarks = std::move(read.remarks);
        summary.told = read.told;
        summary.untold = read.untold;
        summary.ok = true;
        return summary;
    } catch (const TaskCancelled&) {
        ImportSummary summary = failed(QCoreApplication::translate(
            "Exchange", "The import was cancelled. Nothing was imported."));
        summary.cancelled = true;
        return summary;
    } catch (const ExchangeFailure& failure) {
        return failed(failure.text());
    } catch (const store::StoreError& error) {
        // The store's text and error number are both shown, for example "Nothing was imported:
        // <text> (Error #: 5)".
        return failed(
            QCoreApplication::translate("Exchange", "Nothing was imported: %1 (Error #: %2)")
                .arg(error.text())
                .arg(error.number()));
    } catch (const std::bad_alloc&) {
        return failed(QCoreApplication::translate(
                          "Exchange",
                          "There was not enough memory to import the file %1. Nothing was "
                          "imported.")
                          .arg(QDir::toNativeSeparators(calendarPath)));
    }
}

} // namespace qm::exchange
