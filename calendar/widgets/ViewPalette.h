// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

namespace qm::widgets
{

// The colours the views draw their days and hours in: the paper and the ink of the desktop's
// palette (light or dark) and shades between them. A day's category colour is not among them: it
// stays what it is, with black or white on it, whichever reads better.
class ViewPalette
{
public:
    explicit ViewPalette(const QPalette& palette);
    ViewPalette(const QColor& paper, const QColor& ink);

    QColor paper() const { return m_paper; }
    QColor ink() const { return m_ink; }
    // Between the ink (0) and the paper (1): lines, dimmed numbers, the headings' band.
    QColor shade(double towardsPaper) const;
    bool darkPaper() const;

    // a to b by t from 0 to 1.
    static QColor blend(const QColor& a, const QColor& b, double t);
    // Black or white, whichever stands out more on the background.
    static QColor inkOn(const QColor& background);
    // The contrast of two colours as the accessibility guidelines reckon it, from 1 (none) to 21
    // (black on white).
    static double contrast(const QColor& a, const QColor& b);
    // The wanted colour where it reaches the ratio on the background, else the nearest colour
    // towards black or white (whichever reads better there) that does.
    static QColor readableOn(const QColor& background, const QColor& wanted, double ratio);

private:
    // The least move of the wanted colour towards black or white that reaches the ratio.
    static QColor movedUntilReadable(const QColor& background, const QColor& wanted, double ratio);

    QColor m_paper;
    QColor m_ink;
};

} // namespace qm::widgets
