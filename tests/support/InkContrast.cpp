// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/InkContrast.h"

#include <QAbstractButton>
#include <QHash>
#include <QImage>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <cmath>

namespace qm::test
{

namespace
{

// Each channel (0 to 1) is linearised: at or below 0.03928 it is divided by 12.92, otherwise it
// goes through the power curve. The results are then weighted, so white gives 1 and black gives 0.
double luminance(QColor colour)
{
    auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// The part of the window's picture that shows area of widget.
QImage windowPicture(const QWidget* widget, QRect area)
{
    const QWidget* window = widget->window();
    // grab() paints the whole window, so the picture includes what parents draw behind the widget.
    // Widget coordinates are scaled by the image's pixel ratio. For example, at ratio 2 an area at
    // (10,5) of size 20×10 becomes pixels (20,10) of size 40×20. The area is then cut to the
    // image, and the result may be empty.
    const QImage image = const_cast<QWidget*>(window)->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRect inWindow(widget->mapTo(window, area.topLeft()), area.size());
    const QRect pixels(QPoint(int(inWindow.x() * ratio), int(inWindow.y() * ratio)),
                       QSize(int(inWindow.width() * ratio), int(inWindow.height() * ratio)));
    return image.copy(pixels.intersected(image.rect()));
}

// Every pixel is counted. When two colours have the same count, the winner is whichever QHash
// visits first, and that order is not defined.
QColor commonestColour(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb commonest = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            commonest = it.key();
        }
    }
    return QColor::fromRgb(commonest);
}

// The style is asked for the radio indicator's rectangle, in the button's coordinates, for an
// option filled from the button's state and text.
QRect indicatorRect(const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
}

} // namespace

QPalette darkDesktopPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    dark.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x6a, 0xc8));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3a, 0x3a));
    dark.setColor(QPalette::ToolTipText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
    return dark;
}

// The lighter luminance plus 0.05 is divided by the darker one plus 0.05. White against black
// gives 1.05 / 0.05 = 21; a colour against itself gives 1.
double contrast(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A null area means the whole control. An empty picture gives 0; otherwise the result is at least
// 1, the largest contrast of any pixel against the commonest colour.
double inkContrast(const QWidget* control, QRect area)
{
    const QImage picture = windowPicture(control, area.isNull() ? control->rect() : area);
    if (picture.isNull())
        return 0;
    const QColor background = commonestColour(picture);
    double best = 1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            best = std::max(best, contrast(picture.pixelColor(x, y), background));
    return best;
}

// The two indicators are compared pixel by pixel, so they must be the same size; otherwise both
// results stay 0. Because contrast is at least 1 and onIndicator starts at 0, the first pixel
// always sets mark. The surface colour is taken from the whole unchecked button.
MarkContrast checkedMarkContrast(const QAbstractButton* checked, const QAbstractButton* unchecked)
{
    const QImage on = windowPicture(checked, indicatorRect(checked));
    const QImage off = windowPicture(unchecked, indicatorRect(unchecked));
    const QColor surface = commonestColour(windowPicture(unchecked, unchecked->rect()));
    MarkContrast result;
    if (on.isNull() || on.size() != off.size())
        return result;
    // The mark's own colour is where it differs most from the unchecked indicator (its edges
    // blend into the indicator's inside).
    QColor mark;
    for (int y = 0; y < on.height(); ++y) {
        for (int x = 0; x < on.width(); ++x) {
            const double difference = contrast(on.pixelColor(x, y), off.pixelColor(x, y));
            if (difference > result.onIndicator) {
                result.onIndicator = difference;
                mark = on.pixelColor(x, y);
            }
        }
    }
    if (mark.isValid())
        result.onSurface = contrast(mark, surface);
    return result;
}

} // namespace qm::test
