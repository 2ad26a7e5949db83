// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace qm::calendar
{

// The keys of the calendar window's tab strip, wherever the focus is in the window: Ctrl+Tab and
// Ctrl+Shift+Tab go to the next and the previous tab round the strip (Daily, Monthly, Yearly
// View), Ctrl+1, Ctrl+2 and Ctrl+3 pick one of them. Each key runs the tab's click with its
// index, exactly as a click on the tab with the mouse does.
class TabKeys : public QObject
{
public:
    // currentTab gives the index of the tab shown now (0 Day, 1 Month, 2 Year).
    TabKeys(QWidget* window, std::function<int()> currentTab, std::function<void(int)> click);

private:
    void step(int by);

    std::function<int()> m_currentTab;
    std::function<void(int)> m_click;
};

} // namespace qm::calendar
