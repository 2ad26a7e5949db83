// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/CategoryLook.h"

#include "common/Category.h"
#include "printing/PageCanvas.h"

#include <QPainter>
#include <QPen>

namespace qm::printing
{
namespace
{

// Blends the two colours channel by channel, with share as the weight of a: 1 gives a, 0 gives b.
// No alpha is passed, so the result is opaque.
QColor mixed(const QColor& a, const QColor& b, qreal share)
{
    return QColor::fromRgbF(float(a.redF() * share + b.redF() * (1 - share)),
                            float(a.greenF() * share + b.greenF() * (1 - share)),
                            float(a.blueF() * share + b.blueF() * (1 - share)));
}

} // namespace

QColor CategoryLook::colour(const Category& category)
{
    return QColor(category.red, category.green, category.blue);
}

QColor CategoryLook::tint(const Category& category)
{
    // Forty parts of the colour to sixty of white, so a channel at 0.5 becomes 0.5 × 0.4 + 1 × 0.6
    // = 0.8.
    return mixed(colour(category), Qt::white, 0.4);
}

QColor CategoryLook::ink(const Category& category)
{
    // Black adds nothing, so each channel is just scaled to 0.55 of itself: 0.8 becomes 0.44.
    return mixed(colour(category), Qt::black, 0.55);
}

Qt::PenStyle CategoryLook::borderStyle(const Category& category)
{
    // Indexes 1 to 3 get their own line style; 0 and any index above 3 fall through to
    // dash-dotted.
    switch (category.index) {
    case 1:
        return Qt::SolidLine;
    case 2:
        return Qt::DashLine;
    case 3:
        return Qt::DotLine;
    default:
        break;
    }
    return Qt::DashDotLine;
}

void CategoryLook::paintCell(QPainter& painter, const QRectF& cell, const Category& category,
                             qreal width)
{
    // Saving and restoring around the cell keeps the caller's pen and brush unchanged afterwards.
    painter.save();
    painter.fillRect(cell, tint(category));
    QPen pen(ink(category), width, borderStyle(category), Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen's stroke is centred on its path, so moving the rectangle in by one and a half widths
    // keeps the whole stroke inside the tint. With width 2, each side moves in by 3.
    const qreal inset = width * 1.5;
    painter.drawRect(cell.adjusted(inset, inset, -inset, -inset));
    painter.restore();
}

void CategoryLook::paintBadge(QPainter& painter, const QRectF& box, const Category& category,
                              const QFont& font)
{
    painter.save();
    // A white ground keeps the black letter readable in grey too, where the red or the magenta
    // would come out dark.
    painter.setPen(QPen(ink(category), 0.8 * PageCanvas::kPoint));
    painter.setBrush(Qt::white);
    const qreal radius = box.height() / 5;
    painter.drawRoundedRect(box, radius, radius);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, category.letterText());
    painter.restore();
}

void CategoryLook::paintSwatch(QPainter& painter, const QRectF& area, const Category& category,
                               const QFont& letterFont)
{
    painter.save();
    painter.setPen(QPen(QColor(120, 120, 120), 0.5 * PageCanvas::kPoint));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
    painter.restore();
    // The cell is painted over the grey frame. Its border is a fourteenth of the height, so a
    // 16-point swatch has a border of about 1.14 points.
    paintCell(painter, area, category, area.height() / 14);
    // The badge is a square 55% of the swatch's height, centred on the swatch.
    const qreal side = area.height() * 0.55;
    QRectF badge(0, 0, side, side);
    badge.moveCenter(area.center());
    paintBadge(painter, badge, category, letterFont);
}

} // namespace qm::printing
