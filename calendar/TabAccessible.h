// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

namespace qm::calendar
{

class TabArea;
class TabStrip;

// One click area of the tab strip as assistive tools see it: a page tab named as the tab reads,
// in the strip's tab list, selected when its tab is current. Pressing it clicks the tab.
class TabAccessible : public QAccessibleWidget
{
public:
    TabAccessible(TabArea* area, TabStrip* strip);

    QAccessibleInterface* parent() const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    TabArea* area() const;
    TabStrip* m_strip;
};

} // namespace qm::calendar
