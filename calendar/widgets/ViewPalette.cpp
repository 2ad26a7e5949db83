// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/ViewPalette.h"

#include <QHash>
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

QColor ViewPalette::readableOn(const QColor& background, const QColor& wanted, double ratio)
{
    if (contrast(wanted, background) >= ratio)
        return wanted;
    // A view asks this for every cell it paints, of a handful of colour pairs: the search for
    // each pair's colour is made once.
    thread_local QHash<std::pair<quint64, quint64>, std::pair<double, QColor>> found;
    const std::pair<quint64, quint64> pair{quint64(background.rgba64()), quint64(wanted.rgba64())};
    if (const auto known = found.constFind(pair); known != found.cend() && known->first == ratio)
        return known->second;
    if (found.size() > 1024)
        found.clear();
    const QColor readable = movedUntilReadable(background, wanted, ratio);
    found.insert(pair, {ratio, readable});
    return readable;
}

QColor ViewPalette::movedUntilReadable(const QColor& background, const QColor& wanted, double ratio)
{
    const QColor far = inkOn(background);
    // The contrast grows as the colour moves towards the far end: find the least move that
    // reaches the ratio (or the far end itself, where nothing less does).
    double low = 0;
    double high = 1;
    for (int step = 0; step < 20; ++step) {
        const double middle = (low + high) / 2;
        if (contrast(blend(wanted, far, middle), background) >= ratio)
            high = middle;
        else
            low = middle;
    }
    // blend rounds to whole steps of a channel: take one step more where the ratio was missed.
    QColor found = blend(wanted, far, high);
    while (contrast(found, background) < ratio && high < 1) {
        high = qMin(1.0, high + 0.01);
        found = blend(wanted, far, high);
    }
    return found;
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
