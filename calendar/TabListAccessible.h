// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

class QLabel;

namespace qm::calendar
{

class TabStrip;

// How assistive tools see the tab strip: its picture as a page tab list whose children are the
// three click areas, each a page tab (TabAccessible), the current one selected.
class TabListAccessible : public QAccessibleWidget
{
public:
    TabListAccessible(QLabel* image, TabStrip* strip);

    // Makes assistive tools see every tab strip so (once per program).
    static void install();
    // The strip whose picture or click area the widget is; none for any other widget.
    static TabStrip* stripOf(QObject* object);

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    TabStrip* m_strip;
};

} // namespace qm::calendar
