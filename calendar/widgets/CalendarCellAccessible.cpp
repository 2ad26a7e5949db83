// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/CalendarCellAccessible.h"

#include "calendar/widgets/CalendarView.h"

namespace qm::widgets
{

// The view is held through a QPointer, so once it is deleted the cell turns invalid and its texts,
// rect and actions come out empty instead of touching a deleted widget.
CalendarCellAccessible::CalendarCellAccessible(CalendarView* view, QDate day)
    : m_view(view), m_day(day)
{
}

bool CalendarCellAccessible::isValid() const
{
    // cellOfDay gives x = -1 for a day the view no longer shows, so a cell stays valid only while
    // its day is on screen.
    return m_view && m_view->cellOfDay(m_day).x() >= 0;
}

QWindow* CalendarCellAccessible::window() const
{
    QAccessibleInterface* table = parent();
    return table ? table->window() : nullptr;
}

QAccessibleInterface* CalendarCellAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QString CalendarCellAccessible::text(QAccessible::Text t) const
{
    if (!m_view)
        return QString();
    switch (t) {
    case QAccessible::Name:
        return m_view->describeDay(m_day, false);
    case QAccessible::Value:
        return QString::number(m_day.day());
    default:
        return QString();
    }
}

QRect CalendarCellAccessible::rect() const
{
    if (!m_view)
        return QRect();
    // dayRect is in widget coordinates; only its top-left corner is mapped to the screen, and the
    // size stays as it is.
    const QRect cell = m_view->dayRect(m_day);
    return QRect(m_view->mapToGlobal(cell.topLeft()), cell.size());
}

QAccessible::State CalendarCellAccessible::state() const
{
    QAccessible::State state;
    // An invalid cell reports nothing but invalid.
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.focusable = true;
    state.selectable = true;
    state.multiSelectable = true;
    state.selected = isSelected();
    // Focused needs both the view's focus and being the current day; active needs only being the
    // current day.
    state.focused = m_view->hasFocus() && m_view->currentDay() == m_day;
    state.active = m_view->currentDay() == m_day;
    state.invisible = !m_view->isVisible();
    state.readOnly = true;
    return state;
}

void* CalendarCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // This object also serves as its own table-cell and action interface; any other interface type
    // gives nullptr.
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface*>(this);
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

bool CalendarCellAccessible::isSelected() const
{
    return m_view && m_view->isSelectedDay(m_day);
}

int CalendarCellAccessible::columnIndex() const
{
    return m_view ? m_view->cellOfDay(m_day).x() : -1;
}

int CalendarCellAccessible::rowIndex() const
{
    return m_view ? m_view->cellOfDay(m_day).y() : -1;
}

QStringList CalendarCellAccessible::actionNames() const
{
    return {pressAction(), setFocusAction()};
}

void CalendarCellAccessible::doAction(const QString& actionName)
{
    // Both actions do the same: the view takes the focus, then goToDay makes the day current. Any
    // other action name is ignored.
    if (!m_view || (actionName != pressAction() && actionName != setFocusAction()))
        return;
    m_view->setFocus(Qt::OtherFocusReason);
    m_view->goToDay(m_day);
}

} // namespace qm::widgets
