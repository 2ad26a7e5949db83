#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QWidget>

namespace qm::test
{

// Collects a view's notifications as log lines ("DateSelected 1996-03-05 0 0 0") in the order
// they were raised.
class ViewProbe : public QObject
{
public:
    QStringList lines;

    void add(const QString& line) { lines << line; }
    QStringList take()
    {
        QStringList out = lines;
        lines.clear();
        return out;
    }
};

// The colour of one pixel of the view as it is painted now.
inline QColor pixelOf(QWidget& view, QPoint pos)
{
    const QImage image = view.grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(int(pos.x() * ratio), int(pos.y() * ratio));
}

} // namespace qm::test
