// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace qm
{

// A menu of a window's menu bar opened from the keyboard (Alt+F) takes the focus to the bar, and
// Esc in the menu closes the menu but leaves the bar holding the focus, waiting for a second Esc;
// keys meant for the window (Alt+Right in the day view) then went nowhere. Here a menu that closes
// without another menu of the bar opening ends the bar's keyboard use as that second Esc would,
// which gives the focus back to the control that had it.
class MenuBarFocus
{
public:
    // Watches the menus of the window's menu bars; a menu added later is watched at the next call
    // (windows call it each time they are shown).
    static void watch(QWidget* window);
};

} // namespace qm
