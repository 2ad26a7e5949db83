// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QPointer>

namespace qm::widgets
{

class CalendarView;

// The title of a month or year view ("December 2026", "2026") as assistive tools see it: a
// heading, read live from the view.
class CalendarTitleAccessible : public QAccessibleInterface
{
public:
    explicit CalendarTitleAccessible(CalendarView* view);

    bool isValid() const override { return !m_view.isNull(); }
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
    QAccessible::Role role() const override { return QAccessible::Heading; }
    QAccessible::State state() const override;

private:
    QPointer<CalendarView> m_view;
};

} // namespace qm::widgets
