// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>

class QAbstractButton;
class QWidget;

namespace qm::test
{

// The colours of a dark desktop theme, for the windows as a dark desktop shows them.
QPalette darkDesktopPalette();

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrast(QColor a, QColor b);

// How well a control's ink reads on what it is drawn on, as the user sees it: the control's area
// (or a part of it, in the control's coordinates) in the picture of its whole window, the colour
// covering most of it taken as the background, the ink as the pixel farthest from it.
double inkContrast(const QWidget* control, QRect area = {});

// How a checked option button's mark reads: against the inside of an unchecked indicator (the
// same button style, so the pixels that differ are the mark), and against the colour the button
// stands on (the mark is dark ink on a light window only if both read).
struct MarkContrast {
    double onIndicator = 0;
    double onSurface = 0;
};
MarkContrast checkedMarkContrast(const QAbstractButton* checked, const QAbstractButton* unchecked);

} // namespace qm::test
