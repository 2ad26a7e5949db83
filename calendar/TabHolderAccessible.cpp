// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/TabHolderAccessible.h"

#include "calendar/TabArea.h"

namespace qm::calendar
{

TabHolderAccessible::TabHolderAccessible(QWidget* holder) : QAccessibleWidget(holder) {}

// Rebuilt on each call from the widget's usual children, minus each TabArea, keeping the others in
// their order.
QList<QAccessibleInterface*> TabHolderAccessible::ownChildren() const
{
    QList<QAccessibleInterface*> children;
    for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
        QAccessibleInterface* each = QAccessibleWidget::child(i);
        // Null entries are skipped as well.
        if (each && !qobject_cast<TabArea*>(each->object()))
            children << each;
    }
    return children;
}

int TabHolderAccessible::childCount() const
{
    return int(ownChildren().size());
}

QAccessibleInterface* TabHolderAccessible::child(int index) const
{
    const QList<QAccessibleInterface*> children = ownChildren();
    // Indexes count in the filtered list: children [label, area, button] give child(1) = button.
    return index >= 0 && index < children.size() ? children.at(index) : nullptr;
}

int TabHolderAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Gives -1 for a click area or for any interface not in the filtered list.
    return int(ownChildren().indexOf(child));
}

} // namespace qm::calendar
