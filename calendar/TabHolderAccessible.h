// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

namespace qm::calendar
{

// The widget that holds a tab strip, as assistive tools see it: its controls as always, save the
// strip's click areas, which are listed once, as the tabs of the strip's tab list
// (TabListAccessible).
class TabHolderAccessible : public QAccessibleWidget
{
public:
    explicit TabHolderAccessible(QWidget* holder);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    QList<QAccessibleInterface*> ownChildren() const;
};

} // namespace qm::calendar
