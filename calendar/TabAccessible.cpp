// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/TabAccessible.h"

#include "calendar/TabArea.h"
#include "calendar/TabStrip.h"

#include <QLabel>

namespace qm::calendar
{

// The role given here makes the area a page tab; its name is the accessible name that TabArea set
// from the tab's caption.
TabAccessible::TabAccessible(TabArea* area, TabStrip* strip)
    : QAccessibleWidget(area, QAccessible::PageTab), m_strip(strip)
{
}

TabArea* TabAccessible::area() const
{
    // The widget is always the TabArea handed to the constructor, so the static cast holds.
    return static_cast<TabArea*>(widget());
}

QAccessibleInterface* TabAccessible::parent() const
{
    // Reports the strip's picture as the parent, so the tab sits in the tab list rather than under
    // the window that owns the area widget.
    return QAccessible::queryAccessibleInterface(m_strip->TabImage);
}

QAccessible::State TabAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // The tabs are reached with Ctrl+Tab and Ctrl+1..3 from anywhere in the window.
    state.focusable = true;
    state.selectable = true;
    // Area index 0, 1 and 2 map to Day, Month and Year; selected follows which picture object
    // TabImage shows.
    state.selected = m_strip->shows(TabStrip::Tab(area()->index()));
    return state;
}

QStringList TabAccessible::actionNames() const
{
    return {pressAction()};
}

void TabAccessible::doAction(const QString& actionName)
{
    // Any other action name does nothing; the press takes the same Click path as a mouse click or
    // a key.
    if (actionName == pressAction())
        Q_EMIT m_strip->Click(area()->index());
}

} // namespace qm::calendar
