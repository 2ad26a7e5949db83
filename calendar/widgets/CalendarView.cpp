// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/CalendarView.h"

#include "calendar/widgets/DayKeys.h"
#include "calendar/widgets/ViewPalette.h"
#include "common/DateText.h"
#include "common/Platform.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

namespace qm::widgets
{

CalendarView::CalendarView(const QString& accessibleName, QWidget* parent)
    : QWidget(parent), m_styles([this](QDate day) {
          update();
          if (day == m_current || !day.isValid())
              updateAccessibleText();
          Q_EMIT dayStyleChanged(day);
      }),
      m_marks([this](QDate day) {
          update();
          if (day == m_current || !day.isValid())
              updateAccessibleText();
      }),
      m_styleSets([this] {
          update();
          Q_EMIT dayStyleChanged(QDate());
      })
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(accessibleName);
}

QString CalendarView::CurrentDate() const
{
    return datetext::dayText(m_current);
}

CalendarDay CalendarView::Day(const QString& dateText)
{
    const auto day = datetext::parseDay(dateText);
    if (!day || !inRange(*day))
        return CalendarDay();
    return CalendarDay(&m_styles, *day);
}

QDate CalendarView::clampToRange(QDate day)
{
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
    if (const std::optional<QDate> target = navigationTarget(m_current, event->key(), ctrl)) {
        const QDate day = clampToRange(*target);
        if (day != m_current)
            stepTo(day, event->key(), event->modifiers());
        event->accept();
        return;
    }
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
    if (otherKey(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CalendarView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void CalendarView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void CalendarView::updateAccessibleText()
{
    setAccessibleDescription(MonthGrid::describe(m_current, m_styles.styleOf(m_current),
                                                 isSelectedDay(m_current),
                                                 m_marks.markOf(m_current)));
}

bool CalendarView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QDate day = dayAt(help->pos());
        if (day.isValid())
            QToolTip::showText(help->globalPos(),
                               MonthGrid::describe(day, m_styles.styleOf(day), isSelectedDay(day),
                                                   m_marks.markOf(day)),
                               this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace qm::widgets
