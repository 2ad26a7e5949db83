// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QList>

namespace qm::widgets
{

class SSDay;

// How assistive tools see the day view: a list named with its day ("Day view, Monday, December
// 14, 2026") whose children are the view's own controls, then one item per appointment in the
// order of the day. The current appointment is the focused and selected item; on an empty slot
// the view's value is the slot's time. Items are made when first asked for and kept while their
// appointment is in the view.
class DayViewAccessible : public QAccessibleWidget
{
public:
    explicit DayViewAccessible(SSDay* view);
    ~DayViewAccessible() override;

    // Makes assistive tools see every day view so (once per program).
    static void install();

    SSDay* view() const;
    // The item of a task by its index in the view's list; none for no task.
    QAccessibleInterface* itemFor(int taskIndex) const;
    // The view's tasks left or were removed: their items go with them.
    void taskRemoved(int taskIndex);
    void allTasksRemoved();

    // QAccessibleInterface
    QAccessible::Role role() const override { return QAccessible::List; }
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    int widgetChildCount() const;

    mutable QList<QAccessible::Id> m_items;
};

} // namespace qm::widgets
