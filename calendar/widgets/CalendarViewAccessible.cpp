// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/CalendarViewAccessible.h"

#include "calendar/widgets/CalendarCellAccessible.h"
#include "calendar/widgets/CalendarTitleAccessible.h"
#include "calendar/widgets/CalendarView.h"
#include "calendar/widgets/MonthGrid.h"

#include <QLocale>

namespace qm::widgets
{

namespace
{

// qobject_cast accepts any CalendarView subclass. For other objects it returns nullptr, so Qt
// keeps asking its other factories.
QAccessibleInterface* calendarViewFactory(const QString& /*className*/, QObject* object)
{
    if (auto* view = qobject_cast<CalendarView*>(object))
        return new CalendarViewAccessible(view);
    return nullptr;
}

} // namespace

CalendarViewAccessible::CalendarViewAccessible(CalendarView* view)
    : QAccessibleWidget(view, QAccessible::Table)
{
}

CalendarViewAccessible::~CalendarViewAccessible()
{
    // Cells and the caption are registered with QAccessible under ids, so they are deleted through
    // those ids, which also removes them from the registry.
    forgetCells(true);
    if (m_title)
        QAccessible::deleteAccessibleInterface(m_title);
}

void CalendarViewAccessible::install()
{
    // The static local initializer runs only once, so the factory is installed once however many
    // views are built.
    static const bool installed = [] {
        QAccessible::installFactory(calendarViewFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

CalendarView* CalendarViewAccessible::view() const
{
    // widget() is the CalendarView given to the constructor.
    return static_cast<CalendarView*>(widget());
}

QAccessibleInterface* CalendarViewAccessible::cellFor(QDate day) const
{
    // Only shown days get a cell. Cells are kept by Julian day under their registered id, so
    // asking twice for a day gives the same interface, which tools rely on to recognise a cell.
    if (!day.isValid() || view()->cellOfDay(day).x() < 0)
        return nullptr;
    const auto known = m_cells.constFind(day.toJulianDay());
    if (known != m_cells.constEnd())
        return QAccessible::accessibleInterface(*known);
    auto* cell = new CalendarCellAccessible(view(), day);
    m_cells.insert(day.toJulianDay(), QAccessible::registerAccessibleInterface(cell));
    return cell;
}

QString CalendarViewAccessible::text(QAccessible::Text t) const
{
    // The Description reads the shown month or year; all other texts come from the widget.
    if (t == QAccessible::Description)
        return view()->title();
    return QAccessibleWidget::text(t);
}

int CalendarViewAccessible::widgetChildCount() const
{
    return QAccessibleWidget::childCount();
}

QList<QDate> CalendarViewAccessible::shownDays() const
{
    // Row by row, Sunday first, skipping empty cells; this order fixes the cells' child indexes.
    QList<QDate> days;
    const int rows = view()->gridRows();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < MonthGrid::kDays; ++column) {
            const QDate day = view()->dayInCell(row, column);
            if (day.isValid())
                days.append(day);
        }
    }
    return days;
}

int CalendarViewAccessible::childCount() const
{
    return firstCellIndex() + int(shownDays().size());
}

QAccessibleInterface* CalendarViewAccessible::child(int index) const
{
    // Children run: 0 the caption, then the view's child widgets up to firstCellIndex(), then one
    // cell per shown day.
    if (index < 0)
        return nullptr;
    if (index == 0)
        return caption();
    if (index < firstCellIndex())
        return QAccessibleWidget::child(index - 1);
    const QList<QDate> days = shownDays();
    const int cell = index - firstCellIndex();
    return cell < days.size() ? cellFor(days.at(cell)) : nullptr;
}

int CalendarViewAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    if (m_title && child == QAccessible::accessibleInterface(m_title))
        return 0;
    if (auto* cell = dynamic_cast<const CalendarCellAccessible*>(child)) {
        // A cell whose day is no longer shown has no index.
        const int at = int(shownDays().indexOf(cell->day()));
        return at < 0 ? -1 : firstCellIndex() + at;
    }
    const int index = QAccessibleWidget::indexOfChild(child);
    // Widget children sit one place later because of the caption at 0.
    return index < 0 ? -1 : index + 1;
}

QAccessibleInterface* CalendarViewAccessible::childAt(int x, int y) const
{
    // QAccessibleWidget::childAt takes screen coordinates, while dayAt and titleBand take widget
    // ones. Child widgets win over days, and days win over the title band.
    const QPoint local = view()->mapFromGlobal(QPoint(x, y));
    if (QAccessibleInterface* widgetChild = QAccessibleWidget::childAt(x, y))
        return widgetChild;
    if (const QDate day = view()->dayAt(local); day.isValid())
        return cellFor(day);
    if (view()->titleBand().contains(local))
        return caption();
    return nullptr;
}

QAccessibleInterface* CalendarViewAccessible::focusChild() const
{
    // Without the focus the widget's own answer is used; with it, the current day's cell.
    if (!view()->hasFocus())
        return QAccessibleWidget::focusChild();
    return cellFor(view()->currentDay());
}

void* CalendarViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* CalendarViewAccessible::caption() const
{
    // The caption is created and registered on first use; m_title keeps its id.
    if (!m_title)
        m_title = QAccessible::registerAccessibleInterface(new CalendarTitleAccessible(view()));
    return QAccessible::accessibleInterface(m_title);
}

QAccessibleInterface* CalendarViewAccessible::cellAt(int row, int column) const
{
    // An empty cell gives an invalid day, for which cellFor returns nullptr.
    return cellFor(view()->dayInCell(row, column));
}

int CalendarViewAccessible::selectedCellCount() const
{
    // Counting builds the full list, which also creates the cells of the selected days.
    return int(selectedCells().size());
}

QList<QAccessibleInterface*> CalendarViewAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    for (const QDate day : shownDays())
        if (view()->isSelectedDay(day))
            cells.append(cellFor(day));
    return cells;
}

QString CalendarViewAccessible::columnDescription(int column) const
{
    if (column < 0 || column >= MonthGrid::kDays)
        return QString();
    // Column 0 is Sunday. QLocale numbers days from 1 (Monday) to 7 (Sunday), so 0 maps to 7, and
    // columns 1 to 6 give Monday to Saturday unchanged.
    return QLocale().dayName(column == 0 ? 7 : column, QLocale::LongFormat);
}

int CalendarViewAccessible::columnCount() const
{
    return MonthGrid::kDays;
}

int CalendarViewAccessible::rowCount() const
{
    return view()->gridRows();
}

void CalendarViewAccessible::modelChange(QAccessibleTableModelChangeEvent* /*event*/)
{
    // Called for the ModelReset that CalendarView::tellAssistiveTools sends when the shown days
    // change.
    forgetCells(false);
}

void CalendarViewAccessible::forgetCells(bool all)
{
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        // The destructor passes all = true; a model reset removes only the cells whose day
        // cellOfDay no longer places (x = -1). erase() returns the next entry, so the loop does
        // not advance after an erase.
        if (all || view()->cellOfDay(QDate::fromJulianDay(it.key())).x() < 0) {
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace qm::widgets
