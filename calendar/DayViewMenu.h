// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>
#include <vector>

class QMenu;
class QPoint;

namespace qm::calendar
{

class frmCalendar;

// The day view's context menu (mnuDay): a right click on an appointment, the Menu key or
// Shift+F10. It is filled afresh each time it opens by the parts of the window that offer
// something for the appointment the click or the cursor is on (-1: an empty slot), in the
// order they were added; an empty menu does not open.
class DayViewMenu : public QObject
{
    Q_OBJECT
public:
    using Filler = std::function<void(QMenu& menu, int taskIndex)>;

    explicit DayViewMenu(frmCalendar& window);

    void addFiller(Filler filler);
    // The menu as last filled (it stays the window's child between openings).
    QMenu* menu() const { return m_menu; }

    // Fills the menu for a task and shows it at a place on the screen.
    void open(int taskIndex, const QPoint& globalPos);

private:
    frmCalendar& m_window;
    QMenu* m_menu;
    std::vector<Filler> m_fillers;
};

} // namespace qm::calendar
