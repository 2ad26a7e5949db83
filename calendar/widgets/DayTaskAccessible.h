// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QPointer>

namespace qm::widgets
{

class SSDay;

// One appointment of the day view as assistive tools see it: a list item named with its times,
// its text and its marks ("09:00–09:30, Standup with team, reminder"), described by its details
// and its reminder; selected and focused when it is the view's current task. Activating it makes
// it current.
class DayTaskAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    DayTaskAccessible(SSDay* view, int taskIndex);

    int taskIndex() const { return m_index; }
    // The task moved up in the list when one before it was removed.
    void setTaskIndex(int taskIndex) { m_index = taskIndex; }

    // QAccessibleInterface
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleActionInterface
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<SSDay> m_view;
    int m_index;
};

} // namespace qm::widgets
