// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/SSMonth.h"

#include "calendar/widgets/BandInk.h"
#include "calendar/widgets/DayKeys.h"
#include "calendar/widgets/MonthGrid.h"
#include "calendar/widgets/StepButton.h"
#include "common/DateText.h"
#include "common/Platform.h"
#include "common/Twips.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace qm::widgets
{

namespace
{

// Packs the modifiers into the bit mask that DayMouseDown reports (1 Shift, 2 Ctrl, 4 Alt);
// Ctrl+Shift, for example, gives 3. pressDay tests these bits rather than the Qt flags.
int shiftState(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

// Maps a Qt button to the code DayMouseDown reports; a button other than left, right or middle
// gives 0, which pressDay reports but never treats as a selecting click.
int buttonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

} // namespace

SSMonth::SSMonth(QWidget* parent)
    : CalendarView(tr("Month view"), parent), m_selected(&m_styles, [this] {
          update();
          tellAssistiveTools();
      })
{
    m_prevYear = stepButton(this, "btnPrevYear", QStringLiteral("\u00AB"),
                            tr("Previous year (Ctrl+Page Up)"));
    m_prevMonth =
        stepButton(this, "btnPrevMonth", QStringLiteral("\u2039"), tr("Previous month (Page Up)"));
    m_nextMonth =
        stepButton(this, "btnNextMonth", QStringLiteral("\u203A"), tr("Next month (Page Down)"));
    m_nextYear =
        stepButton(this, "btnNextYear", QStringLiteral("\u00BB"), tr("Next year (Ctrl+Page Down)"));
    BandInk::keep(this, {m_prevYear, m_prevMonth, m_nextMonth, m_nextYear});
    // The buttons go through moveTo, which ignores a day outside the range. QDate::addMonths keeps
    // the day within the target month, so 31 January plus one month gives the last day of
    // February.
    connect(m_prevYear, &QToolButton::clicked, this, [this] { moveTo(m_current.addYears(-1)); });
    connect(m_prevMonth, &QToolButton::clicked, this, [this] { moveTo(m_current.addMonths(-1)); });
    connect(m_nextMonth, &QToolButton::clicked, this, [this] { moveTo(m_current.addMonths(1)); });
    connect(m_nextYear, &QToolButton::clicked, this, [this] { moveTo(m_current.addYears(1)); });
    // Only shows today, taken into the range. Nothing is selected and no DateSelected is raised
    // here.
    showDay(clampToRange(platform().today()));
}

SSMonth::~SSMonth() = default;

void SSMonth::setCurrentDate(const QString& dateText)
{
    // A text that cannot be parsed, or gives an invalid date, leaves the view untouched and raises
    // nothing.
    const auto day = datetext::parseDay(dateText);
    if (!day || !day->isValid())
        return;
    const QDate target = clampToRange(*day);
    // The day becomes the only selection and the anchor, and DateSelected is raised even when the
    // date was already current.
    m_selected.selectOnly(target);
    m_anchor = target;
    showDay(target);
    Q_EMIT DateSelected(datetext::dayText(target), 0, 0, 0);
}

QSize SSMonth::sizeHint() const
{
    return twips::toPixels(QSize(5655, 6180));
}

QSize SSMonth::minimumSizeHint() const
{
    // Room for seven columns as wide as three digits, and nine lines of text: the title band, the
    // headings and six weeks.
    return QSize(7 * fontMetrics().horizontalAdvance(u"000"_s), 9 * fontMetrics().height());
}

QRect SSMonth::titleRect() const
{
    const int height = qMax(fontMetrics().height() * 2, 28);
    return QRect(0, 0, width(), height);
}

QRect SSMonth::gridRect() const
{
    const QRect title = titleRect();
    // The grid takes everything below the title band, headings included; MonthGrid receives
    // headingHeight separately.
    return QRect(0, title.bottom() + 1, width(), height() - title.height());
}

int SSMonth::headingHeight() const
{
    return fontMetrics().height() * 2;
}

QDate SSMonth::firstShown() const
{
    // Rebuilt from the current month and the present geometry on every call, so it follows both
    // paging and resizing without any cached state.
    return MonthGrid(m_current, gridRect(), headingHeight()).firstShown();
}

QDate SSMonth::lastShown() const
{
    // Six weeks of seven days: the last day shown is 41 days after the first.
    return firstShown().addDays(MonthGrid::kWeeks * MonthGrid::kDays - 1);
}

QString SSMonth::title() const
{
    return QLocale().standaloneMonthName(m_current.month()) + u' ' +
           QString::number(m_current.year());
}

QDate SSMonth::dayInCell(int row, int column) const
{
    if (row < 0 || row >= MonthGrid::kWeeks || column < 0 || column >= MonthGrid::kDays)
        return QDate();
    const QDate day = firstShown().addDays(row * MonthGrid::kDays + column);
    // A cell whose day falls outside the calendar's range reads as an empty date, like a cell off
    // the grid.
    return inRange(day) ? day : QDate();
}

QPoint SSMonth::cellOfDay(QDate day) const
{
    if (!inRange(day))
        return QPoint(-1, -1);
    // The index counts days from the grid's first cell, row by row. Example: if the first day
    // shown is 25 February and the day is 13 March of a leap year, the index is 17, giving column
    // 3 and row 2. The point is returned as (column, row).
    const qint64 index = firstShown().daysTo(day);
    if (index < 0 || index >= MonthGrid::kWeeks * MonthGrid::kDays)
        return QPoint(-1, -1);
    return QPoint(int(index % MonthGrid::kDays), int(index / MonthGrid::kDays));
}

QRect SSMonth::dayRect(QDate day) const
{
    if (!inRange(day))
        return QRect();
    return MonthGrid(m_current, gridRect(), headingHeight()).cellRect(day);
}

QDate SSMonth::dayAt(QPoint pos) const
{
    const QDate day = MonthGrid(m_current, gridRect(), headingHeight()).dayAt(pos);
    return inRange(day) ? day : QDate();
}

void SSMonth::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect title = titleRect();
    painter.fillRect(title, palette().window());
    paintTitle(painter, title, font(), this->title());

    // Larger than designed, the numbers grow with the cells.
    const QSize designed = sizeHint();
    // Growth is the smaller of the width and height ratios to the designed size, bounded between 1
    // and 2.5. The day numbers scale with it, so they never shrink below 1.15 times the view's
    // font.
    const double growth = qBound(
        1.0, qMin(double(width()) / designed.width(), double(height()) / designed.height()), 2.5);
    MonthGrid::Look look = gridLook();
    look.dayFont = font();
    look.dayFont.setPointSizeF(font().pointSizeF() * 1.15 * growth);
    look.headingFont = font();
    look.headingFont.setBold(true);
    for (int i = 0; i < MonthGrid::kDays; ++i)
        look.headings.append(QLocale().dayName(i == 0 ? 7 : i, QLocale::ShortFormat));
    look.showNeighbours = true;
    look.selectionFrame = 3;
    // The lines in the view's type, never bold: they are read after the number.
    look.lineFont = font();
    look.lineFont.setBold(false);
    look.lineTexts = &m_lineTexts;
    MonthGrid::State state = gridState();
    state.lines = &m_lines;
    // Cleared before each paint and filled by MonthGrid::paint, so shownLines() reports only what
    // the latest paint wrote.
    m_shownLines.clear();
    state.shownLines = &m_shownLines;
    MonthGrid(m_current, gridRect(), headingHeight()).paint(painter, look, state);
}

void SSMonth::resizeEvent(QResizeEvent*)
{
    const QRect title = titleRect();
    // The buttons are squares 3 px inside the band at the top and bottom: year and month on the
    // left, month and year on the right, 4 px apart.
    const int side = title.height() - 6;
    const int top = 3;
    m_prevYear->setGeometry(4, top, side, side);
    m_prevMonth->setGeometry(8 + side, top, side, side);
    m_nextMonth->setGeometry(width() - 8 - 2 * side, top, side, side);
    m_nextYear->setGeometry(width() - 4 - side, top, side, side);
}

void SSMonth::mousePressEvent(QMouseEvent* event)
{
    const QDate day = dayAt(event->position().toPoint());
    // A press off the grid, or on a day outside the range, goes to QWidget and raises no
    // DayMouseDown.
    if (!day.isValid()) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressDay(day, buttonCode(event->button()), shiftState(event->modifiers()),
             event->position().toPoint());
}

void SSMonth::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first press of the double-click has normally selected the day already.
    const QDate day = dayAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !day.isValid())
        return;
    if (day != m_current) {
        // pressDay raises signals whose handlers may destroy the view; the guard stops
        // DayDoubleClick being raised from a deleted object.
        const QPointer<SSMonth> alive(this);
        pressDay(day, 1, shiftState(event->modifiers()), event->position().toPoint());
        if (!alive)
            return;
    }
    Q_EMIT DayDoubleClick();
}

void SSMonth::pressDay(QDate day, int button, int shift, QPoint pos)
{
    // DayMouseDown is raised before the selection changes, with the position converted to twips. A
    // handler may delete the view or change MultiSelect, and the rest of the press uses the new
    // value.
    const QPointer<SSMonth> alive(this);
    Q_EMIT DayMouseDown(button, shift, int(twips::fromPixelsX(pos.x())),
                        int(twips::fromPixelsY(pos.y())));
    // The handler may have changed MultiSelect: it governs this very press.
    if (!alive || button != 1)
        return;
    // Shift without Ctrl (Alt does not matter). The anchor is kept, so a second Shift+click
    // reaches again from the same day instead of from the last one clicked.
    if ((shift & 3) == 1) {
        // Shift alone: the days from where the selection began to this one, whatever
        // MultiSelect says; the next Shift+click reaches from the same day.
        m_selected.selectRange(m_anchor.isValid() ? m_anchor : m_current, day);
        showDay(day);
        Q_EMIT DateSelected(datetext::dayText(day), 0, 0, 0);
        return;
    }
    // Any MultiSelect value other than 1 acts as 0. Clicking an already selected day without Ctrl
    // leaves the selection as it is and only makes that day current.
    if (m_multiSelect == 1) {
        if (!m_selected.contains(day)) {
            m_selected.toggle(day);
        } else if ((shift & 2) && m_selected.Count() > 1) {
            // A Ctrl+click takes a selected day out again. What is reported (and so shown in the
            // notes and marked by "Mark As") is a day still selected: the one selected last.
            // The only selected day stays selected.
            m_selected.toggle(day);
            // Example: with 3, 7 and 9 selected in that order, a Ctrl+click on 9 leaves 3 and 7,
            // and 7 is reported and becomes the anchor.
            day = m_selected.days().constLast();
        }
    } else {
        m_selected.selectOnly(day);
    }
    m_anchor = day;
    showDay(day);
    Q_EMIT DateSelected(datetext::dayText(day), 0, 0, 0);
}

void SSMonth::moveTo(QDate day)
{
    // A step out of the range does nothing; the buttons that would cause it are also disabled by
    // showDay.
    if (!inRange(day))
        return;
    m_selected.selectOnly(day);
    m_anchor = day;
    showDay(day);
    Q_EMIT DateSelected(datetext::dayText(day), 0, 0, 0);
}

void SSMonth::showDay(QDate day)
{
    // Changes only what is shown and which buttons are enabled; the selection and the anchor stay
    // as they are, and nothing is raised.
    m_current = day;
    m_prevYear->setEnabled(inRange(day.addYears(-1)));
    m_prevMonth->setEnabled(inRange(day.addMonths(-1)));
    m_nextMonth->setEnabled(inRange(day.addMonths(1)));
    m_nextYear->setEnabled(inRange(day.addYears(1)));
    update();
    tellAssistiveTools();
}

void SSMonth::stepTo(QDate day, int key, Qt::KeyboardModifiers modifiers)
{
    // Ctrl with an arrow is a Ctrl+click on the day it moves to, so days can be joined to the
    // selection without a mouse; Shift with a move is a Shift+click, so a range can be chosen.
    const bool shiftAlone =
        (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) == Qt::ShiftModifier;
    // Ctrl with a non-arrow key, such as Ctrl+Page Up, is a plain move. The press is reported at
    // the centre of the target day's cell, so DayMouseDown gets coordinates as if the day had been
    // clicked.
    if (((modifiers & Qt::ControlModifier) && isArrowKey(key)) || shiftAlone)
        pressDay(day, 1, shiftState(modifiers), dayRect(day).center());
    else
        moveTo(day);
}

bool SSMonth::otherKey(QKeyEvent* event)
{
    // Returning false leaves every other key to CalendarView. Ctrl+Space passes shift state 2 and
    // so acts as a Ctrl+click.
    if (event->key() != Qt::Key_Space)
        return false;
    pressDay(m_current, 1, shiftState(event->modifiers()), dayRect(m_current).center());
    return true;
}

} // namespace qm::widgets
