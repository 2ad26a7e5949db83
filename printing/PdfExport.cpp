// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PdfExport.h"

#include "common/SafeFileWriter.h"
#include "printing/PrintDocument.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace qm::printing
{
namespace
{

constexpr qreal kMarginMillimetres = 12;

QPageSize paperOfLocale()
{
    // US Letter is used where the locale measures in US imperial units, A4 everywhere else.
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize(QPageSize::Letter)
                                                                      : QPageSize(QPageSize::A4);
}

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    // canonicalFilePath resolves links and relative parts but only works for files that exist.
    // When the PDF does not exist yet, the absolute paths are compared instead.
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

PdfExportResult failure(const QString& message)
{
    return {false, message};
}

} // namespace

PdfExportResult exportPdf(const QString& databasePath, const QString& pdfPath,
                          const PageRequest& request)
{
    const QString pdfName = QDir::toNativeSeparators(pdfPath);
    // These checks run before the database is read or any file is opened, so bad input touches
    // nothing on disk.
    if (!request.isValid())
        return failure(QCoreApplication::translate(
            "Printing", "Nothing to print: the day lies outside the calendar (1990-01-01 to "
                        "2100-12-31)."));
    if (pdfPath.isEmpty())
        return failure(
            QCoreApplication::translate("Printing", "No name was given for the PDF file."));
    if (sameFile(databasePath, pdfPath))
        return failure(QCoreApplication::translate(
                           "Printing",
                           "The PDF file %1 would replace the database itself; choose another "
                           "name.")
                           .arg(pdfName));

    std::optional<PrintDocument> document;
    try {
        // The document is held in an optional so it can be built inside the try and used after it.
        // A StoreError becomes a failure carrying its text and number.
        document.emplace(PrintDocument::load(databasePath, request));
    } catch (const store::StoreError& error) {
        return failure(u"%1 (Error #: %2)"_s.arg(error.text()).arg(error.number()));
    }

    SafeFileWriter file(pdfPath, databasePath);
    // notWritten cancels the writer so no partial file is left, then reports the writer's own
    // reason.
    const auto notWritten = [&] {
        file.cancel();
        return failure(
            QCoreApplication::translate("Printing", "The PDF file %1 could not be written: %2")
                .arg(pdfName, file.reason()));
    };
    if (!file.open())
        return notWritten();
    int pages = 0;
    {
        // The writer lives in its own scope so it is destroyed before the file is committed.
        QPdfWriter writer(&file);
        writer.setTitle(document->documentName());
        writer.setCreator(u"Quillmere"_s);
        writer.setPageLayout(QPageLayout(paperOfLocale(), document->preferredOrientation(),
                                         QMarginsF(kMarginMillimetres, kMarginMillimetres,
                                                   kMarginMillimetres, kMarginMillimetres),
                                         QPageLayout::Millimeter));
        // This is the same page rectangle, in pixels at the writer's resolution, that pageCount is
        // given. The count is taken before printing only for the success message.
        const QRect page(QPoint(0, 0),
                         writer.pageLayout().paintRectPixels(writer.resolution()).size());
        pages = document->pageCount(writer, page);
        if (!document->print(writer)) {
            // If the file writer recorded a reason, that reason is reported; otherwise a generic
            // failure is returned after cancelling.
            if (!file.reason().isEmpty())
                return notWritten();
            file.cancel();
            return failure(
                QCoreApplication::translate("Printing", "The PDF file %1 could not be written.")
                    .arg(pdfName));
        }
    }
    // Only commit replaces an existing file of that name.
    if (!file.commit())
        return notWritten();
    return {true,
            QCoreApplication::translate("Printing", "%1 of %2 written to %3 (%4).")
                .arg(request.title(), QDir::toNativeSeparators(databasePath), pdfName,
                     pages == 1 ? QCoreApplication::translate("Printing", "1 page")
                                : QCoreApplication::translate("Printing", "%1 pages").arg(pages))};
}

} // namespace qm::printing
