// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/DayTaskAccessible.h"

#include "calendar/widgets/SSDay.h"

namespace qm::widgets
{

DayTaskAccessible::DayTaskAccessible(SSDay* view, int taskIndex) : m_view(view), m_index(taskIndex)
{
}

// m_view is a QPointer, so it is null once the view is destroyed; being valid also needs the index
// to be one of the view's tasks.
bool DayTaskAccessible::isValid() const
{
    return m_view && m_view->Tasks().isIndex(m_index);
}

// The window is taken from the parent, which is the view's interface, so an item of a destroyed
// view has none.
QWindow* DayTaskAccessible::window() const
{
    QAccessibleInterface* list = parent();
    return list ? list->window() : nullptr;
}

QAccessibleInterface* DayTaskAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QString DayTaskAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return QString();
    switch (t) {
    case QAccessible::Name:
        return m_view->describeTask(m_index);
    case QAccessible::Description:
        return m_view->taskDetailsText(m_index);
    default:
        return QString();
    }
}

QRect DayTaskAccessible::rect() const
{
    if (!isValid())
        return QRect();
    // taskRect is in the view's coordinates, and an empty one means the task is not shown; only
    // its top left is mapped to the screen, since the size stays the same.
    const QRect shown = m_view->taskRect(m_index);
    if (shown.isEmpty())
        return QRect();
    return QRect(m_view->mapToGlobal(shown.topLeft()), shown.size());
}

QAccessible::State DayTaskAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    // The current task is at once selected, active and, while the view has keyboard focus,
    // focused; offscreen follows taskRect as rect does.
    const bool current = m_view->CurrentTask() == m_index;
    state.focusable = true;
    state.selectable = true;
    state.selected = current;
    state.active = current;
    state.focused = current && m_view->hasFocus();
    state.invisible = !m_view->isVisible();
    state.offscreen = m_view->taskRect(m_index).isEmpty();
    return state;
}

void* DayTaskAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList DayTaskAccessible::actionNames() const
{
    return {pressAction(), setFocusAction()};
}

void DayTaskAccessible::doAction(const QString& actionName)
{
    // Press and SetFocus do the same thing: focus the view, then make the task current.
    if (!isValid() || (actionName != pressAction() && actionName != setFocusAction()))
        return;
    m_view->setFocus(Qt::OtherFocusReason);
    m_view->setCurrentTask(m_index);
}

} // namespace qm::widgets
