// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/StatusLineAccessible.h"

#include <QLabel>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

namespace
{

QAccessibleInterface* statusLineFactory(const QString& /*className*/, QObject* object)
{
    // Every status bar gets this interface; null lets Qt choose its own for any other object.
    if (auto* line = qobject_cast<QStatusBar*>(object))
        return new StatusLineAccessible(line);
    return nullptr;
}

} // namespace

StatusLineAccessible::StatusLineAccessible(QStatusBar* line)
    : QAccessibleWidget(line, QAccessible::StatusBar)
{
}

void StatusLineAccessible::install()
{
    // The static is set up only once, so calling install() from several windows adds the factory
    // once.
    static const bool installed = [] {
        QAccessible::installFactory(statusLineFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void StatusLineAccessible::announce(QStatusBar* line)
{
    // No event is built while no assistive tool listens.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent named(line, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
}

QString StatusLineAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return QAccessibleWidget::text(t);
    const auto* line = static_cast<const QStatusBar*>(widget());
    // The temporary message comes first; without one, the direct child labels that would show and
    // have text are joined, so "Ready" and "12 notes" give "Ready, 12 notes".
    if (!line->currentMessage().isEmpty())
        return line->currentMessage();
    QStringList kept;
    for (const QLabel* label : line->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->isVisibleTo(line) && !label->text().isEmpty())
            kept << label->text();
    return kept.join(u", "_s);
}

} // namespace qm::calendar
