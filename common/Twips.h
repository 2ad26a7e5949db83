// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Positions and sizes in twips (1440 to the inch), converted with the screen's logical
// resolution.
namespace qm::twips
{

inline constexpr double kPerInch = 1440.0;

double dpiX();
double dpiY();
int toPixelsX(double twips);
int toPixelsY(double twips);
double fromPixelsX(int pixels);
double fromPixelsY(int pixels);
QPoint toPixels(double x, double y);
QSize toPixels(QSize twipsSize);
// A rectangle given as x, y, width and height in twips.
QRect rect(double x, double y, double width, double height);

// Places a widget by its position and size in twips, relative to its parent.
void place(QWidget* widget, double x, double y, double width, double height);

// The screen's size in twips.
QSize screenSize();

// Centres a window: left = (screen width - window width) / 2, top = (screen height - window
// height) / 2, in twips with fractional division, from the window's outer size. Edges may be
// negative when the window is larger than the screen. Returns the new top-left in pixels.
QPoint centredTopLeft(QSize screenTwips, QSize outerTwips);
// Centres a window by its outer size. One that has no frame yet (not shown before) is centred
// by its inner size now and again by its outer size once the window system has framed it.
void centre(QWidget* window);

} // namespace qm::twips
