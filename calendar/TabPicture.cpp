// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/TabPicture.h"

#include "common/Twips.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <array>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

namespace
{

struct TabShape {
    double left;         // twips from the strip's left edge
    double right;        // twips
    const char* caption; // English; drawn in the user's language
};

// Over the click areas Image2(0) 120..1080, Image2(1) 960..2040 and Image2(2) 2040..3045.
constexpr std::array<TabShape, 3> kTabs{{
    {120, 1080, QT_TRANSLATE_NOOP("TabStrip", "Daily View")},
    {960, 2040, QT_TRANSLATE_NOOP("TabStrip", "Monthly View")},
    {2040, 3045, QT_TRANSLATE_NOOP("TabStrip", "Yearly View")},
}};

constexpr double kWidth = 3165;
constexpr double kHeight = 300;

void drawTab(QPainter& p, const TabShape& tab, bool front, int height)
{
    const double left = twips::toPixelsX(tab.left);
    const double right = twips::toPixelsX(tab.right);
    const double slope = height * 0.35;
    const double top = front ? 0.5 : 2.5;
    const double bottom = height - 0.5;

    QPainterPath outline;
    outline.moveTo(left + 0.5, bottom);
    outline.lineTo(left + slope, top);
    outline.lineTo(right - slope, top);
    outline.lineTo(right - 0.5, bottom);

    QPainterPath body = outline;
    body.closeSubpath();
    p.fillPath(body, front ? QColor(0xF4, 0xF4, 0xF4) : QColor(0xA8, 0xA8, 0xA8));
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.drawPath(outline);
    if (front) {
        // The front tab opens into the window below it.
        p.setPen(QPen(QColor(0xF4, 0xF4, 0xF4), 1));
        p.drawLine(QPointF(left + 1.5, bottom), QPointF(right - 1.5, bottom));
    }

    // As large as half the tab's height, smaller where the caption would not fit between the
    // slanted edges at the height of its capitals (a wide stand-in type): a caption is never cut.
    const QString caption = QCoreApplication::translate("TabStrip", tab.caption);
    const QRectF area(left, top + 1, right - left, height - top - 1);
    QFont font;
    font.setFamilies({u"MS Sans Serif"_s, u"Microsoft Sans Serif"_s, u"Arial"_s,
                      u"Liberation Sans Narrow"_s, u"DejaVu Sans Condensed"_s});
    font.setBold(front);
    double inset = slope;
    for (int pixels = qMax(8, int(height * 0.5)); pixels >= 6; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetricsF metrics(font);
        const double capitalsTop = area.center().y() - metrics.capHeight() / 2;
        inset = slope * (bottom - capitalsTop) / (bottom - top) + 1.5;
        if (metrics.horizontalAdvance(caption) <= area.width() - 2 * inset)
            break;
    }
    p.setFont(font);
    p.setPen(front ? QColor(0, 0, 0x80) : QColor(0x20, 0x20, 0x20));
    p.drawText(area.adjusted(inset, 0, -inset, 0), Qt::AlignCenter, caption);
}

} // namespace

QPixmap drawTabPicture(int front, qreal devicePixelRatio)
{
    const QSize size(twips::toPixelsX(kWidth), twips::toPixelsY(kHeight));
    QPixmap picture(size * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int height = size.height();

    // The strip's base line, then the back tabs, then the front one over them.
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.drawLine(QPointF(0, height - 0.5), QPointF(size.width(), height - 0.5));
    for (int i = 0; i < int(kTabs.size()); ++i)
        if (i != front)
            drawTab(p, kTabs[std::size_t(i)], false, height);
    if (front >= 0 && front < int(kTabs.size()))
        drawTab(p, kTabs[std::size_t(front)], true, height);
    return picture;
}

} // namespace qm::calendar
