// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/SSDay.h"

#include "calendar/widgets/BandInk.h"
#include "calendar/widgets/DayViewAccessible.h"
#include "calendar/widgets/StepButton.h"
#include "calendar/widgets/TaskTextLimit.h"
#include "calendar/widgets/ViewPalette.h"
#include "common/DateText.h"
#include "common/Twips.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace qm::widgets
{

namespace
{

// Minutes in a day. It serves as the exclusive end of the day in slot arithmetic, so a task may
// end on it while no begin time may reach it.
constexpr int kDayMinutes = 24 * 60;
// The last slot of the day ends at 23:59: "24:00" is no time of day.
constexpr int kLastMinute = kDayMinutes - 1;
// Pixels above a task's last pixel row where a press resizes the task's end (drag mode 2) rather
// than moving the whole task. The same band turns the pointer into a vertical resize cursor while
// no drag is under way.
constexpr int kEdgeGrip = 5;
// The side of a task's bell or repeat mark.
constexpr int kMarkSize = 10;

// Minutes from midnight of a time text; nothing when the text is no time.
std::optional<int> minutesOf(const QString& text)
{
    // A text that parses to anything other than a time on the zero day counts as no time. A full
    // date with a time is refused, not read for its time part.
    const auto value = datetext::parse(text);
    if (!value || value->date() != datetext::zeroDay())
        return std::nullopt;
    // For example, "13:45" gives 13 * 60 + 45 = 825.
    return value->time().hour() * 60 + value->time().minute();
}

// An end of 23:59 stands for the end of the day when times are moved by whole slots.
int endMinutes(int minutes)
{
    // With 30-minute slots, a task ending at 23:59 whose end is moved back one slot becomes 1440 -
    // 30 = 1410, that is 23:30, rather than 23:29. Other minutes pass through unchanged.
    return minutes == kLastMinute ? kDayMinutes : minutes;
}

// The inverse of endMinutes: 1440 or more is written as 23:59, so a task ending at the close of
// the day gets a readable end time.
QString timeFromMinutes(int minutes)
{
    if (minutes >= kDayMinutes)
        minutes = kLastMinute;
    return datetext::timeText(QTime(minutes / 60, minutes % 60));
}

// Alt+Left or Alt+Right: the day before or after; 0 for any other key.
int dayStepOf(const QKeyEvent* key)
{
    // The keypad flag is masked off so the keypad's arrows count too. Alt together with Ctrl,
    // Shift or Meta gives 0, and the key then goes on to its other uses.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return 0;
    return key->key() == Qt::Key_Left ? -1 : key->key() == Qt::Key_Right ? 1 : 0;
}

// A task's details on one line: their lines one after the other.
QString detailsLine(const QString& details)
{
    // SkipEmptyParts drops empty lines. Lines holding only spaces become empty after trimming, and
    // removeAll then drops them too.
    QStringList lines = details.split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    // For example, "Bring slides\n  Room 4\n\n" becomes "Bring slides — Room 4".
    return lines.join(u" \u2014 "_s);
}

} // namespace

// The task list is built with a callback, so every change to it reaches tasksChanged. That keeps
// the stored indices and the cached layout in step with the list.
SSDay::SSDay(QWidget* parent)
    : QWidget(parent),
      m_tasks([this](TaskList::Change change, int index) { tasksChanged(change, index); })
{
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole header band and the whole schedule area, and the scroll bar child
    // covers the rest. Qt therefore need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Before anything asks how assistive tools see the view.
    DayViewAccessible::install();
    setAccessibleName(tr("Day view"));

    // The bar's value is the top slot. It never takes the focus, so the keys stay with the view.
    // syncScrollBar narrows its range once the view's height is known.
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setObjectName(QStringLiteral("scrTime"));
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    m_scrollBar->setRange(0, kSlotCount - 1);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        // Values that match the clamped top slot change nothing. Without this test, the clamped
        // value would overwrite a larger m_topSlot.
        if (value == qMin(m_topSlot, m_scrollBar->maximum()))
            return;
        m_topSlot = value;
        placeEditor();
        update();
    });

    m_prevDay =
        stepButton(this, "btnPrevDay", QStringLiteral("\u2039"), tr("Previous day (Alt+Left)"));
    m_nextDay =
        stepButton(this, "btnNextDay", QStringLiteral("\u203A"), tr("Next day (Alt+Right)"));
    // The step buttons' ink follows bandInk, so they read on the category colour. setCategory
    // calls apply again when that colour changes.
    m_bandInk = BandInk::keep(this, {m_prevDay, m_nextDay}, [this] { return bandInk(); });
    connect(m_prevDay, &QToolButton::clicked, this, [this] { Q_EMIT dayStepRequested(-1); });
    connect(m_nextDay, &QToolButton::clicked, this, [this] { Q_EMIT dayStepRequested(1); });

    m_editor = new QLineEdit(this);
    m_editor->setObjectName(QStringLiteral("txtTask"));
    m_editor->setAccessibleName(tr("Appointment text"));
    m_textLimit = new TaskTextLimit(m_editor, kMaxTextLength);
    m_editor->setFrame(true);
    m_editor->hide();
    // The field's keys and focus loss go through eventFilter: Return, Escape, Ctrl+Up/Down and
    // Alt+Left/Right are taken there before the field sees them.
    m_editor->installEventFilter(this);
}

// With m_finishing set, commitEdit and cancelEdit return at once. A focus-out from the field while
// the view is torn down therefore emits nothing.
SSDay::~SSDay()
{
    // No notification may leave a view that is going away.
    m_finishing = true;
    m_editor->removeEventFilter(this);
    // beginEdit may have put an application-wide filter on this view; it must not be left pointing
    // at a destroyed object.
    qApp->removeEventFilter(this);
}

void SSDay::setCaption(const QString& caption)
{
    m_caption = caption;
    // The field's accessible name includes the caption, so an open edit is renamed.
    nameEditor();
    if (QAccessible::isActive()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    update();
}

void SSDay::setCategory(const QString& name, std::optional<QColor> colour)
{
    // An unchanged category neither reapplies the buttons' ink nor repaints.
    if (name == m_category && colour == m_categoryColour)
        return;
    m_category = name;
    m_categoryColour = colour;
    m_bandInk->apply();
    update();
}

QColor SSDay::bandInk() const
{
    // With no category colour, the band is the window's own background, so the window text colour
    // reads on it.
    return m_categoryColour ? ViewPalette::inkOn(*m_categoryColour)
                            : palette().color(QPalette::WindowText);
}

int SSDay::IndexFromTime(const QString& timeText) const
{
    // Text that is not a time gives slot 0. Otherwise the minutes are divided by the slot length
    // and clamped. For example, with 30-minute slots, "09:15" gives 555 / 30 = 18.
    const auto minutes = minutesOf(timeText);
    if (!minutes)
        return 0;
    return qBound(0, *minutes / kSlotMinutes, kSlotCount - 1);
}

void SSDay::setTimeIndex(int slot)
{
    // Only the range of slot numbers is enforced here. Painting and hit testing further limit the
    // top to kSlotCount - visibleSlots(), so the last page always shows full rows.
    m_topSlot = qBound(0, slot, kSlotCount - 1);
    syncScrollBar();
    placeEditor();
    update();
}

void SSDay::setCurrentTask(int index)
{
    // An invalid index clears the current task but leaves the cursor slot where it was.
    if (!m_tasks.isIndex(index)) {
        m_currentTask = -1;
        tellCurrent();
        update();
        return;
    }
    m_currentTask = index;
    // The cursor jumps to the task's first slot, and the view scrolls just enough to show it.
    m_cursorSlot = beginSlot(m_tasks.item(index));
    ensureSlotVisible(m_cursorSlot);
    tellCurrent();
    update();
}

void SSDay::setResetView(int value)
{
    // A value of 0 is only recorded. Any other value drops an open edit without signals, ends a
    // drag, clears the current task and returns the cursor and the scroll position to the first
    // slot.
    m_resetView = value;
    if (value == 0)
        return;
    dropEdit();
    m_dragMode = 0;
    m_currentTask = -1;
    m_cursorSlot = 0;
    tellCurrent();
    setTimeIndex(0);
}

void SSDay::setDayStepsEnabled(bool previous, bool next)
{
    m_prevDay->setEnabled(previous);
    m_nextDay->setEnabled(next);
}

void SSDay::Refresh()
{
    // The layout is only marked stale here. taskRect recomputes it on the next use.
    m_layoutDirty = true;
    placeEditor();
    update();
}

void SSDay::tasksChanged(TaskList::Change change, int index)
{
    m_layoutDirty = true;
    // The interface is queried only while assistive tools are active. The cast gives null when the
    // registered interface is not a DayViewAccessible.
    auto* accessible =
        QAccessible::isActive()
            ? dynamic_cast<DayViewAccessible*>(QAccessible::queryAccessibleInterface(this))
            : nullptr;
    // newTaskAt edits Count() - 1 right after Add, so an addition goes to the end and no stored
    // index needs to move.
    switch (change) {
    case TaskList::Change::Added:
        break;
    case TaskList::Change::RemovedAll:
        if (accessible)
            accessible->allTasksRemoved();
        m_toldTask = -1;
        // The tasks under an edit or a drag are gone: nothing is left to report on.
        m_editTask = -1;
        m_dragMode = 0;
        m_currentTask = -1;
        closeEditor();
        break;
    // Every stored index above the removed one moves down by one, and one equal to it is cleared.
    // For example, removing task 2 turns a current task 4 into 3 and a current task 2 into -1.
    case TaskList::Change::Removed:
        if (accessible)
            accessible->taskRemoved(index);
        if (m_toldTask == index)
            m_toldTask = -1;
        else if (m_toldTask > index)
            --m_toldTask;
        if (m_editTask > index)
            --m_editTask;
        // A drag whose task is removed ends; one on a later task follows the task's new index.
        if (m_dragTask > index)
            --m_dragTask;
        else if (m_dragTask == index)
            m_dragMode = 0;
        if (m_currentTask == index)
            m_currentTask = -1;
        else if (m_currentTask > index)
            --m_currentTask;
        break;
    }
    placeEditor();
    update();
}

// ---- layout

int SSDay::headerHeight() const
{
    // The header is two default text lines tall. The step buttons are sized from it in
    // placeStepButtons.
    return fontMetrics().height() * 2;
}

int SSDay::slotHeight() const
{
    // At the designed size a slot is one text line plus 6 px. It grows with the view's height, up
    // to half as much again. For example, with a 16 px font and a view 1.25 times its size hint,
    // int(22 * 1.25) = 27 px.
    const int designed = fontMetrics().height() + 6;
    const double growth = qBound(1.0, double(height()) / sizeHint().height(), 1.5);
    return int(designed * growth);
}

QRect SSDay::scheduleRect() const
{
    const int top = headerHeight();
    // The scroll bar's width is taken off the right, so tasks never run under the bar.
    return QRect(0, top, width() - m_scrollBar->sizeHint().width(), height() - top);
}

int SSDay::visibleSlots() const
{
    // At least one slot, so page keys and scrolling always move, and never more slots than the day
    // holds.
    return qBound(1, scheduleRect().height() / slotHeight(), kSlotCount);
}

QRect SSDay::slotRect(int slot) const
{
    // The effective top is the requested top, clamped so the last page is full. A slot scrolled
    // out of view gives an empty rectangle, which callers test with isEmpty.
    const int top = qMin(m_topSlot, kSlotCount - visibleSlots());
    if (slot < top || slot >= top + visibleSlots())
        return QRect();
    const QRect area = scheduleRect();
    return QRect(area.left(), area.top() + (slot - top) * slotHeight(), area.width(), slotHeight());
}

int SSDay::slotAt(QPoint pos) const
{
    const QRect area = scheduleRect();
    if (pos.y() < area.top())
        return -1;
    const int top = qMin(m_topSlot, kSlotCount - visibleSlots());
    const int slot = top + (pos.y() - area.top()) / slotHeight();
    return slot < kSlotCount ? slot : -1;
}

// An unreadable begin time places the task in slot 0.
int SSDay::beginSlot(const Task& task) const
{
    const auto minutes = minutesOf(task.BeginTime());
    return minutes ? qBound(0, *minutes / kSlotMinutes, kSlotCount - 1) : 0;
}

// The end is rounded up to a slot boundary and kept at least one slot past the begin. For example,
// with 30-minute slots, 09:00 to 10:10 gives begin 18 and end (610 + 29) / 30 = 21. An unreadable
// end gives one slot.
int SSDay::endSlot(const Task& task) const
{
    const int begin = beginSlot(task);
    const auto minutes = minutesOf(task.EndTime());
    if (!minutes)
        return begin + 1;
    const int end = (endMinutes(*minutes) + kSlotMinutes - 1) / kSlotMinutes;
    return qBound(begin + 1, end, kSlotCount);
}

// Tasks that overlap share the width of the schedule in columns; the rectangles are in slot
// units (x: column, width: columns of the group) until taskRect turns them into pixels.
void SSDay::layoutTasks() const
{
    // The layout is cached in m_taskRects until a change sets m_layoutDirty, so repeated calls to
    // taskRect during one paint lay out only once.
    if (!m_layoutDirty)
        return;
    m_layoutDirty = false;
    const int count = m_tasks.Count();
    m_taskRects.assign(std::size_t(count), QRect());
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        order[std::size_t(i)] = i;
    std::vector<int> begins(static_cast<std::size_t>(count)), ends(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        begins[std::size_t(i)] = beginSlot(m_tasks.item(i));
        ends[std::size_t(i)] = endSlot(m_tasks.item(i));
    }
    // A stable sort keeps tasks with the same begin slot in list order, so equal tasks always take
    // the same columns.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return begins[std::size_t(a)] < begins[std::size_t(b)]; });

    // A group is a run of tasks chained by overlaps. Every task in a group gets the group's column
    // count as its width, so the members share the width evenly.
    std::size_t groupStart = 0;
    int groupEnd = -1;
    std::vector<int> columnEnds; // the end slot of the last task in each column of the group
    // Sets the width of each rectangle from groupStart up to upTo to the number of columns the
    // group used, then starts the column list afresh.
    auto closeGroup = [&](std::size_t upTo) {
        const int columns = int(qMax<std::size_t>(1, columnEnds.size()));
        for (std::size_t k = groupStart; k < upTo; ++k) {
            QRect& r = m_taskRects[std::size_t(order[k])];
            r.setWidth(columns);
        }
        columnEnds.clear();
    };
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        const int b = begins[std::size_t(i)];
        const int e = ends[std::size_t(i)];
        // A task that begins at or after the latest end seen so far overlaps nothing before it, so
        // it starts a new group. The first task has no group to close.
        if (b >= groupEnd && k > 0) {
            closeGroup(k);
            groupStart = k;
        }
        // First fit: the leftmost column whose last task has ended by this task's begin. For
        // example, A over slots 18 to 20, B over 19 to 21 and C over 20 to 22 give A column 0, B
        // column 1 and C column 0 again. All three have width 2.
        int column = 0;
        while (column < int(columnEnds.size()) && columnEnds[std::size_t(column)] > b)
            ++column;
        if (column == int(columnEnds.size()))
            columnEnds.push_back(e);
        else
            columnEnds[std::size_t(column)] = e;
        // In slot units: x is the column, y the begin slot, and the height the number of slots.
        // The width of 1 is overwritten by closeGroup.
        m_taskRects[std::size_t(i)] = QRect(column, b, 1, e - b);
        groupEnd = qMax(groupEnd, e);
    }
    closeGroup(order.size());
}

QRect SSDay::taskRect(int index) const
{
    if (!m_tasks.isIndex(index))
        return QRect();
    layoutTasks();
    const QRect units = m_taskRects[std::size_t(index)];
    const QRect area = scheduleRect();
    // The width of the time column, matching the one paintEvent draws. The tasks share what lies
    // to its right, less 4 px.
    const int timeWidth = fontMetrics().horizontalAdvance(u"00:00"_s) + 14;
    const int left = area.left() + timeWidth;
    const int span = area.width() - timeWidth - 4;
    const int top = qMin(m_topSlot, kSlotCount - visibleSlots());
    // Column edges come from integer division of the span, so neighbours meet exactly. For
    // example, a span of 300 with 3 columns gives column 1 from 100 to 200.
    const int x0 = left + span * units.x() / units.width();
    const int x1 = left + span * (units.x() + 1) / units.width();
    const int y0 = area.top() + (units.y() - top) * slotHeight();
    // A 1 px inset on every side keeps the slot lines and neighbouring boxes visible between
    // tasks.
    return QRect(x0 + 1, y0 + 1, x1 - x0 - 2, units.height() * slotHeight() - 2);
}

int SSDay::taskAt(QPoint pos) const
{
    if (!scheduleRect().contains(pos))
        return -1;
    // The last drawn (topmost) task wins.
    for (int i = m_tasks.Count() - 1; i >= 0; --i)
        if (taskRect(i).contains(pos))
            return i;
    return -1;
}

void SSDay::syncScrollBar()
{
    // Blocking keeps the valueChanged handler from running on these programmatic changes and
    // placing the editor a second time.
    const QSignalBlocker block(m_scrollBar);
    m_scrollBar->setRange(0, kSlotCount - visibleSlots());
    m_scrollBar->setPageStep(visibleSlots());
    m_scrollBar->setValue(qMin(m_topSlot, m_scrollBar->maximum()));
}

void SSDay::ensureSlotVisible(int slot)
{
    // Scrolls by the least amount that brings the slot into view. For example, with 10 visible
    // slots, a top of 0 and slot 14, the top becomes 5, putting slot 14 on the bottom row.
    const int top = qMin(m_topSlot, kSlotCount - visibleSlots());
    if (slot < top)
        m_topSlot = slot;
    else if (slot >= top + visibleSlots())
        m_topSlot = slot - visibleSlots() + 1;
    else
        return;
    syncScrollBar();
    placeEditor();
    update();
}

QSize SSDay::sizeHint() const
{
    // The designed size is given in twips and converted to pixels. slotHeight measures the view's
    // growth against this hint.
    return twips::toPixels(QSize(5730, 6210));
}

QSize SSDay::minimumSizeHint() const
{
    // Small enough to still show four slots and a time column with room for tasks beside it.
    return QSize(fontMetrics().horizontalAdvance(u"00:00"_s) * 4,
                 headerHeight() + 4 * slotHeight());
}

// ---- painting

void SSDay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect header(0, 0, width(), headerHeight());
    // The band in the day's category colour, if it has one.
    painter.fillRect(header, m_categoryColour ? QBrush(*m_categoryColour) : palette().window());
    painter.setPen(bandInk());
    // The category's name at the right, the caption after the buttons to the previous and the
    // next day in the room left.
    int captionRight = width() - 8;
    if (!m_category.isEmpty()) {
        painter.setFont(font());
        // The category name takes at most a third of the width, right-aligned 8 px from the edge,
        // and the caption gets what is left.
        const QString name =
            painter.fontMetrics().elidedText(m_category, Qt::ElideRight, qMax(0, width() / 3));
        const int nameWidth = painter.fontMetrics().horizontalAdvance(name);
        painter.drawText(QRect(width() - 8 - nameWidth, 0, nameWidth, header.height()),
                         Qt::AlignVCenter | Qt::AlignRight, name);
        captionRight -= nameWidth + 8;
    }
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    painter.setFont(titleFont);
    // The caption starts after the next-day button, so placeStepButtons must already have placed
    // the buttons; resizeEvent does that.
    const int captionLeft = m_nextDay->geometry().right() + 8;
    painter.drawText(QRect(captionLeft, 0, qMax(0, captionRight - captionLeft), header.height()),
                     Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(m_caption, Qt::ElideRight,
                                                      qMax(0, captionRight - captionLeft)));

    const QRect area = scheduleRect();
    // The desktop's paper and ink, light or dark.
    const ViewPalette colours(palette());
    painter.fillRect(area, colours.paper());
    // Later drawing is clipped to the schedule, so a partly shown last row or task stays off the
    // header and the scroll bar.
    painter.setClipRect(area);
    const int timeWidth = fontMetrics().horizontalAdvance(u"00:00"_s) + 14;
    const QColor hourLine = colours.shade(0.745);
    const QColor halfLine = colours.shade(0.88);
    const int top = qMin(m_topSlot, kSlotCount - visibleSlots());
    // One row past the visible count is drawn, so a partly shown row at the bottom is filled too.
    const int last = qMin(kSlotCount, top + visibleSlots() + 1);
    painter.setFont(font());
    for (int slot = top; slot < last; ++slot) {
        const QRect row(area.left(), area.top() + (slot - top) * slotHeight(), area.width(),
                        slotHeight());
        // Even slots are drawn as hour rows, with the stronger line and full-ink times. Odd slots
        // get a paler line and a greyer time.
        const bool hour = slot % 2 == 0;
        painter.fillRect(QRect(row.left(), row.top(), timeWidth, row.height()),
                         colours.shade(0.94));
        if (slot == m_cursorSlot)
            painter.fillRect(
                row.adjusted(timeWidth, 0, 0, 0),
                ViewPalette::blend(palette().color(QPalette::Highlight), colours.paper(), 0.8));
        painter.setPen(hour ? hourLine : halfLine);
        painter.drawLine(row.topLeft(), row.topRight());
        painter.setPen(hour ? colours.ink() : colours.shade(0.53));
        painter.drawText(QRect(row.left(), row.top(), timeWidth - 6, row.height()),
                         Qt::AlignRight | Qt::AlignVCenter, timeFromMinutes(slot * kSlotMinutes));
        // The dotted frame marks the cursor only when the view has the focus and no task is
        // current; a current task shows its own navy frame instead.
        if (slot == m_cursorSlot && hasFocus() && m_currentTask < 0) {
            painter.setPen(QPen(colours.ink(), 1, Qt::DotLine));
            painter.drawRect(row.adjusted(timeWidth + 1, 1, -2, -2));
        }
    }
    painter.setPen(hourLine);
    painter.drawLine(area.left() + timeWidth, area.top(), area.left() + timeWidth, area.bottom());

    // Tasks are painted in list order, so a later one lies on top. taskAt searches backwards to
    // agree with this.
    for (int i = 0; i < m_tasks.Count(); ++i) {
        const QRect r = taskRect(i);
        // A task scrolled out of view has a rectangle above or below the schedule and is skipped.
        if (!r.intersects(area))
            continue;
        const Task& task = m_tasks.item(i);
        const bool current = i == m_currentTask;
        painter.setPen(QPen(QColor(70, 110, 170), 1));
        painter.setBrush(current ? QColor(200, 220, 250) : QColor(222, 234, 250));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        if (current) {
            painter.setPen(QPen(QColor(0, 0, 128), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5));
        }
        // Under an open field only the box is painted, since the field covers the text.
        if (i == m_editTask && !m_editor->isHidden())
            continue;
        painter.save();
        // The clip keeps each task's text and marks inside its own box and inside the schedule.
        painter.setClipRect(r.intersected(area));
        const QRect textArea = r.adjusted(6, 2, -6, -2);
        QFont timesFont = font();
        timesFont.setBold(true);
        painter.setFont(timesFont);
        painter.setPen(Qt::black);
        const QString times = task.BeginTime() + u"\u2013"_s + task.EndTime();
        const int timesWidth = painter.fontMetrics().horizontalAdvance(times) + 8;
        // The first line is one slot tall, less the 4 px of the text area's inset, so the times
        // centre in the task's first slot.
        const QRect firstLine(textArea.left(), textArea.top(), textArea.width(), slotHeight() - 4);
        painter.drawText(firstLine, Qt::AlignLeft | Qt::AlignVCenter, times);
        painter.setFont(font());
        const TextPlace place = textPlace(textArea, timesWidth, task);
        painter.drawText(place.rect, place.flags, place.text);
        paintMarks(painter, firstLine, task);
        const QRect details = detailsRect(i);
        if (!details.isEmpty()) {
            painter.setPen(QColor(60, 72, 96));
            painter.drawText(details, Qt::AlignLeft | Qt::AlignTop,
                             fontMetrics().elidedText(detailsLine(task.Details()), Qt::ElideRight,
                                                      details.width()));
        }
        painter.restore();
    }
}

// A one-slot task writes its text after the times, keeping the marks' width free at the right. A
// longer task writes it on the lines below, where the marks do not reach. Only a text area no
// taller than one slot elides the text; a taller one wraps it whole.
SSDay::TextPlace SSDay::textPlace(const QRect& textArea, int timesWidth, const Task& task) const
{
    QRect textRect = textArea.adjusted(timesWidth, 0, -marksWidth(task), 0);
    // A task of more than one slot has its times on a line of their own, its text below.
    if (textArea.height() > slotHeight())
        textRect = textArea.adjusted(0, slotHeight() - 4, 0, 0);
    // The text is moved down so its first line centres in the slot height, like the times beside
    // it.
    return {textRect.adjusted(0, (slotHeight() - 4 - fontMetrics().height()) / 2, 0, 0),
            textRect.height() > slotHeight()
                ? task.Text()
                : fontMetrics().elidedText(task.Text(), Qt::ElideRight, textRect.width()),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap};
}

// Each mark takes its 10 px plus a 3 px gap. A task with both a reminder and a repeat reserves 26
// px.
int SSDay::marksWidth(const Task& task) const
{
    const int mark = kMarkSize + 3;
    return (task.HasReminder() ? mark : 0) + (task.Repeats() ? mark : 0);
}

void SSDay::paintMarks(QPainter& painter, const QRect& firstLine, const Task& task) const
{
    if (!task.HasReminder() && !task.Repeats())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 48, 72);
    int right = firstLine.right();
    // The marks centre on the first line and run from its right edge leftwards: first the bell,
    // then the loop.
    const int top = firstLine.top() + (firstLine.height() - kMarkSize) / 2;
    if (task.HasReminder()) {
        // A bell: a rounded dome on a rim, the clapper below.
        const QRectF box(right - kMarkSize + 1, top, kMarkSize, kMarkSize);
        QPainterPath bell;
        bell.moveTo(box.left() + 1, box.bottom() - 2);
        bell.quadTo(box.left() + 2.5, box.bottom() - 3.5, box.left() + 2.5, box.top() + 4);
        bell.quadTo(box.center().x(), box.top() - 1, box.right() - 2.5, box.top() + 4);
        bell.quadTo(box.right() - 2.5, box.bottom() - 3.5, box.right() - 1, box.bottom() - 2);
        bell.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawPath(bell);
        painter.drawEllipse(QPointF(box.center().x(), box.bottom() - 0.5), 1.4, 1.4);
        right -= kMarkSize + 3;
    }
    if (task.Repeats()) {
        // A loop of most of a circle with an arrow head at its end.
        const QRectF box(right - kMarkSize + 1.5, top + 0.5, kMarkSize - 1, kMarkSize - 1);
        painter.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Qt's angles are in sixteenths of a degree: the loop starts at 100 degrees and sweeps
        // 290, leaving a 70 degree gap near the top where the arrow head sits.
        painter.drawArc(box, 100 * 16, 290 * 16);
        const QPointF tip(box.center().x() + 0.5, box.top());
        QPainterPath head;
        head.moveTo(tip + QPointF(-3, -2.5));
        head.lineTo(tip + QPointF(1, 0));
        head.lineTo(tip + QPointF(-3, 2.5));
        head.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawPath(head);
    }
    painter.restore();
}

void SSDay::contextMenuEvent(QContextMenuEvent* event)
{
    int index = -1;
    QPoint at = event->globalPos();
    // A right click first makes the task under the pointer current, or moves the cursor to an
    // empty slot. The Menu key and Shift+F10 use the current task, or the cursor slot when there
    // is none.
    if (event->reason() == QContextMenuEvent::Mouse) {
        index = taskAt(event->pos());
        const int slot = slotAt(event->pos());
        if (index >= 0)
            setCurrentTask(index);
        else if (slot >= 0)
            setCursorSlot(slot);
    } else {
        index = m_currentTask;
        const QRect r = index >= 0 ? taskRect(index) : slotRect(m_cursorSlot);
        if (!r.isEmpty())
            at = mapToGlobal(r.topLeft() + QPoint(8, qMin(r.height(), slotHeight()) - 2));
    }
    event->accept();
    // An index of -1 asks for the menu of an empty slot.
    Q_EMIT taskMenuRequested(index, at);
}

QRect SSDay::detailsRect(int index) const
{
    if (!m_tasks.isIndex(index) || m_tasks.item(index).Details().isEmpty())
        return QRect();
    // Only a view grown past its designed size shows them: there it stays as it was designed.
    const int lineHeight = fontMetrics().height();
    // At the designed size, slotHeight equals the line height plus 6, so details show only once
    // growth lifts it further. For example, with a 16 px line, the growth must make int(22 *
    // growth) at least 23.
    if (slotHeight() <= lineHeight + 6)
        return QRect();
    const QRect r = taskRect(index);
    if (r.isEmpty())
        return QRect();
    const Task& task = m_tasks.item(index);
    const QRect textArea = r.adjusted(6, 2, -6, -2);
    QFont timesFont = font();
    timesFont.setBold(true);
    const QString times = task.BeginTime() + u"\u2013"_s + task.EndTime();
    // The times width is measured in the same bold font paintEvent uses, so textPlace gives the
    // same rectangle here as when painting.
    const int timesWidth = QFontMetrics(timesFont).horizontalAdvance(times) + 8;
    const TextPlace place = textPlace(textArea, timesWidth, task);
    // Below the first line and below the text as it is laid out; a line of its own that fits.
    int top = textArea.top() + slotHeight() - 4;
    if (textArea.height() > slotHeight() && !place.text.isEmpty())
        top =
            qMax(top, fontMetrics().boundingRect(place.rect, place.flags, place.text).bottom() + 1);
    // Only a whole line fits. A task too short for one below its text shows no details at all.
    if (top + lineHeight > textArea.bottom() + 1)
        return QRect();
    return QRect(textArea.left(), top, textArea.width(), lineHeight);
}

void SSDay::placeStepButtons()
{
    // The buttons are squares 6 px smaller than the header, 3 px from its top. The next-day button
    // sits 2 px right of the previous-day one.
    const int side = headerHeight() - 6;
    m_prevDay->setGeometry(4, 3, side, side);
    m_nextDay->setGeometry(6 + side, 3, side, side);
}

void SSDay::resizeEvent(QResizeEvent*)
{
    // visibleSlots depends on the height, so the scroll range and page step are reset after every
    // resize, and the open field follows its task.
    placeStepButtons();
    const int bar = m_scrollBar->sizeHint().width();
    m_scrollBar->setGeometry(width() - bar, headerHeight(), bar, height() - headerHeight());
    syncScrollBar();
    placeEditor();
}

// ---- editing

void SSDay::placeEditor()
{
    // Placing has nothing to do without an edited task or with the field hidden.
    if (!m_tasks.isIndex(m_editTask) || !!m_editor->isHidden())
        return;
    const QRect r = taskRect(m_editTask);
    // The field keeps at least its own preferred height, so in short slots it overlaps the slot
    // below rather than clipping its text.
    const int h = qMax(m_editor->sizeHint().height(), slotHeight());
    m_editor->setGeometry(r.left() + 2, r.top() + 2, r.width() - 4, h);
}

void SSDay::newTaskAt(int slot, const QString& firstText)
{
    // The new task is one slot long. In the last slot its end reaches 1440 minutes, which
    // timeFromMinutes writes as 23:59.
    slot = qBound(0, slot, kSlotCount - 1);
    const int begin = slot * kSlotMinutes;
    m_tasks.Add(timeFromMinutes(begin), timeFromMinutes(begin + kSlotMinutes), QString());
    // Add puts the task last. It is opened as new, so committing it unchanged removes it again.
    beginEdit(m_tasks.Count() - 1, true, true);
    // The TaskEditBegin handler may have ended or refused the edit, so the first character is
    // inserted only into an open field.
    if (isEditing() && !m_editor->isHidden() && !firstText.isEmpty())
        m_editor->insert(firstText);
}

void SSDay::beginEdit(int index, bool isNew, bool withEditor)
{
    // An open edit of another task is committed before this one starts, so at most one edit is
    // ever open.
    if (isEditing() && m_editTask != index)
        commitEdit();
    if (!m_tasks.isIndex(index))
        return;
    // Snapshots are taken once per edit. Calling again for the same task only opens the field,
    // keeping the values from before any drag or key shift.
    if (!isEditing()) {
        const Task& task = m_tasks.item(index);
        m_editTask = index;
        m_editIsNew = isNew;
        m_editBegin = task.BeginTime();
        m_editEnd = task.EndTime();
        m_editText = task.Text();
        m_currentTask = index;
        m_cursorSlot = beginSlot(task);
        ensureSlotVisible(m_cursorSlot);
        update();
        // The second argument is 0 for a new task and 1 for an existing one.
        Q_EMIT TaskEditBegin(index, isNew ? 0 : 1);
        // The handler may have emptied the list.
        if (m_editTask != index)
            return;
    }
    if (withEditor && !!m_editor->isHidden()) {
        // A text that came in longer than the field is edited whole, never cut.
        m_editor->setText(m_tasks.item(index).Text());
        nameEditor();
        m_editor->show();
        placeEditor();
        m_editor->setFocus(Qt::OtherFocusReason);
        // A press anywhere else ends the edit, also on things that take no focus (a picture that
        // switches the view away, say), before they act.
        qApp->installEventFilter(this);
    }
}

void SSDay::commitEdit()
{
    // m_finishing stops re-entry: closeEditor moves the focus away from the field, and the field's
    // focus-out would otherwise commit a second time.
    if (!isEditing() || m_finishing)
        return;
    const int index = m_editTask;
    Task& task = m_tasks.item(index);
    // The field's text is taken only while it is shown. An edit opened by a drag or a key shift
    // changes only times.
    if (!m_editor->isHidden())
        task.setText(m_editor->text());
    const bool changed =
        task.Text() != m_editText || task.BeginTime() != m_editBegin || task.EndTime() != m_editEnd;
    // A new task that was left exactly as created is not kept.
    const bool dropNew = m_editIsNew && !changed;

    // The field is closed and the edit cleared before any signal, so handlers see no open edit and
    // may start another.
    closeEditor();
    m_editTask = -1;

    // When a handler removes or adds tasks, the index may no longer name this task, so removal is
    // left to the handler.
    const int countBefore = m_tasks.Count();
    m_layoutDirty = true;
    update();
    if (changed)
        tellTaskChanged(index);
    // The third argument is 0 here and -1 when cancelled; the fourth tells whether anything
    // changed.
    Q_EMIT TaskEditEnd(index, 0, 0, changed ? 1 : 0);
    // A new task left empty is not kept; the handler has been told it is unchanged.
    if (dropNew && m_tasks.Count() == countBefore)
        m_tasks.removeAt(index);
}

void SSDay::commitOpenEdit()
{
    commitEdit();
}

void SSDay::cancelEdit()
{
    if (!isEditing() || m_finishing)
        return;
    const int index = m_editTask;
    Task& task = m_tasks.item(index);
    // The snapshots are restored in full. Times shifted by drags or keys go back along with the
    // text.
    task.setBeginTime(m_editBegin);
    task.setEndTime(m_editEnd);
    task.setText(m_editText);
    const bool wasNew = m_editIsNew;

    closeEditor();
    m_editTask = -1;

    const int countBefore = m_tasks.Count();
    m_layoutDirty = true;
    update();
    // Tools are told even when nothing differed, since the restored values may differ from what
    // they last read.
    tellTaskChanged(index);
    Q_EMIT TaskEditEnd(index, 0, -1, 0);
    if (wasNew && m_tasks.Count() == countBefore)
        m_tasks.removeAt(index);
}

// Hides the text field. The focus comes back to the view first: a focused field that is
// hidden would pass the focus on as Tab does, and its leaving must not commit anything here.
void SSDay::closeEditor()
{
    if (!!m_editor->isHidden())
        return;
    // The flag is held while closing so the field's focus-out commits nothing. Its earlier value
    // is put back because the destructor or commitEdit may already have set it.
    const bool wasFinishing = m_finishing;
    m_finishing = true;
    if (m_editor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    m_editor->hide();
    qApp->removeEventFilter(this);
    m_finishing = wasFinishing;
}

// Ends an edit without telling anyone: the view is being left.
void SSDay::dropEdit()
{
    // Nothing is emitted. The removal of a new task still reaches tasksChanged through the list's
    // callback, which moves the stored indices.
    if (!isEditing())
        return;
    const int index = m_editTask;
    const bool wasNew = m_editIsNew;
    Task& task = m_tasks.item(index);
    task.setBeginTime(m_editBegin);
    task.setEndTime(m_editEnd);
    task.setText(m_editText);
    closeEditor();
    m_editTask = -1;
    if (wasNew)
        m_tasks.removeAt(index);
    m_layoutDirty = true;
    update();
}

// Moves a task's begin and end by whole slots, or its end alone. A change that would leave
// the day or end the task before it begins is refused.
void SSDay::shiftTimes(int index, int beginSlots, int endSlots)
{
    if (!m_tasks.isIndex(index))
        return;
    Task& task = m_tasks.item(index);
    // With 30-minute slots and a task from 09:00 to 10:00, one begin slot gives 09:30 to 10:30.
    // One end slot back gives 09:00 to 09:30, and a second is refused since the end would equal
    // the begin.
    const auto begin = minutesOf(task.BeginTime());
    const auto end = minutesOf(task.EndTime());
    if (!begin || !end)
        return;
    const int newBegin = *begin + beginSlots * kSlotMinutes;
    // The end moves by both counts, so moving the begin carries the whole task and keeps its
    // length.
    const int newEnd = endMinutes(*end) + (beginSlots + endSlots) * kSlotMinutes;
    if (newBegin < 0 || newEnd > kDayMinutes || newEnd <= newBegin)
        return;

    // Without an open edit, the shift is wrapped in an edit of its own, so handlers see
    // TaskEditBegin and TaskEditEnd around it. It is committed at the end.
    const bool ownEdit = !isEditing();
    if (ownEdit) {
        beginEdit(index, false, false);
        if (m_editTask != index)
            return;
    }
    task.setBeginTime(timeFromMinutes(newBegin));
    task.setEndTime(timeFromMinutes(newEnd));
    m_cursorSlot = beginSlot(task);
    m_layoutDirty = true;
    // After the end moved, the view scrolls to the task's last slot so the moving edge stays in
    // sight. Otherwise it scrolls to the begin.
    ensureSlotVisible(endSlots != 0 ? endSlot(task) - 1 : m_cursorSlot);
    placeEditor();
    nameEditor();
    tellTaskChanged(index);
    update();
    if (ownEdit)
        commitEdit();
}

void SSDay::deleteCurrent()
{
    // A task under edit cannot be deleted; the edit must end first.
    if (!m_tasks.isIndex(m_currentTask) || isEditing())
        return;
    const int index = m_currentTask;
    const int countBefore = m_tasks.Count();
    // A handler may remove the task itself. The unchanged count means it did not, and only then is
    // it removed here.
    Q_EMIT TaskDeleting(index, 0);
    if (m_tasks.Count() == countBefore)
        m_tasks.removeAt(index);
    // The cursor stays put; whichever task now covers it becomes current.
    moveCursor(m_cursorSlot);
}

// ---- input

void SSDay::moveCursor(int slot)
{
    m_cursorSlot = qBound(0, slot, kSlotCount - 1);
    m_currentTask = -1;
    for (int i = 0; i < m_tasks.Count(); ++i) {
        const Task& task = m_tasks.item(i);
        // The first task in list order covering the slot becomes current, even when a later one is
        // painted on top of it.
        if (beginSlot(task) <= m_cursorSlot && m_cursorSlot < endSlot(task)) {
            m_currentTask = i;
            break;
        }
    }
    ensureSlotVisible(m_cursorSlot);
    tellCurrent();
    update();
}

void SSDay::setCursorSlot(int slot)
{
    moveCursor(slot);
}

void SSDay::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int slot = slotAt(pos);
    if (event->button() != Qt::LeftButton || slot < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int index = taskAt(pos);
    if (index < 0) {
        moveCursor(slot);
        return;
    }
    m_currentTask = index;
    m_cursorSlot = slot;
    const QRect r = taskRect(index);
    // A press in the lowest kEdgeGrip pixels of the box drags the end (mode 2); anywhere else
    // moves the task (mode 1).
    m_dragMode = pos.y() >= r.bottom() - kEdgeGrip ? 2 : 1;
    m_dragTask = index;
    // Movement is measured from the slot pressed, and m_dragSlotsDone counts the slots already
    // applied.
    m_dragStartSlot = slot;
    m_dragSlotsDone = 0;
    tellCurrent();
    update();
}

void SSDay::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_dragMode == 0) {
        const int index = taskAt(pos);
        const bool onEdge = index >= 0 && pos.y() >= taskRect(index).bottom() - kEdgeGrip;
        setCursor(onEdge ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    // Any point slotAt cannot place counts as slot 0.
    const int slot = qBound(0, slotAt(pos) < 0 ? 0 : slotAt(pos), kSlotCount - 1);
    // Only the slots not yet applied are asked for. For example, a drag started at slot 10 that
    // has applied 2 and is now at slot 13 asks for 1.
    const int wanted = slot - m_dragStartSlot - m_dragSlotsDone;
    if (wanted == 0 || !m_tasks.isIndex(m_dragTask))
        return;
    // The edit opens on the first move of a whole slot, so a plain click on a task opens none.
    if (!isEditing()) {
        beginEdit(m_dragTask, false, false);
        if (m_editTask != m_dragTask) {
            m_dragMode = 0;
            return;
        }
    }
    const QString beforeBegin = m_tasks.item(m_dragTask).BeginTime();
    const QString beforeEnd = m_tasks.item(m_dragTask).EndTime();
    if (m_dragMode == 1)
        shiftTimes(m_dragTask, wanted, 0);
    else
        shiftTimes(m_dragTask, 0, wanted);
    // Only a shift that took effect is counted. When the day's edge refuses one, the task resumes
    // following the pointer from where it stopped.
    if (m_tasks.item(m_dragTask).BeginTime() != beforeBegin ||
        m_tasks.item(m_dragTask).EndTime() != beforeEnd)
        m_dragSlotsDone += wanted;
}

void SSDay::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragMode != 0 && event->button() == Qt::LeftButton) {
        m_dragMode = 0;
        // A drag's own edit is committed on release. One with the field shown stays open for
        // typing.
        if (isEditing() && !!m_editor->isHidden())
            commitEdit();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void SSDay::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int slot = slotAt(pos);
    if (event->button() != Qt::LeftButton || slot < 0)
        return;
    m_dragMode = 0;
    const int index = taskAt(pos);
    if (index >= 0)
        beginEdit(index, false, true);
    else
        newTaskAt(slot, QString());
}

void SSDay::wheelEvent(QWheelEvent* event)
{
    // One mouse wheel notch usually gives 120, which is three slots. Smaller deltas are dropped by
    // integer division, so some touchpad scrolls move nothing.
    const int steps = event->angleDelta().y() / 40;
    if (steps == 0)
        return;
    // Starts from the effective top so a clamped m_topSlot cannot swallow the first steps; a
    // negative delta scrolls down.
    setTimeIndex(qMin(m_topSlot, kSlotCount - visibleSlots()) - steps);
    event->accept();
}

void SSDay::keyPressEvent(QKeyEvent* event)
{
    if (const int step = dayStepOf(event)) {
        event->accept();
        Q_EMIT dayStepRequested(step);
        return;
    }
    const auto mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    // Shift+F10 opens the context menu as the Menu key does.
    if (event->key() == Qt::Key_F10 && shift && !ctrl) {
        event->accept();
        // A keyboard context menu event is built so the menu opens at the current task or cursor
        // slot, as for the Menu key.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), mapToGlobal(QPoint()));
        contextMenuEvent(&menu);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int step = event->key() == Qt::Key_Up ? -1 : 1;
        // Ctrl+Up and Ctrl+Down move the current task by a slot; with Shift they move only its
        // end.
        if (ctrl)
            shiftTimes(m_currentTask, shift ? 0 : step, shift ? step : 0);
        else
            moveCursor(m_cursorSlot + step);
        break;
    }
    case Qt::Key_PageUp:
        // A page is the number of whole slots in view; moveCursor clamps at the day's ends.
        moveCursor(m_cursorSlot - visibleSlots());
        break;
    case Qt::Key_PageDown:
        moveCursor(m_cursorSlot + visibleSlots());
        break;
    case Qt::Key_Home:
        moveCursor(0);
        break;
    case Qt::Key_End:
        moveCursor(kSlotCount - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        // Opens the current task's text, or starts a new one-slot task at the cursor.
        if (m_tasks.isIndex(m_currentTask))
            beginEdit(m_currentTask, false, true);
        else
            newTaskAt(m_cursorSlot, QString());
        break;
    case Qt::Key_Delete:
        deleteCurrent();
        break;
    default: {
        const QString text = event->text();
        // A printable character starts typing at once. It goes onto the end of the current task's
        // text, or becomes the first character of a new task at the cursor.
        if (!ctrl && !(mods & Qt::AltModifier) && !text.isEmpty() && text.at(0).isPrint()) {
            if (m_tasks.isIndex(m_currentTask)) {
                beginEdit(m_currentTask, false, true);
                if (!m_editor->isHidden()) {
                    // The caret goes to the end without selecting, so the typed character is
                    // appended rather than replacing the text.
                    m_editor->end(false);
                    m_editor->insert(text);
                }
            } else {
                newTaskAt(m_cursorSlot, text);
            }
            break;
        }
        // Keys not handled here go to QWidget and are not accepted, so a parent may still act on
        // them.
        QWidget::keyPressEvent(event);
        return;
    }
    }
    event->accept();
}

bool SSDay::eventFilter(QObject* watched, QEvent* event)
{
    // While an edit is open, a press on any widget other than the field, the scroll bar or their
    // children commits before that widget acts. Scrolling therefore keeps the edit open.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && isEditing()) {
        auto* target = static_cast<QWidget*>(watched);
        if (target != m_editor && !m_editor->isAncestorOf(target) && target != m_scrollBar &&
            !m_scrollBar->isAncestorOf(target))
            commitEdit();
    }
    if (watched != m_editor)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Alt+Left and Alt+Right step days even from the field, and are consumed so the field's
        // caret does not move.
        if (const int step = dayStepOf(key)) {
            Q_EMIT dayStepRequested(step);
            return true;
        }
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            commitEdit();
            return true;
        case Qt::Key_Escape:
            cancelEdit();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (ctrl) {
                const int step = key->key() == Qt::Key_Up ? -1 : 1;
                shiftTimes(m_editTask, shift ? 0 : step, shift ? step : 0);
                return true;
            }
            // Plain Up and Down go on to the field.
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window or a menu taking the focus for a while does not end the edit.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            commitEdit();
    }
    return QWidget::eventFilter(watched, event);
}

bool SSDay::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab go from task to task in the order of the day, then leave the view. A
    // view being hidden is asked this too, to pass its focus on: then it only passes it on.
    if (!isVisible())
        return QWidget::focusNextPrevChild(next);
    layoutTasks();
    const QList<int> order = tasksInTimeOrder();
    // Tab order follows the tasks' begin times, not the list order.
    auto at = std::find(order.begin(), order.end(), m_currentTask);
    int target = -1;
    if (at == order.end()) {
        // From an empty slot: the first task after (or before) the cursor.
        for (int i : order) {
            const int b = beginSlot(m_tasks.item(i));
            if (next && b >= m_cursorSlot) {
                target = i;
                break;
            }
            // Going backwards, the last task beginning at or before the cursor is kept.
            if (!next && b <= m_cursorSlot)
                target = i;
        }
    } else if (next && at + 1 != order.end()) {
        target = *(at + 1);
    } else if (!next && at != order.begin()) {
        target = *(at - 1);
    }
    // Past the first or last task, focus leaves the view as an ordinary Tab does.
    if (target < 0)
        return QWidget::focusNextPrevChild(next);
    // A handler of the commit may shrink the list, so the target is checked again. If it is gone
    // the focus stays in the view.
    commitEdit();
    if (!m_tasks.isIndex(target))
        return true;
    setCurrentTask(target);
    setFocus(Qt::TabFocusReason);
    return true;
}

bool SSDay::event(QEvent* event)
{
    // A task too small for its text shows it whole in a tool tip.
    if (event->type() == QEvent::ToolTip) {
        // The tip holds the times and text on one line, then the details as typed and any reminder
        // text, each on a line of its own.
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = taskAt(help->pos());
        if (index >= 0) {
            const Task& task = m_tasks.item(index);
            QString tip = task.BeginTime() + u"\u2013"_s + task.EndTime() + u"  "_s + task.Text();
            if (!task.Details().isEmpty())
                tip += u'\n' + task.Details();
            if (task.HasReminder() && !task.reminderText().isEmpty())
                tip += u'\n' + tr("Reminder: %1").arg(task.reminderText());
            QToolTip::showText(help->globalPos(), tip, this);
        } else {
            QToolTip::hideText();
        }
        // The event is taken even away from tasks, so no other tip shows over the schedule.
        return true;
    }
    return QWidget::event(event);
}

void SSDay::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
    // The view took the focus; within it the current task has it.
    tellCurrent(true);
}

void SSDay::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

// ---- assistive tools

QString SSDay::describeTask(int index) const
{
    // For example, "09:00–10:00, Dentist, reminder"; a blank text adds nothing.
    if (!m_tasks.isIndex(index))
        return QString();
    const Task& task = m_tasks.item(index);
    QStringList parts{task.BeginTime() + u"\u2013"_s + task.EndTime()};
    if (!task.Text().trimmed().isEmpty())
        parts << task.Text().trimmed();
    if (task.HasReminder())
        parts << tr("reminder");
    if (task.Repeats())
        parts << tr("repeats");
    return parts.join(u", "_s);
}

QString SSDay::taskDetailsText(int index) const
{
    if (!m_tasks.isIndex(index))
        return QString();
    const Task& task = m_tasks.item(index);
    QStringList parts;
    if (const QString details = detailsLine(task.Details()); !details.isEmpty())
        parts << details;
    // The reminder is named only when its text is not empty.
    if (task.HasReminder() && !task.reminderText().isEmpty())
        parts << tr("Reminder: %1").arg(task.reminderText());
    return parts.join(u"; "_s);
}

QList<int> SSDay::tasksInTimeOrder() const
{
    // A stable sort on begin slots keeps equal tasks in list order, as in layoutTasks.
    QList<int> order(m_tasks.Count());
    for (int i = 0; i < m_tasks.Count(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return beginSlot(m_tasks.item(a)) < beginSlot(m_tasks.item(b));
    });
    return order;
}

QString SSDay::cursorTime() const
{
    return timeFromMinutes(m_cursorSlot * kSlotMinutes);
}

void SSDay::nameEditor()
{
    if (!m_tasks.isIndex(m_editTask))
        return;
    const QString at = m_tasks.item(m_editTask).BeginTime();
    // The name gives the task's begin time, and the day's caption when there is one.
    m_editor->setAccessibleName(m_caption.isEmpty()
                                    ? tr("Appointment at %1").arg(at)
                                    : tr("Appointment at %1, %2").arg(at, m_caption));
}

void SSDay::tellCurrent(bool always)
{
    // What was last told is remembered, so a move that lands on the same task, or the same empty
    // slot, is not announced again. The always flag is for regaining focus.
    if (!QAccessible::isActive())
        return;
    const int task = m_tasks.isIndex(m_currentTask) ? m_currentTask : -1;
    if (!always && task == m_toldTask && (task >= 0 || m_cursorSlot == m_toldSlot))
        return;
    m_toldTask = task;
    m_toldSlot = m_cursorSlot;
    // The told state is recorded even while unfocused, so focusInEvent passes always to announce
    // it anyway.
    if (!hasFocus())
        return;
    auto* list = dynamic_cast<DayViewAccessible*>(QAccessible::queryAccessibleInterface(this));
    if (!list)
        return;
    // A task is announced as the focused, selected and active item of the list. An empty slot is
    // announced as the view's value, its time.
    if (QAccessibleInterface* item = list->itemFor(task)) {
        QAccessibleEvent focus(item, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
        QAccessibleEvent selected(item, QAccessible::Selection);
        QAccessible::updateAccessibility(&selected);
        QAccessibleEvent active(this, QAccessible::ActiveDescendantChanged);
        active.setChild(list->indexOfChild(item));
        QAccessible::updateAccessibility(&active);
    } else {
        // An empty slot: the view's value is its time.
        QAccessibleValueChangeEvent moved(this, cursorTime());
        QAccessible::updateAccessibility(&moved);
    }
}

void SSDay::tellTaskChanged(int index)
{
    if (!QAccessible::isActive() || !m_tasks.isIndex(index))
        return;
    auto* list = dynamic_cast<DayViewAccessible*>(QAccessible::queryAccessibleInterface(this));
    // A task whose item the interface cannot give is skipped without an event.
    if (QAccessibleInterface* item = list ? list->itemFor(index) : nullptr) {
        QAccessibleEvent named(item, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
}

} // namespace qm::widgets
