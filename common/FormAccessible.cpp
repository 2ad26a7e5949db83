// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/FormAccessible.h"

#include "common/Forms.h"
#include "common/MenuCornerAccessible.h"

#include <QMenuBar>

namespace qm
{

namespace
{

bool isMenuCorner(const QWidget* widget)
{
    // A menu bar's corner widgets are its children, so the parent is checked against both corners.
    const auto* bar = qobject_cast<const QMenuBar*>(widget->parentWidget());
    return bar && (bar->cornerWidget(Qt::TopLeftCorner) == widget ||
                   bar->cornerWidget(Qt::TopRightCorner) == widget);
}

QAccessibleInterface* formFactory(const QString& /*className*/, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    // For any other widget, nullptr lets Qt's other factories and its defaults supply the
    // interface.
    if (!widget)
        return nullptr;
    if (auto* form = qobject_cast<Form*>(widget))
        return new FormAccessible(form);
    // Corner widgets get their own interface only inside a Form window.
    if (isMenuCorner(widget) && qobject_cast<Form*>(widget->window()))
        return new MenuCornerAccessible(widget);
    return nullptr;
}

} // namespace

// Dialog and Tool windows are reported with the dialog role; other forms are reported as plain
// windows.
FormAccessible::FormAccessible(Form* form)
    : QAccessibleWidget(form, form->windowType() == Qt::Dialog || form->windowType() == Qt::Tool
                                  ? QAccessible::Dialog
                                  : QAccessible::Window)
{
}

void FormAccessible::install()
{
    // The static's initialiser runs once, so the factory is installed a single time however often
    // install is called.
    static const bool installed = [] {
        QAccessible::installFactory(formFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QWidgetList FormAccessible::cornersOf(const QWidget* window)
{
    QWidgetList corners;
    // Only menu bars that are direct children count, and hidden corners are skipped. childCount,
    // child and indexOfChild all use this list, so their indexes agree.
    for (const QMenuBar* bar : window->findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly))
        for (const Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner})
            if (QWidget* widget = bar->cornerWidget(corner); widget && !widget->isHidden())
                corners << widget;
    return corners;
}

int FormAccessible::childCount() const
{
    return QAccessibleWidget::childCount() + int(cornersOf(widget()).size());
}

QAccessibleInterface* FormAccessible::child(int index) const
{
    const int own = QAccessibleWidget::childCount();
    // Indexes below the widget's own count go to the base class, and the corners follow at own +
    // k. For example, with 3 own children, index 4 is the second corner.
    if (index < own)
        return QAccessibleWidget::child(index);
    const QWidgetList corners = cornersOf(widget());
    if (index - own >= corners.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(corners.at(index - own));
}

int FormAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (child) {
        // A corner child is given the index after the widget's own children; any other child gets
        // the base class's index.
        const int at = int(cornersOf(widget()).indexOf(qobject_cast<QWidget*>(child->object())));
        if (at >= 0)
            return QAccessibleWidget::childCount() + at;
    }
    return QAccessibleWidget::indexOfChild(child);
}

} // namespace qm
