// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/Legend.h"

#include "common/Category.h"
#include "printing/CategoryLook.h"
#include "printing/PageCanvas.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace qm::printing
{
namespace
{

constexpr qreal kTextPoints = 9;
constexpr qreal kSwatchPoints = 16;
constexpr qreal kGapPoints = 5;
constexpr qreal kEntryGapPoints = 16;

} // namespace

qreal Legend::height()
{
    // The swatch's height plus a gap above and below: (16 + 2 × 5) points.
    return (kSwatchPoints + 2 * kGapPoints) * PageCanvas::kPoint;
}

QString Legend::countText(int categoryIndex, int count)
{
    // The category's caption, a blank, then the number, for example "Event 5".
    return kCategories[std::size_t(categoryIndex)].caption() + u' ' + QString::number(count);
}

QString Legend::notesText(int daysWithNotes)
{
    // Exactly one day takes the singular; every other count, 0 included, takes the plural.
    return daysWithNotes == 1
               ? QCoreApplication::translate("Printing", "1 day with a note")
               : QCoreApplication::translate("Printing", "%1 days with notes").arg(daysWithNotes);
}

void Legend::paintNoteMark(const PageCanvas& canvas, const QRectF& cell, qreal size)
{
    QPainterPath corner;
    // A right triangle in the cell's bottom-right corner, each leg size long.
    corner.moveTo(cell.right(), cell.bottom() - size);
    corner.lineTo(cell.right(), cell.bottom());
    corner.lineTo(cell.right() - size, cell.bottom());
    corner.closeSubpath();
    canvas.painter().fillPath(corner, QColor(40, 40, 40));
}

void Legend::paint(const PageCanvas& canvas, const QRectF& area, const CategoryCounts& counts,
                   int daysWithNotes, bool noteMark)
{
    QPainter& painter = canvas.painter();
    const QFont textFont = PageCanvas::font(kTextPoints);
    const QFont letterFont = PageCanvas::font(kSwatchPoints * 0.42, true);
    const QFontMetricsF fm = canvas.metrics(textFont);
    const qreal unit = PageCanvas::kPoint;
    const qreal swatchHeight = kSwatchPoints * unit;
    const qreal swatchWidth = swatchHeight * 1.6;
    // The swatches are centred vertically in the area.
    const qreal top = area.top() + (area.height() - swatchHeight) / 2;
    const QString notes = notesText(daysWithNotes);

    // On narrow paper the whole key is drawn smaller rather than cut off.
    qreal width = fm.horizontalAdvance(notes) + (noteMark ? swatchWidth + kGapPoints * unit : 0);
    for (std::size_t k = 1; k < kCategories.size(); ++k)
        width += swatchWidth + (kGapPoints + kEntryGapPoints) * unit +
                 fm.horizontalAdvance(countText(int(k), counts[k]));
    painter.save();
    // The key shrinks about its left edge and vertical centre, so it stays left-aligned and
    // centred. A key 600 wide in an area 450 wide is scaled by 0.75.
    if (width > area.width() && width > 0) {
        const qreal scale = area.width() / width;
        painter.translate(area.left(), area.center().y());
        painter.scale(scale, scale);
        painter.translate(-area.left(), -area.center().y());
    }

    qreal x = area.left();
    painter.setFont(textFont);
    painter.setPen(Qt::black);
    for (std::size_t k = 1; k < kCategories.size(); ++k) {
        const QRectF swatch(x, top, swatchWidth, swatchHeight);
        CategoryLook::paintSwatch(painter, swatch, kCategories[k], letterFont);
        x = swatch.right() + kGapPoints * unit;
        const QString text = countText(int(k), counts[k]);
        // The text's rectangle is one unit wider than the text's advance, so rounding does not
        // clip its last letter.
        painter.drawText(QRectF(x, area.top(), fm.horizontalAdvance(text) + unit, area.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        x += fm.horizontalAdvance(text) + kEntryGapPoints * unit;
    }
    if (noteMark) {
        const QRectF sample(x, top, swatchWidth, swatchHeight);
        painter.save();
        // The sample gets the same thin grey frame as a category swatch.
        painter.setPen(QPen(QColor(120, 120, 120), 0.5 * unit));
        painter.drawRect(sample);
        painter.restore();
        // The corner mark is 40% of the swatch's height.
        paintNoteMark(canvas, sample, swatchHeight * 0.4);
        x = sample.right() + kGapPoints * unit;
    }
    painter.drawText(QRectF(x, area.top(), fm.horizontalAdvance(notes) + unit, area.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, notes);
    painter.restore();
}

} // namespace qm::printing
