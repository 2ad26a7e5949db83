// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PrintDocument.h"

#include "printing/DayPages.h"
#include "printing/DiaryReader.h"
#include "printing/MonthPage.h"
#include "printing/PageCanvas.h"
#include "printing/YearPage.h"

#include <QCoreApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <memory>

using namespace Qt::StringLiterals;

namespace qm::printing
{
namespace
{

// The part of a page the layouts fill, above its foot, in units.
QRectF bodyOf(const QPaintDevice& device, const QRect& page)
{
    const QSizeF size = PageCanvas::sizeOf(device, page);
    // The body spans the full width; its height is the page minus the footer, clamped at 0 on a
    // page too short to hold it.
    return QRectF(0, 0, size.width(), qMax(0.0, size.height() - PageCanvas::footerHeight()));
}

} // namespace

PrintDocument PrintDocument::load(const QString& databasePath, const PageRequest& request)
{
    // The excerpt is read once here, and every later count, rectangle and page is painted from it.
    return PrintDocument(DiaryReader::read(databasePath, request));
}

PrintDocument::PrintDocument(DiaryExcerpt excerpt) : m_excerpt(std::move(excerpt)) {}

QString PrintDocument::documentName() const
{
    return u"Quillmere "_s + QChar(0x2013) + u' ' + request().title();
}

QPageLayout::Orientation PrintDocument::preferredOrientation() const
{
    return request().kind == PageRequest::Kind::Month ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait;
}

int PrintDocument::pageCount(QPaintDevice& device, const QRect& page) const
{
    // A month or a year always fills one page; only a day's pages need laying out to be counted.
    if (request().kind != PageRequest::Kind::Day)
        return 1;
    return DayPages(m_excerpt, &device, bodyOf(device, page)).pageCount();
}

QRectF PrintDocument::dayRect(const QPaintDevice& device, const QRect& page, QDate day) const
{
    QRectF cell;
    if (request().kind == PageRequest::Kind::Month)
        cell = MonthPage(m_excerpt, bodyOf(device, page)).cellRect(day);
    else if (request().kind == PageRequest::Kind::Year)
        cell = YearPage(m_excerpt, bodyOf(device, page)).cellRect(day);
    // The cell in units goes through the same transform PageCanvas applies, so it lands on the
    // painted cell in device pixels. An empty cell, as on a day's pages, stays empty.
    return cell.isEmpty() ? QRectF() : PageCanvas::transform(device, page).mapRect(cell);
}

void PrintDocument::render(QPainter& painter, const QRect& page, int pageIndex) const
{
    // render lays the day's text out again on each call, whereas print lays it out once for all
    // pages.
    std::unique_ptr<DayPages> day;
    if (request().kind == PageRequest::Kind::Day)
        day = std::make_unique<DayPages>(m_excerpt, painter.device(),
                                         bodyOf(*painter.device(), page));
    paintPage(painter, page, pageIndex, day.get());
}

void PrintDocument::paintPage(QPainter& painter, const QRect& page, int pageIndex,
                              const DayPages* day) const
{
    // The canvas restores the painter's state when paintPage returns, after the footer has been
    // painted.
    const PageCanvas canvas(painter, page);
    const QRectF body = bodyOf(*canvas.device(), page);
    int pages = 1;
    switch (request().kind) {
    case PageRequest::Kind::Month:
        MonthPage(m_excerpt, body).paint(canvas);
        break;
    case PageRequest::Kind::Year:
        YearPage(m_excerpt, body).paint(canvas);
        break;
    case PageRequest::Kind::Day:
        // For a Day request both callers create day, so it is not null here.
        day->paint(canvas, pageIndex);
        pages = day->pageCount();
        break;
    }
    canvas.paintFooter(
        m_excerpt.fileName,
        pages > 1
            ? QCoreApplication::translate("Printing", "Page %1 of %2").arg(pageIndex + 1).arg(pages)
            : QString());
}

void PrintDocument::preparePrinter(QPrinter& printer) const
{
    printer.setDocName(documentName());
    printer.setCreator(u"Quillmere"_s);
    printer.setPageOrientation(preferredOrientation());
}

bool PrintDocument::print(QPagedPaintDevice& device) const
{
    const QRect page(QPoint(0, 0),
                     device.pageLayout().paintRectPixels(device.logicalDpiX()).size());
    // A day's text is laid out once for all its pages.
    std::unique_ptr<DayPages> day;
    if (request().kind == PageRequest::Kind::Day)
        day = std::make_unique<DayPages>(m_excerpt, &device, bodyOf(device, page));
    // Each request other than a day has a single page.
    const int count = day ? day->pageCount() : 1;
    const QPageRanges ranges = device.pageRanges();
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    bool first = true;
    for (int i = 0; i < count; ++i) {
        // Page ranges count from 1, hence i + 1; empty ranges mean every page is printed.
        if (!ranges.isEmpty() && !ranges.contains(i + 1))
            continue;
        // newPage is called only between pages that are actually painted, so pages skipped by the
        // ranges leave no blank sheets. On failure the painter is ended before returning.
        if (!first && !device.newPage()) {
            painter.end();
            return false;
        }
        first = false;
        paintPage(painter, page, i, day.get());
    }
    // The result of end is returned, so a device that fails while finishing the output reports
    // false.
    return painter.end();
}

} // namespace qm::printing
