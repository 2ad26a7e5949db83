// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbwindow/Pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace qm::dbwindow
{

namespace
{

// Colours shared by every picture: binding, outline ink, page, drum body and drum lid.
const QColor kBinding(192, 0, 0);
const QColor kInk(40, 40, 40);
const QColor kPage(255, 255, 250);
const QColor kDrum(70, 110, 180);
const QColor kDrumTop(140, 175, 230);

// Every picture starts from a transparent pixmap, so only what is drawn covers the background it
// lies on.
QPixmap blank(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A calendar page inside the rectangle: a red binding band with two rings and a grid of days,
// one of them marked.
void drawCalendarPage(QPainter& p, const QRectF& r)
{
    const qreal line = std::max<qreal>(1.0, r.width() / 32.0);
    p.setPen(QPen(kInk, line));
    p.setBrush(kPage);
    p.drawRoundedRect(r, r.width() / 12.0, r.width() / 12.0);
    const QRectF band(r.left(), r.top(), r.width(), r.height() * 0.28);
    QPainterPath top;
    top.addRoundedRect(band, r.width() / 12.0, r.width() / 12.0);
    // The band's rounded rectangle plus a plain rectangle over its lower half, merged by
    // simplified(), rounds only the top corners, so the band meets the page in a straight edge.
    top.addRect(band.adjusted(0, band.height() / 2, 0, 0));
    p.fillPath(top.simplified(), kBinding);
    p.setBrush(Qt::NoBrush);
    // The outline is drawn again without a brush because the band's fill covered the top of the
    // first one.
    p.drawRoundedRect(r, r.width() / 12.0, r.width() / 12.0);
    // Rings.
    p.setPen(QPen(kInk, line * 1.4, Qt::SolidLine, Qt::RoundCap));
    for (qreal x : {0.3, 0.7}) {
        const qreal cx = r.left() + r.width() * x;
        // Each ring starts 6% of the page height above the page, which is why callers leave room
        // above the rectangle (calendarPicture leaves 14% of the side).
        p.drawLine(QPointF(cx, r.top() - r.height() * 0.06),
                   QPointF(cx, r.top() + band.height() * 0.45));
    }
    // Days: four rows of five.
    const int columns = 5;
    const int rows = 4;
    const QRectF grid = r.adjusted(r.width() * 0.12, band.height() + r.height() * 0.08,
                                   -r.width() * 0.12, -r.height() * 0.1);
    const qreal cw = grid.width() / columns;
    const qreal ch = grid.height() / rows;
    p.setPen(Qt::NoPen);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // A cell takes 64% of its slot, with an 18% margin on each side (18 + 64 + 18 = 100),
            // so neighbouring days never touch.
            const QRectF cell(grid.left() + column * cw + cw * 0.18,
                              grid.top() + row * ch + ch * 0.18, cw * 0.64, ch * 0.64);
            // Only the day in the second row and fourth column is green.
            p.setBrush((row == 1 && column == 3) ? QColor(0, 170, 0) : QColor(150, 150, 150));
            p.drawRect(cell);
        }
    }
}

void drawDrum(QPainter& p, const QRectF& r)
{
    const qreal line = std::max<qreal>(1.0, r.width() / 24.0);
    // The lid and the drum's bottom are ellipses 28% of the drum's height tall.
    const qreal lid = r.height() * 0.28;
    QPainterPath body;
    body.moveTo(r.left(), r.top() + lid / 2);
    body.lineTo(r.left(), r.bottom() - lid / 2);
    // From the left end of the bottom ellipse, 180 degrees counter-clockwise through its lowest
    // point, giving the rounded bottom of the body.
    body.arcTo(QRectF(r.left(), r.bottom() - lid, r.width(), lid), 180, 180);
    body.lineTo(r.right(), r.top() + lid / 2);
    // Closing the path gives a straight top edge, which the lid drawn last covers.
    body.closeSubpath();
    p.setPen(QPen(kInk, line));
    p.setBrush(kDrum);
    p.drawPath(body);
    // Bands round the drum.
    p.setBrush(Qt::NoBrush);
    for (qreal f : {0.4, 0.7})
        p.drawArc(QRectF(r.left(), r.top() + r.height() * f - lid / 2, r.width(), lid), 180 * 16,
                  180 * 16);
    p.setBrush(kDrumTop);
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), lid));
}

void drawPlus(QPainter& p, const QPointF& centre, qreal size)
{
    p.setPen(QPen(QColor(0, 100, 0), std::max<qreal>(1.0, size / 10)));
    p.setBrush(QColor(0, 190, 0));
    p.drawEllipse(centre, size / 2, size / 2);
    p.setPen(QPen(Qt::white, size / 6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(centre.x() - size * 0.28, centre.y()),
               QPointF(centre.x() + size * 0.28, centre.y()));
    p.drawLine(QPointF(centre.x(), centre.y() - size * 0.28),
               QPointF(centre.x(), centre.y() + size * 0.28));
}

void drawPen(QPainter& p, const QPointF& tip, const QPointF& end, qreal width)
{
    const QLineF axis(tip, end);
    // The axis turned a quarter turn and scaled to half the width; tip and end must differ, since
    // the axis length divides.
    const QPointF normal = QPointF(-axis.dy(), axis.dx()) / axis.length() * (width / 2);
    // The nib takes the first 15% of the way from tip to end; the barrel the rest.
    const QPointF neck = tip + (end - tip) * 0.15;
    QPainterPath nib;
    nib.moveTo(tip);
    nib.lineTo(neck + normal);
    nib.lineTo(neck - normal);
    nib.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(220, 190, 120));
    p.drawPath(nib);
    QPainterPath barrel;
    barrel.moveTo(neck + normal);
    barrel.lineTo(end + normal);
    barrel.lineTo(end - normal);
    barrel.lineTo(neck - normal);
    barrel.closeSubpath();
    p.setBrush(QColor(0, 0, 192));
    p.drawPath(barrel);
}

} // namespace

QPixmap calendarPicture(int side)
{
    QPixmap pixmap = blank(QSize(side, side));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawCalendarPage(p, QRectF(side * 0.1, side * 0.14, side * 0.8, side * 0.78));
    return pixmap;
}

QPixmap databasePicture(int side)
{
    QPixmap pixmap = blank(QSize(side, side));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawDrum(p, QRectF(side * 0.18, side * 0.08, side * 0.64, side * 0.84));
    return pixmap;
}

QPixmap createPicture(int side)
{
    QPixmap pixmap = blank(QSize(side, side));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The drum sits up and to the left so that the plus, as wide as half the side and centred at
    // 70%, overlaps its lower right and reaches 95% of the side.
    drawDrum(p, QRectF(side * 0.08, side * 0.06, side * 0.6, side * 0.8));
    drawPlus(p, QPointF(side * 0.7, side * 0.7), side * 0.5);
    return pixmap;
}

QPixmap cancelPicture(int side)
{
    QPixmap pixmap = blank(QSize(side, side));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(side / 2.0, side / 2.0);
    const qreal radius = side * 0.42;
    p.setPen(QPen(QColor(120, 0, 0), std::max<qreal>(1.0, side / 24.0)));
    p.setBrush(QColor(210, 20, 20));
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(Qt::white, side / 8.0, Qt::SolidLine, Qt::RoundCap));
    // The cross's arms reach half the radius from the centre along each diagonal.
    const qreal arm = radius * 0.5;
    p.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
    p.drawLine(centre + QPointF(arm, -arm), centre + QPointF(-arm, arm));
    return pixmap;
}

QPixmap aboutPicture(QSize size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    // A second page behind the first, for depth.
    p.save();
    // The back page is drawn first, about a pivot at 58% across and 12% down turned 8 degrees; its
    // rectangle starts left of the pivot, so most of it lies behind the front page.
    p.translate(w * 0.58, h * 0.12);
    p.rotate(8);
    drawCalendarPage(p, QRectF(-w * 0.3, 0, w * 0.52, h * 0.74));
    // Restoring undoes the turn before the front page is drawn.
    p.restore();
    drawCalendarPage(p, QRectF(w * 0.08, h * 0.1, w * 0.56, h * 0.8));
    drawPen(p, QPointF(w * 0.46, h * 0.86), QPointF(w * 0.96, h * 0.3), h * 0.09);
    return pixmap;
}

namespace
{
QIcon iconFrom(QPixmap (*draw)(int))
{
    QIcon icon;
    // Five sizes, so the icon can pick the one nearest to each size it is shown at.
    for (int side : {16, 24, 32, 48, 64})
        icon.addPixmap(draw(side));
    return icon;
}
} // namespace

QIcon programIcon()
{
    return iconFrom(&calendarPicture);
}

QIcon createIcon()
{
    return iconFrom(&createPicture);
}

QIcon cancelIcon()
{
    return iconFrom(&cancelPicture);
}

} // namespace qm::dbwindow
