// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

namespace qm
{

// A control in the corner of a window's menu bar, as assistive tools see it: a group whose
// parent is the window, which lists it (FormAccessible).
class MenuCornerAccessible : public QAccessibleWidget
{
public:
    explicit MenuCornerAccessible(QWidget* corner);

    QAccessibleInterface* parent() const override;
};

} // namespace qm
