// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

namespace qm::test
{

// A picture of a widget at a device pixel ratio, as a screen with that scale shows it.
inline QImage renderAt(QWidget& view, qreal ratio)
{
    QImage image(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    view.render(&image);
    return image;
}

// A rectangle in the widget's coordinates as the pixels it covers in such a picture.
inline QRect devicePixels(const QRect& r, qreal ratio)
{
    return QRect(QPoint(int(r.left() * ratio), int(r.top() * ratio)),
                 QSize(int(r.width() * ratio), int(r.height() * ratio)));
}

} // namespace qm::test
