// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDate>
#include <QHash>

namespace qm::widgets
{

class CalendarView;

// How assistive tools see a month or year view: a table whose first child is the view's title
// ("December 2026"), then its buttons, then one cell per shown day in rows of seven (the year
// view's twelve months one under the other, six rows each). A day's cell is named as its tool
// tip reads, without "selected", which its state tells. Cells are made when first asked for and
// kept while their day is shown.
class CalendarViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit CalendarViewAccessible(CalendarView* view);
    ~CalendarViewAccessible() override;

    // Makes assistive tools see every month and year view so (once per program).
    static void install();

    // The cell of a shown day; none for a day not shown.
    QAccessibleInterface* cellFor(QDate day) const;
    CalendarView* view() const;

    // QAccessibleInterface
    QAccessible::Role role() const override { return QAccessible::Table; }
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override;
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    int widgetChildCount() const;
    // The cells' children indexes begin after the title and the view's own widgets.
    int firstCellIndex() const { return 1 + widgetChildCount(); }
    QList<QDate> shownDays() const;
    void forgetCells(bool all);

    mutable QAccessible::Id m_title = 0;
    mutable QHash<qint64, QAccessible::Id> m_cells;
};

} // namespace qm::widgets
