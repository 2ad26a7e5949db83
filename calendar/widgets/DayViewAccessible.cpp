// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/DayViewAccessible.h"

#include "calendar/widgets/DayTaskAccessible.h"
#include "calendar/widgets/SSDay.h"

using namespace Qt::StringLiterals;

namespace qm::widgets
{

namespace
{

// Gives an interface for each SSDay, and nullptr for any other object.
QAccessibleInterface* dayViewFactory(const QString& /*className*/, QObject* object)
{
    if (auto* view = qobject_cast<SSDay*>(object))
        return new DayViewAccessible(view);
    return nullptr;
}

} // namespace

DayViewAccessible::DayViewAccessible(SSDay* view) : QAccessibleWidget(view, QAccessible::List) {}

DayViewAccessible::~DayViewAccessible()
{
    // The items are registered with QAccessible by id, so they are deleted here along with the
    // view's interface.
    allTasksRemoved();
}

void DayViewAccessible::install()
{
    // A function-local static runs the lambda only once, so calling install again adds no second
    // factory.
    static const bool installed = [] {
        QAccessible::installFactory(dayViewFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

SSDay* DayViewAccessible::view() const
{
    return static_cast<SSDay*>(widget());
}

QAccessibleInterface* DayViewAccessible::itemFor(int taskIndex) const
{
    // m_items grows to the index on demand, padded with 0 for items not made yet; an item is
    // registered the first time it is asked for and found by its id afterwards.
    if (!view()->Tasks().isIndex(taskIndex))
        return nullptr;
    if (m_items.size() <= taskIndex)
        m_items.resize(taskIndex + 1, 0);
    QAccessible::Id& id = m_items[taskIndex];
    if (!id)
        id = QAccessible::registerAccessibleInterface(new DayTaskAccessible(view(), taskIndex));
    return QAccessible::accessibleInterface(id);
}

void DayViewAccessible::taskRemoved(int taskIndex)
{
    // Indexes shift: after task 2 of 5 is removed, the items of tasks 3 and 4 move to slots 2 and
    // 3 and are given their new indexes, so they keep naming the right task.
    if (taskIndex < 0 || taskIndex >= m_items.size())
        return;
    if (m_items.at(taskIndex))
        QAccessible::deleteAccessibleInterface(m_items.at(taskIndex));
    m_items.removeAt(taskIndex);
    for (qsizetype i = taskIndex; i < m_items.size(); ++i)
        if (m_items.at(i))
            static_cast<DayTaskAccessible*>(QAccessible::accessibleInterface(m_items.at(i)))
                ->setTaskIndex(int(i));
}

void DayViewAccessible::allTasksRemoved()
{
    for (const QAccessible::Id id : std::as_const(m_items))
        if (id)
            QAccessible::deleteAccessibleInterface(id);
    m_items.clear();
}

QString DayViewAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        const QString name = QAccessibleWidget::text(t);
        const QString day = view()->Caption();
        return day.isEmpty() ? name : name + u", "_s + day;
    }
    // With no current task (CurrentTask below 0) the value is the cursor's time; with a current
    // task it is empty.
    if (t == QAccessible::Value)
        return view()->CurrentTask() < 0 ? view()->cursorTime() : QString();
    return QAccessibleWidget::text(t);
}

int DayViewAccessible::widgetChildCount() const
{
    return QAccessibleWidget::childCount();
}

int DayViewAccessible::childCount() const
{
    return widgetChildCount() + view()->Tasks().Count();
}

QAccessibleInterface* DayViewAccessible::child(int index) const
{
    if (index < 0)
        return nullptr;
    if (index < widgetChildCount())
        return QAccessibleWidget::child(index);
    // Children after the widgets follow tasksInTimeOrder, not the list index: child
    // widgetChildCount() is the earliest task, whose list index order[0] picks its item.
    const QList<int> order = view()->tasksInTimeOrder();
    const int at = index - widgetChildCount();
    return at < order.size() ? itemFor(order.at(at)) : nullptr;
}

int DayViewAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    if (auto* item = dynamic_cast<const DayTaskAccessible*>(child)) {
        // This reverses child: it gives the item's position in time order, offset past the
        // widgets, or -1 for a task not in that order.
        const int at = int(view()->tasksInTimeOrder().indexOf(item->taskIndex()));
        return at < 0 ? -1 : widgetChildCount() + at;
    }
    return QAccessibleWidget::indexOfChild(child);
}

QAccessibleInterface* DayViewAccessible::childAt(int x, int y) const
{
    if (QAccessibleInterface* widgetChild = QAccessibleWidget::childAt(x, y))
        return widgetChild;
    // x and y are screen coordinates; the view's own widgets are tried first, then each task's
    // rect in view coordinates.
    const QPoint local = view()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < view()->Tasks().Count(); ++i)
        if (view()->taskRect(i).contains(local))
            return itemFor(i);
    return nullptr;
}

QAccessibleInterface* DayViewAccessible::focusChild() const
{
    // Without keyboard focus the base class answers; with focus, the current task's item is the
    // focus child.
    if (!view()->hasFocus())
        return QAccessibleWidget::focusChild();
    return itemFor(view()->CurrentTask());
}

} // namespace qm::widgets
