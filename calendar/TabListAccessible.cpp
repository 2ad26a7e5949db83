// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/TabListAccessible.h"

#include "calendar/TabAccessible.h"
#include "calendar/TabArea.h"
#include "calendar/TabStrip.h"

#include <QCoreApplication>
#include <QLabel>

namespace qm::calendar
{

namespace
{

// Asked for every object; nullptr for anything outside a strip lets Qt use its usual interface.
QAccessibleInterface* tabStripFactory(const QString& /*className*/, QObject* object)
{
    TabStrip* strip = TabListAccessible::stripOf(object);
    if (!strip)
        return nullptr;
    // A click area becomes a tab; the only other widget stripOf accepts is TabImage, which becomes
    // the list.
    if (auto* area = qobject_cast<TabArea*>(object))
        return new TabAccessible(area, strip);
    return new TabListAccessible(strip->TabImage, strip);
}

} // namespace

TabListAccessible::TabListAccessible(QLabel* image, TabStrip* strip)
    : QAccessibleWidget(image, QAccessible::PageTabList), m_strip(strip)
{
}

void TabListAccessible::install()
{
    // The static is initialised only once, so each later strip's call skips installFactory.
    static const bool installed = [] {
        QAccessible::installFactory(tabStripFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

TabStrip* TabListAccessible::stripOf(QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    // A widget without a parent widget cannot sit beside a strip.
    if (!widget || !widget->parentWidget())
        return nullptr;
    auto* strip =
        widget->parentWidget()->findChild<TabStrip*>(QString(), Qt::FindDirectChildrenOnly);
    if (!strip)
        return nullptr;
    // An area is asked for as it is made, before the strip holds it.
    return widget == strip->TabImage || qobject_cast<TabArea*>(widget) ? strip : nullptr;
}

QString TabListAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return QCoreApplication::translate("TabStrip", "Views");
    return QAccessibleWidget::text(t);
}

int TabListAccessible::childCount() const
{
    // Always 3, the array's size, even while entries are still null.
    return int(m_strip->Image2.size());
}

QAccessibleInterface* TabListAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // The query passes through the installed factory, so each area comes back as a TabAccessible.
    return QAccessible::queryAccessibleInterface(m_strip->Image2[std::size_t(index)]);
}

int TabListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (int i = 0; i < childCount(); ++i)
        if (child && child->object() == m_strip->Image2[std::size_t(i)])
            return i;
    return -1;
}

QAccessibleInterface* TabListAccessible::childAt(int x, int y) const
{
    // The later areas lie over the earlier ones where they overlap, as the mouse finds them.
    for (int i = childCount() - 1; i >= 0; --i) {
        // A point at 1000 twips lies in both Day (120..1080) and Month (960..2040), and the search
        // from the end returns Month.
        QAccessibleInterface* tab = child(i);
        if (tab && tab->rect().contains(x, y))
            return tab;
    }
    return nullptr;
}

} // namespace qm::calendar
