// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QObject>
#include <QString>
#include <QStringList>

namespace qm::test
{

// Records what the program tells assistive tools, for one test, as lines "Focus Thursday, March
// 14, 1996" (the event and the name of what it concerns), instead of sending it on. Needs Qt's
// accessibility active (AccessibleDesktop).
class AccessibleEvents
{
public:
    AccessibleEvents()
    {
        s_lines = &m_lines;
        QAccessible::installUpdateHandler(&record);
    }
    ~AccessibleEvents()
    {
        QAccessible::installUpdateHandler(nullptr);
        s_lines = nullptr;
    }
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    QStringList take()
    {
        QStringList out = m_lines;
        m_lines.clear();
        return out;
    }
    // The recorded lines of one kind, without the kind.
    QStringList take(const QString& kind)
    {
        QStringList out;
        for (const QString& line : take())
            if (line.startsWith(kind + u' '))
                out << line.mid(kind.size() + 1);
        return out;
    }

    static QString nameOf(QAccessible::Event type)
    {
        switch (type) {
        case QAccessible::Focus:
            return QStringLiteral("Focus");
        case QAccessible::ActiveDescendantChanged:
            return QStringLiteral("ActiveDescendant");
        case QAccessible::SelectionAdd:
            return QStringLiteral("SelectionAdd");
        case QAccessible::SelectionRemove:
            return QStringLiteral("SelectionRemove");
        case QAccessible::SelectionWithin:
            return QStringLiteral("SelectionWithin");
        case QAccessible::NameChanged:
            return QStringLiteral("NameChanged");
        case QAccessible::Alert:
            return QStringLiteral("Alert");
        case QAccessible::TableModelChanged:
            return QStringLiteral("TableModelChanged");
        case QAccessible::Selection:
            return QStringLiteral("Selection");
        case QAccessible::ValueChanged:
            return QStringLiteral("ValueChanged");
        default:
            return QStringLiteral("Event%1").arg(int(type));
        }
    }

private:
    static void record(QAccessibleEvent* event)
    {
        if (!s_lines)
            return;
        QAccessibleInterface* iface = event->accessibleInterface();
        *s_lines << nameOf(event->type()) + u' ' +
                        (iface ? iface->text(QAccessible::Name) : QStringLiteral("?"));
    }

    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
};

} // namespace qm::test
