// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QRect>
#include <QSizeF>
#include <QTransform>

class QPainter;
class QPaintDevice;

namespace qm::printing
{

// One page as the layouts see it: painted from its top-left corner in units of a tenth of a
// point, whatever the device's resolution, so that the printer, the preview, a PDF and an image
// show the same page. Fonts are sized in the same units, which keeps the text's widths exact at
// every resolution.
class PageCanvas
{
public:
    static constexpr qreal kPoint = 10; // units per point

    // Takes the painter over for the page (device pixels, as the device's page rectangle gives
    // them); the painter's state comes back when the canvas ends.
    PageCanvas(QPainter& painter, const QRect& page);
    ~PageCanvas();
    PageCanvas(const PageCanvas&) = delete;
    PageCanvas& operator=(const PageCanvas&) = delete;

    QPainter& painter() const { return m_painter; }
    QPaintDevice* device() const;
    // The page's size in units.
    QSizeF size() const { return m_size; }

    // A font of the given size in points.
    static QFont font(qreal points, bool bold = false, bool italic = false);
    QFontMetricsF metrics(const QFont& font) const;

    // From units to the device's pixels, and the page's size in units, for a page of a device.
    static QTransform transform(const QPaintDevice& device, const QRect& page);
    static QSizeF sizeOf(const QPaintDevice& device, const QRect& page);

    // The foot of the page: the file's name on the left, a page number on the right (none when
    // empty); returns the height it takes.
    static qreal footerHeight();
    void paintFooter(const QString& left, const QString& right) const;

private:
    QPainter& m_painter;
    QSizeF m_size;
};

} // namespace qm::printing
