// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/CalendarTitleAccessible.h"

#include "calendar/widgets/CalendarView.h"

namespace qm::widgets
{

// A QPointer, so the heading turns invalid when the view is deleted.
CalendarTitleAccessible::CalendarTitleAccessible(CalendarView* view) : m_view(view) {}

QWindow* CalendarTitleAccessible::window() const
{
    QAccessibleInterface* table = parent();
    return table ? table->window() : nullptr;
}

QAccessibleInterface* CalendarTitleAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QString CalendarTitleAccessible::text(QAccessible::Text t) const
{
    // Only the Name text exists. It is read from title() on each call, so a change of month or
    // year needs no update here.
    if (!m_view || t != QAccessible::Name)
        return QString();
    return m_view->title();
}

QRect CalendarTitleAccessible::rect() const
{
    if (!m_view)
        return QRect();
    // The title band is in widget coordinates; its top-left corner is mapped to the screen.
    const QRect band = m_view->titleBand();
    return QRect(m_view->mapToGlobal(band.topLeft()), band.size());
}

QAccessible::State CalendarTitleAccessible::state() const
{
    QAccessible::State state;
    state.readOnly = true;
    // Always read-only; invisible when the view is gone or hidden.
    state.invisible = !m_view || !m_view->isVisible();
    return state;
}

} // namespace qm::widgets
