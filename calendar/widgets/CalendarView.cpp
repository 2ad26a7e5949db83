// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/CalendarView.h"

#include "calendar/widgets/CalendarViewAccessible.h"
#include "calendar/widgets/DayKeys.h"
#include "calendar/widgets/ViewPalette.h"
#include "common/DateText.h"
#include "common/Platform.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

namespace qm::widgets
{

// The callbacks of the three maps. A day's style change repaints, gives the day's cell a new name
// and emits dayStyleChanged(day). A change of marks repaints and renames the cell but emits
// nothing. A change to the style sets repaints and emits with an invalid date, meaning many days.
CalendarView::CalendarView(const QString& accessibleName, QWidget* parent)
    : QWidget(parent), m_styles([this](QDate day) {
          update();
          tellDayChanged(day);
          Q_EMIT dayStyleChanged(day);
      }),
      m_marks([this](QDate day) {
          update();
          tellDayChanged(day);
      }),
      m_styleSets([this] {
          update();
          Q_EMIT dayStyleChanged(QDate());
      })
{
    // StrongFocus lets the view take the keys. WA_OpaquePaintEvent tells Qt that the painting
    // covers the whole widget, so Qt does not clear the background first.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(accessibleName);
    // The factory must be installed before any tool asks, so that queryAccessibleInterface hands
    // out a CalendarViewAccessible for this view.
    CalendarViewAccessible::install();
}

QString CalendarView::CurrentDate() const
{
    return datetext::dayText(m_current);
}

CalendarDay CalendarView::Day(const QString& dateText)
{
    const auto day = datetext::parseDay(dateText);
    // A text that does not parse, or a day outside the range, gives a handle without a map, which
    // reads "" and ignores writes.
    if (!day || !inRange(*day))
        return CalendarDay();
    return CalendarDay(&m_styles, *day);
}

QDate CalendarView::clampToRange(QDate day)
{
    // Moves a day outside the range onto the nearer end: a day before firstDay() becomes
    // firstDay(), a day after lastDay() becomes lastDay().
    return qBound(datetext::firstDay(), day, datetext::lastDay());
}

bool CalendarView::inRange(QDate day)
{
    return day.isValid() && day >= datetext::firstDay() && day <= datetext::lastDay();
}

void CalendarView::paintTitle(QPainter& painter, const QRect& band, const QFont& font,
                              const QString& text) const
{
    QFont titleFont = font;
    titleFont.setBold(true);
    // The title is 1.2 times the given size: a 10 pt font gives 12 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    painter.setFont(titleFont);
    painter.setPen(palette().windowText().color());
    painter.drawText(band, Qt::AlignCenter, text);
}

MonthGrid::Look CalendarView::gridLook()
{
    MonthGrid::Look look;
    look.numbers = &m_numbers;
    look.boldNumbers = &m_boldNumbers;
    // The colours are taken from the current palette on each call, so they follow palette changes.
    const ViewPalette colours(palette());
    look.paper = colours.paper();
    look.ink = colours.ink();
    return look;
}

MonthGrid::State CalendarView::gridState() const
{
    MonthGrid::State state;
    state.styles = &m_styles;
    state.styleSets = &m_styleSets;
    state.marks = &m_marks;
    // The lambda captures this, so the state must not outlive the view.
    state.isSelected = [this](QDate day) {
        return isSelectedDay(day);
    };
    state.current = m_current;
    state.today = platform().today();
    state.focused = hasFocus();
    return state;
}

void CalendarView::stepTo(QDate day, int /*key*/, Qt::KeyboardModifiers /*modifiers*/)
{
    moveTo(day);
}

bool CalendarView::otherKey(QKeyEvent* /*event*/)
{
    return false;
}

void CalendarView::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // The target is clamped before the comparison. At lastDay(), Right targets the day after,
    // which clamps back to lastDay(); that equals the current day, so stepTo is not called, yet
    // the key is still accepted.
    if (const std::optional<QDate> target = navigationTarget(m_current, event->key(), ctrl)) {
        const QDate day = clampToRange(*target);
        if (day != m_current)
            stepTo(day, event->key(), event->modifiers());
        event->accept();
        return;
    }
    // T goes through moveTo, not stepTo, so a view's own stepTo handling does not apply to it.
    if (isTodayKey(event->key(), event->modifiers())) {
        moveTo(clampToRange(platform().today()));
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT DayDoubleClick();
        event->accept();
        return;
    }
    // Keys the view does not use fall through to QWidget, which passes them on to the parent.
    if (otherKey(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CalendarView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The repaint is needed because gridState reads hasFocus(), which changes how the current day
    // is drawn.
    update();
    // The view took the focus; within it the current day has it.
    tellFocus();
}

void CalendarView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

QString CalendarView::describeDay(QDate day, bool withSelected) const
{
    // Selection is mentioned only when it is asked for and the day is selected; today is compared
    // with the platform's date at the time of the call.
    return MonthGrid::describe(day, m_styles.styleOf(day), withSelected && isSelectedDay(day),
                               m_marks.markOf(day), day == platform().today());
}

namespace
{

CalendarViewAccessible* tableOf(CalendarView* view)
{
    // While no assistive tool is active nothing is created, and the callers skip all
    // notifications.
    if (!QAccessible::isActive())
        return nullptr;
    return dynamic_cast<CalendarViewAccessible*>(QAccessible::queryAccessibleInterface(view));
}

// Null interfaces, such as cellFor gives for days not shown, are skipped.
void tell(QAccessibleInterface* iface, QAccessible::Event type)
{
    if (!iface)
        return;
    QAccessibleEvent event(iface, type);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void CalendarView::tellAssistiveTools()
{
    CalendarViewAccessible* table = tableOf(this);
    if (!table) {
        // Nobody listens: whoever comes later is told everything afresh.
        m_toldTitle.clear();
        m_toldCurrent = QDate();
        m_toldSelected.clear();
        return;
    }
    const QString shown = title();
    if (shown != m_toldTitle) {
        // On the first title nothing has been told yet, so no reset is sent. On a later title, the
        // ModelReset reaches CalendarViewAccessible::modelChange, which drops the cells of days no
        // longer shown, and child 0, the caption, is renamed.
        if (!m_toldTitle.isEmpty()) {
            // Other days are shown: the cells of the days gone go too.
            QAccessibleTableModelChangeEvent reset(this,
                                                   QAccessibleTableModelChangeEvent::ModelReset);
            QAccessible::updateAccessibility(&reset);
            tell(table->child(0), QAccessible::NameChanged);
        }
        m_toldTitle = shown;
        // Clearing the told selection makes every selected day of the newly shown grid count as
        // added below.
        m_toldSelected.clear();
    }

    // Days are compared as Julian day numbers. If {10, 11} were told and {11, 12} are selected
    // now, 12 gets SelectionAdd and 10 gets SelectionRemove.
    QSet<qint64> selected;
    const int rows = gridRows();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < MonthGrid::kDays; ++column) {
            const QDate day = dayInCell(row, column);
            if (day.isValid() && isSelectedDay(day))
                selected.insert(day.toJulianDay());
        }
    }
    if (selected != m_toldSelected) {
        for (const qint64 day : selected - m_toldSelected)
            tell(table->cellFor(QDate::fromJulianDay(day)), QAccessible::SelectionAdd);
        for (const qint64 day : m_toldSelected - selected)
            tell(table->cellFor(QDate::fromJulianDay(day)), QAccessible::SelectionRemove);
        // One SelectionWithin on the table follows the events for each cell.
        tell(table, QAccessible::SelectionWithin);
        m_toldSelected = selected;
    }

    // A new current day is told only through tellFocus, so without the view's focus it is recorded
    // but not announced.
    if (m_current != m_toldCurrent) {
        m_toldCurrent = m_current;
        tellFocus();
    }
}

void CalendarView::tellFocus()
{
    CalendarViewAccessible* table = tableOf(this);
    if (!table || !hasFocus())
        return;
    QAccessibleInterface* cell = table->cellFor(m_current);
    tell(cell, QAccessible::Focus);
    if (cell) {
        // ActiveDescendantChanged carries the cell's child index in the table, whose children
        // start with the caption.
        QAccessibleEvent active(this, QAccessible::ActiveDescendantChanged);
        active.setChild(table->indexOfChild(cell));
        QAccessible::updateAccessibility(&active);
    }
}

void CalendarView::tellDayChanged(QDate day)
{
    CalendarViewAccessible* table = tableOf(this);
    // An invalid date returns here without telling anything.
    if (!table || !day.isValid())
        return;
    tell(table->cellFor(day), QAccessible::NameChanged);
}

bool CalendarView::event(QEvent* event)
{
    // The tool tip is handled completely here: over a day it shows describeDay, elsewhere it is
    // hidden, and the event is always consumed.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QDate day = dayAt(help->pos());
        if (day.isValid())
            QToolTip::showText(help->globalPos(), describeDay(day), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace qm::widgets
