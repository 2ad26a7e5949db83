// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <Qt>

class QPainter;

namespace qm
{
struct Category;
}

namespace qm::printing
{

// How a category looks on paper. Its colour alone does not survive grey-scale printing (the
// red and the magenta come out as nearly the same grey), so each category also has a border of
// its own (solid, dashed, dotted, dash-dotted) and its letter; the legend shows all three.
class CategoryLook
{
public:
    // The category's own colour, and a light tint of it that text stays readable on.
    static QColor colour(const Category& category);
    static QColor tint(const Category& category);
    // The darker shade its border is drawn in.
    static QColor ink(const Category& category);
    static Qt::PenStyle borderStyle(const Category& category);

    // A day's cell: the tint, and the border a little inside the cell's edge, width units wide.
    static void paintCell(QPainter& painter, const QRectF& cell, const Category& category,
                          qreal width);
    // The letter on a small white box framed in the border's shade.
    static void paintBadge(QPainter& painter, const QRectF& box, const Category& category,
                           const QFont& font);
    // The legend's sample of a category: a small cell with its badge in the middle.
    static void paintSwatch(QPainter& painter, const QRectF& area, const Category& category,
                            const QFont& letterFont);
};

} // namespace qm::printing
