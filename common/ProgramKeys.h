// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>

class QWidget;

namespace qm
{

// The keys that work alike in every window of the program: Ctrl+Q ends the program once every
// window has stored what the user typed (Forms::End), F1 shows the help window ("frmHelp").
//
// Each key belongs to one action of the window, so that no two shortcuts of a window compete for
// it: an item of the window's menus that shows the key, or else an action of the window itself
// (addMissing).
class ProgramKeys
{
public:
    static QKeySequence exitKey();
    static QKeySequence helpKey();

    // Gives the window Ctrl+Q and F1 where none of its actions has them yet (a window without
    // such menu items: a dialog, the help or About window).
    static void addMissing(QWidget* window);
};

} // namespace qm
