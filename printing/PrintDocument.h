// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/DiaryExcerpt.h"
#include "printing/PageRequest.h"

#include <QDate>
#include <QPageLayout>
#include <QRect>
#include <QRectF>
#include <QString>

class QPainter;
class QPaintDevice;
class QPagedPaintDevice;
class QPrinter;

namespace qm::printing
{

class DayPages;

// The pages of a month, a year or a day, read from a database file once and painted as often as
// asked: onto a printer, into the print preview, into a PDF or an image. The pages are laid out
// for the page rectangle they are painted on, so any paper size and either orientation works.
class PrintDocument
{
public:
    // Reads the request's rows from the file (read-only). Throws store::StoreError when the file
    // cannot be read or is no calendar database.
    static PrintDocument load(const QString& databasePath, const PageRequest& request);
    explicit PrintDocument(DiaryExcerpt excerpt);

    const DiaryExcerpt& excerpt() const { return m_excerpt; }
    const PageRequest& request() const { return m_excerpt.request; }
    // "Quillmere – March 1996": the print job's name and the PDF's title.
    QString documentName() const;
    // A month reads best across the paper, a year and a day upright.
    QPageLayout::Orientation preferredOrientation() const;

    // How many pages the document takes on pages of this size of this device (device pixels).
    int pageCount(QPaintDevice& device, const QRect& page) const;
    // Paints one page (0 for the first) into the page rectangle of the painter's device.
    void render(QPainter& painter, const QRect& page, int pageIndex) const;
    // Where a day's cell lies on the page of a month or a year, in device pixels; empty for a
    // day the page does not show, and on a day's pages.
    QRectF dayRect(const QPaintDevice& device, const QRect& page, QDate day) const;

    // Gives a printer the document's name and its preferred orientation, before the print dialog
    // or the preview shows it.
    void preparePrinter(QPrinter& printer) const;
    // Paints every page (those of the device's page ranges, when it has any) onto a printer or a
    // PDF writer, in its paint rectangle. False when the device could not be painted on.
    bool print(QPagedPaintDevice& device) const;

private:
    void paintPage(QPainter& painter, const QRect& page, int pageIndex, const DayPages* day) const;

    DiaryExcerpt m_excerpt;
};

} // namespace qm::printing
