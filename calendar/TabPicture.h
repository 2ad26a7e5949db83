// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>

namespace qm::calendar
{

// Draws the tab strip's picture: the tabs "Daily View", "Monthly View" and "Yearly View" side by
// side over the click areas of the strip, the tab front (0, 1 or 2) drawn in front. The picture
// is 3165 x 300 twips at the screen's resolution, drawn at the given device pixel ratio so that
// it stays sharp on a scaled screen. Each caption is set as large as fits on its tab.
QPixmap drawTabPicture(int front, qreal devicePixelRatio = 1.0);

} // namespace qm::calendar
