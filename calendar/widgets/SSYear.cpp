// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/SSYear.h"

#include "calendar/widgets/BandInk.h"
#include "calendar/widgets/MonthGrid.h"
#include "calendar/widgets/StepButton.h"
#include "common/DateText.h"
#include "common/Platform.h"
#include "common/Twips.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace qm::widgets
{

namespace
{

// The twelve month blocks are laid out three across and four down: January to March on the top
// row.
constexpr int kColumns = 3;
constexpr int kRows = 4;

} // namespace

SSYear::SSYear(QWidget* parent) : CalendarView(tr("Year view"), parent)
{
    // Slot 0 is a blank heading that is never painted. DayofWeek returns it for an index outside 1
    // to 7, so a bad index never selects a weekday's heading.
    const char* captions[] = {"", "S", "M", "T", "W", "T", "F", "S"};
    for (std::size_t i = 0; i < m_headings.size(); ++i)
        m_headings[i] = std::make_unique<WeekdayHeading>(QString::fromLatin1(captions[i]),
                                                         [this] { update(); });
    m_dayFont = font();
    // The day numbers default to two points below the view's font, but never below 6 points.
    m_dayFont.setPointSizeF(qMax(6.0, font().pointSizeF() - 2));
    m_prevYear = stepButton(this, "btnPrevYear", QStringLiteral("\u00AB"),
                            tr("Previous year (Ctrl+Page Up)"));
    m_nextYear =
        stepButton(this, "btnNextYear", QStringLiteral("\u00BB"), tr("Next year (Ctrl+Page Down)"));
    BandInk::keep(this, {m_prevYear, m_nextYear});
    connect(m_prevYear, &QToolButton::clicked, this, [this] { moveTo(m_current.addYears(-1)); });
    connect(m_nextYear, &QToolButton::clicked, this, [this] { moveTo(m_current.addYears(1)); });
    m_current = clampToRange(platform().today());
    // moveTo sets the anchor, enables the year buttons for this date and raises DateSelected.
    moveTo(m_current); // nobody listens yet; sets the buttons
}

SSYear::~SSYear() = default;

void SSYear::setCurrentDate(const QString& dateText)
{
    const auto day = datetext::parseDay(dateText);
    // A text that is not a valid date is ignored. A valid one is taken into the range and moved to
    // as a plain move, which resets the anchor and ends any range.
    if (!day || !day->isValid())
        return;
    moveTo(clampToRange(*day));
}

WeekdayHeading& SSYear::DayofWeek(int i)
{
    if (i < 1 || i > 7)
        return *m_headings[0];
    return *m_headings[std::size_t(i)];
}

void SSYear::setYearFontName(const QString& name)
{
    m_dayFont.setFamily(name);
    update();
}

void SSYear::setYearFontSize(double points)
{
    // A size of zero or less is ignored and the font is left as it was.
    if (points <= 0)
        return;
    m_dayFont.setPointSizeF(points);
    update();
}

QSize SSYear::sizeHint() const
{
    return twips::toPixels(QSize(5685, 6060));
}

QSize SSYear::minimumSizeHint() const
{
    return QSize(kColumns * 7 * 14, kRows * 8 * 10 + titleRect().height());
}

double SSYear::growth() const
{
    const QSize designed = sizeHint();
    // Ratio to the designed size: the smaller of width and height, bounded between 1 and 4.
    // Example: twice the designed width and 1.5 times its height give 1.5, so fonts grow by half
    // and never shrink below their set size.
    return qBound(
        1.0, qMin(double(width()) / designed.width(), double(height()) / designed.height()), 4.0);
}

QFont SSYear::grown(QFont font) const
{
    font.setPointSizeF(font.pointSizeF() * growth());
    return font;
}

QRect SSYear::titleRect() const
{
    // At least 28 px, so the step buttons, sized from this band, keep some room even with a small
    // font.
    const int height = qMax(QFontMetrics(grown(font())).height() * 2, 28);
    return QRect(0, 0, width(), height);
}

// The block of one month (1..12): its name over its grid.
QRect SSYear::monthRect(int month) const
{
    const QRect title = titleRect();
    const int margin = 4;
    const QRect area(margin, title.bottom() + 1, width() - 2 * margin,
                     height() - title.height() - margin);
    // Example: May is index 4, which gives column 1 and row 1. Scaling each edge from the area's
    // width and height, instead of adding a fixed block size, spreads the rounding so the blocks
    // exactly fill the area.
    const int index = month - 1;
    const int column = index % kColumns;
    const int row = index / kColumns;
    const int left = area.left() + area.width() * column / kColumns;
    const int right = area.left() + area.width() * (column + 1) / kColumns;
    const int top = area.top() + area.height() * row / kRows;
    const int bottom = area.top() + area.height() * (row + 1) / kRows;
    // The blocks are inset by half the margin on each side and 3 px at the bottom, so neighbouring
    // blocks never touch and a point lies in at most one block.
    return QRect(QPoint(left + margin / 2, top), QPoint(right - margin / 2 - 1, bottom - 3));
}

namespace
{

int monthNameHeight(const QFont& font)
{
    return QFontMetrics(font).height() + 2;
}

QRect gridOf(const QRect& block, int nameHeight)
{
    return block.adjusted(0, nameHeight, 0, 0);
}

QFont monthNameFont(const QFont& base)
{
    QFont f = base;
    f.setBold(true);
    return f;
}

} // namespace

namespace
{

// The first day of the six weeks a month's grid shows.
QDate firstShownOf(int year, int month)
{
    // Builds the grid for the first of the month over a fixed rectangle and reads only its first
    // shown day; dayInCell and cellOfDay count cells from it.
    return MonthGrid(QDate(year, month, 1), QRect(0, 0, 70, 70)).firstShown();
}

} // namespace

QDate SSYear::dayInCell(int row, int column) const
{
    if (row < 0 || row >= gridRows() || column < 0 || column >= MonthGrid::kDays)
        return QDate();
    // Rows run through all twelve months, six per month. Example: row 8 is the third week of
    // February.
    const int month = row / MonthGrid::kWeeks + 1;
    const QDate day = firstShownOf(m_current.year(), month)
                          .addDays((row % MonthGrid::kWeeks) * MonthGrid::kDays + column);
    // Days of the neighbouring months fill grid cells but are not shown here, so they read as
    // empty.
    return day.month() == month && inRange(day) ? day : QDate();
}

QPoint SSYear::cellOfDay(QDate day) const
{
    if (!inRange(day) || day.year() != m_current.year())
        return QPoint(-1, -1);
    const qint64 index = firstShownOf(day.year(), day.month()).daysTo(day);
    // The inverse of dayInCell: column from the day's offset in its week, row from the month's
    // six-row band plus the week.
    return QPoint(int(index % MonthGrid::kDays),
                  (day.month() - 1) * MonthGrid::kWeeks + int(index / MonthGrid::kDays));
}

QRect SSYear::dayRect(QDate day) const
{
    if (!inRange(day) || day.year() != m_current.year())
        return QRect();
    const QRect block = monthRect(day.month());
    return MonthGrid(day, gridOf(block, monthNameHeight(monthNameFont(grown(font())))))
        .cellRect(day);
}

QDate SSYear::dayAt(QPoint pos) const
{
    const int nameHeight = monthNameHeight(monthNameFont(grown(font())));
    for (int month = 1; month <= 12; ++month) {
        const QRect block = monthRect(month);
        if (!block.contains(pos))
            continue;
        const MonthGrid grid(QDate(m_current.year(), month, 1), gridOf(block, nameHeight));
        // The first block containing the point decides. A point on the month name, or on a
        // neighbouring month's day, gives an empty date rather than trying the other blocks.
        const QDate day = grid.dayAt(pos);
        // Only the month's own days are shown in the year view.
        if (day.isValid() && grid.inMonth(day) && inRange(day))
            return day;
        return QDate();
    }
    return QDate();
}

void SSYear::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());

    paintTitle(painter, titleRect(), grown(font()), title());

    MonthGrid::Look look = gridLook();
    look.dayFont = grown(m_dayFont);
    look.headingFont = look.dayFont;
    look.headingFont.setBold(true);
    for (int i = 1; i <= 7; ++i)
        look.headings.append(m_headings[std::size_t(i)]->Caption());
    look.showNeighbours = false;
    look.selectionFrame = 2;
    const MonthGrid::State state = gridState();

    const QFont nameFont = monthNameFont(grown(font()));
    const int nameHeight = monthNameHeight(nameFont);
    const QLocale locale;
    for (int month = 1; month <= 12; ++month) {
        const QRect block = monthRect(month);
        // Only blocks touching the exposed area are drawn again.
        if (!block.intersects(event->rect()))
            continue;
        painter.setFont(nameFont);
        painter.setPen(palette().windowText().color());
        // The month name takes the top nameHeight pixels of the block, the same band that gridOf
        // removes from the grid.
        painter.drawText(block.adjusted(0, 0, 0, -(block.height() - nameHeight)), Qt::AlignCenter,
                         locale.standaloneMonthName(month));
        const MonthGrid grid(QDate(m_current.year(), month, 1), gridOf(block, nameHeight));
        grid.paint(painter, look, state);
    }
}

void SSYear::resizeEvent(QResizeEvent*)
{
    const QRect title = titleRect();
    const int side = title.height() - 6;
    m_prevYear->setGeometry(4, 3, side, side);
    m_nextYear->setGeometry(width() - 4 - side, 3, side, side);
}

void SSYear::mousePressEvent(QMouseEvent* event)
{
    const QDate day = dayAt(event->position().toPoint());
    // Only a left click on a shown day selects; other presses go to QWidget.
    if (event->button() != Qt::LeftButton || !day.isValid()) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier)
        reachTo(day);
    else
        moveTo(day);
}

void SSYear::stepTo(QDate day, int /*key*/, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ShiftModifier)
        reachTo(day);
    else
        moveTo(day);
}

bool SSYear::isSelectedDay(QDate day) const
{
    // Without an anchor the range is just the current day. The test is inclusive at both ends and
    // holds in either direction of the range.
    const QDate anchor = m_anchor.isValid() ? m_anchor : m_current;
    return day.isValid() && day >= qMin(anchor, m_current) && day <= qMax(anchor, m_current);
}

QList<QDate> SSYear::selectedDays() const
{
    const QDate anchor = m_anchor.isValid() ? m_anchor : m_current;
    // The days run from the anchor to the current day in that order. Example: with the anchor on
    // the 5th and the current day on the 2nd, step is -1 and the list is 5, 4, 3, 2.
    const int step = anchor <= m_current ? 1 : -1;
    QList<QDate> days;
    days.reserve(qAbs(anchor.daysTo(m_current)) + 1);
    for (QDate day = anchor; day != m_current; day = day.addDays(step))
        days.append(day);
    days.append(m_current);
    return days;
}

void SSYear::reachTo(QDate day)
{
    if (!inRange(day))
        return;
    // The anchor is set only when there is none yet, so repeated Shift steps stretch the range
    // from the same start.
    if (!m_anchor.isValid())
        m_anchor = m_current;
    m_current = day;
    m_prevYear->setEnabled(inRange(day.addYears(-1)));
    m_nextYear->setEnabled(inRange(day.addYears(1)));
    update();
    tellAssistiveTools();
    // Reports only the moved end of the range; selectedDays gives the whole span.
    Q_EMIT DateSelected(datetext::dayText(day), 0, 0, 0);
}

void SSYear::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QDate day = dayAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !day.isValid())
        return;
    // moveTo also resets the anchor. A double-click on the day already current keeps its range.
    if (day != m_current)
        moveTo(day);
    Q_EMIT DayDoubleClick();
}

void SSYear::moveTo(QDate day)
{
    if (!inRange(day))
        return;
    // Setting the anchor first makes the range a single day, so reachTo's check leaves it alone.
    m_anchor = day;
    reachTo(day);
}

} // namespace qm::widgets
