// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/MenuCornerAccessible.h"

#include <QWidget>

namespace qm
{

MenuCornerAccessible::MenuCornerAccessible(QWidget* corner)
    : QAccessibleWidget(corner, QAccessible::Grouping)
{
}

QAccessibleInterface* MenuCornerAccessible::parent() const
{
    // The window's interface, not the menu bar's, so a walk up from a corner control reaches the
    // window that lists it.
    return QAccessible::queryAccessibleInterface(widget()->window());
}

} // namespace qm
