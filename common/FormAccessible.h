// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

class QMenuBar;

namespace qm
{

class Form;

// How assistive tools see a window of the program (Form): a frame (Window), or a dialog
// (Dialog) for a window that stands over another, such as a tool window. Beside its child
// controls it lists the corner controls of its menu bar (a search field, say), which the menu
// bar itself does not list among its menus; such a control gives the window as its parent
// (MenuCornerAccessible), so that a walk of the tree reaches it either way.
class FormAccessible : public QAccessibleWidget
{
public:
    explicit FormAccessible(Form* form);

    // Makes assistive tools see every window of the program so (once per program).
    static void install();
    // The corner controls of the window's menu bars, in the order they are listed.
    static QWidgetList cornersOf(const QWidget* window);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
};

} // namespace qm
