// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PageCanvas.h"

#include <QPaintDevice>
#include <QPainter>

namespace qm::printing
{
namespace
{

// The footer text is 8 pt, and a 6 pt gap separates it from the body; the rule sits in the middle
// of that gap.
constexpr qreal kFooterPoints = 8;
constexpr qreal kFooterGapPoints = 6;

// Units per device pixel across and down.
QPointF unitsPerPixel(const QPaintDevice& device)
{
    // A point is 1/72 inch, so units per pixel is 720 / dpi. At 1200 dpi that is 0.6 units per
    // pixel, and at 72 dpi it is 10.
    return {72.0 * PageCanvas::kPoint / device.logicalDpiX(),
            72.0 * PageCanvas::kPoint / device.logicalDpiY()};
}

} // namespace

// m_size is taken from the device before the transform changes. save here is paired with restore
// in the destructor. Passing true to setTransform combines the page transform with whatever
// transform the painter already had.
PageCanvas::PageCanvas(QPainter& painter, const QRect& page)
    : m_painter(painter), m_size(sizeOf(*painter.device(), page))
{
    m_painter.save();
    m_painter.setTransform(transform(*painter.device(), page), true);
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
}

PageCanvas::~PageCanvas()
{
    m_painter.restore();
}

QPaintDevice* PageCanvas::device() const
{
    return m_painter.device();
}

QFont PageCanvas::font(qreal points, bool bold, bool italic)
{
    QFont font;
    // The size is set in pixels because the painter is scaled to units, where one pixel is one
    // unit. 7.5 pt becomes 75, and the size is never below 1.
    font.setPixelSize(qMax(1, qRound(points * kPoint)));
    font.setBold(bold);
    font.setItalic(italic);
    // No ligatures: the text read back from a PDF (searched, copied) is the text as written.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QFontMetricsF PageCanvas::metrics(const QFont& font) const
{
    return QFontMetricsF(font, device());
}

QTransform PageCanvas::transform(const QPaintDevice& device, const QRect& page)
{
    const QPointF units = unitsPerPixel(device);
    QTransform transform;
    transform.translate(page.left(), page.top());
    // The painter first moves to the page's corner in device pixels, then scales so that one unit
    // covers 1/units pixels.
    transform.scale(1 / units.x(), 1 / units.y());
    return transform;
}

QSizeF PageCanvas::sizeOf(const QPaintDevice& device, const QRect& page)
{
    const QPointF units = unitsPerPixel(device);
    return {page.width() * units.x(), page.height() * units.y()};
}

qreal PageCanvas::footerHeight()
{
    // 8 pt × 1.3 line spacing plus the 6 pt gap is 16.4 pt, which is 164 units.
    return (kFooterPoints * 1.3 + kFooterGapPoints) * kPoint;
}

void PageCanvas::paintFooter(const QString& left, const QString& right) const
{
    const QFont footerFont = font(kFooterPoints);
    const QFontMetricsF fm = metrics(footerFont);
    // The footer's text line sits at the very bottom of the page.
    const qreal top = m_size.height() - fm.height();
    const QRectF line(0, top, m_size.width(), fm.height());
    m_painter.save();
    m_painter.setFont(footerFont);
    m_painter.setPen(QColor(90, 90, 90));
    m_painter.drawLine(QPointF(0, top - kFooterGapPoints * kPoint / 2),
                       QPointF(m_size.width(), top - kFooterGapPoints * kPoint / 2));
    // The left text is elided in the middle so that it leaves room for the right text plus a 20 pt
    // gap.
    const qreal rightWidth = right.isEmpty() ? 0 : fm.horizontalAdvance(right);
    m_painter.drawText(
        line, Qt::AlignLeft | Qt::AlignVCenter,
        fm.elidedText(left, Qt::ElideMiddle, line.width() - rightWidth - 20 * kPoint));
    if (!right.isEmpty())
        m_painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, right);
    m_painter.restore();
}

} // namespace qm::printing
