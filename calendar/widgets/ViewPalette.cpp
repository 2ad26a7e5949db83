// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/ViewPalette.h"

#include <cmath>

namespace qm::widgets
{

ViewPalette::ViewPalette(const QPalette& palette)
    : ViewPalette(palette.color(QPalette::Base), palette.color(QPalette::Text))
{
}

ViewPalette::ViewPalette(const QColor& paper, const QColor& ink) : m_paper(paper), m_ink(ink)
{
    // A palette whose text would not read on its paper (a style that leaves Base and Text
    // unmatched) gets the ink that does.
    if (contrast(m_ink, m_paper) < 4.5)
        m_ink = inkOn(m_paper);
}

QColor ViewPalette::shade(double towardsPaper) const
{
    return blend(m_ink, m_paper, towardsPaper);
}

bool ViewPalette::darkPaper() const
{
    return contrast(Qt::white, m_paper) > contrast(Qt::black, m_paper);
}

QColor ViewPalette::blend(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t),
                            float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

QColor ViewPalette::inkOn(const QColor& background)
{
    return contrast(Qt::black, background) >= contrast(Qt::white, background) ? QColor(Qt::black)
                                                                              : QColor(Qt::white);
}

double ViewPalette::contrast(const QColor& a, const QColor& b)
{
    auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    auto luminance = [&](const QColor& c) {
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace qm::widgets
