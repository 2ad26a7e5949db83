// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

// The type faces of the program's windows. Where a face is not installed, a close one stands in:
// a condensed sans serif for "MS Sans Serif" and "Arial", a serif for "Times New Roman", a heavy
// display type for "Tubular".
namespace qm::dbwindow
{

QFont windowFont(const QString& family, double pointSize, bool bold);
// Bold 8.25-point "MS Sans Serif", the font of every window.
QFont windowFont();

} // namespace qm::dbwindow
