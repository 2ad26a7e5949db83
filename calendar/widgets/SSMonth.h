// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calendar/widgets/CalendarView.h"
#include "calendar/widgets/DayLineMap.h"
#include "calendar/widgets/MonthGrid.h"
#include "calendar/widgets/SelectedDayList.h"

#include <QDate>

class QToolButton;

namespace qm::widgets
{

// The month view: a grid of six weeks (Sunday first) with weekday headings, the month and year
// as its title and buttons to the previous and next month and year. Days of the neighbouring
// months are shown dimmed and can be clicked. Dates run from 1990-01-01 to 2100-12-31.
//
// Dates pass as "yyyy-MM-dd" texts; every text qm::datetext::parse reads is accepted.
//
// Selection and CurrentDate never drift apart:
//  - A click on a day raises DayMouseDown first, then applies MultiSelect as it stands after
//    that notification: with MultiSelect 1 the day joins SelectedDays; with 0 it becomes the
//    only selected day. The clicked day becomes CurrentDate and DateSelected reports it. A
//    Ctrl+click with MultiSelect 1 on a selected day takes it out again, unless it is the only
//    one; then the day selected last of those left becomes CurrentDate and is reported, so that
//    what DateSelected reports is always a selected day.
//  - Keyboard and buttons: arrows move a day or a week, Page Up/Down a month, Ctrl+Page Up/Down
//    a year, Home/End to the first/last day of the month. The day moved to becomes the only
//    selected day and is reported by DateSelected. A key move that would pass 1990-01-01 or
//    2100-12-31 stops there (at that day it does nothing); the buttons are disabled where their
//    step would leave the range. Space acts as a click on the current day, Ctrl+Space as a
//    Ctrl+click on it, Ctrl+arrow as a Ctrl+click on the day it moves to (so days join the
//    selection by keyboard), Enter as a double-click. T moves to today (within the range), as
//    the other keys move.
//  - A click with Shift alone (shift state 1) selects the days from the anchor (the day last
//    clicked, moved to or written without Shift) to the day clicked, in that order, whatever
//    MultiSelect is; the day clicked becomes CurrentDate and is reported. Shift with a move key
//    is such a Shift+click on the day the key moves to.
//  - Writing CurrentDate from code is a selection too: the day becomes the only selected day and
//    DateSelected reports it, also when the date did not change. A date outside the range is
//    taken to the nearest end of the range; a text that is no date is ignored (nothing changes,
//    nothing is raised).
//  - DateSelected's three further arguments are always 0.
// Each day shows its marks (dayMarks: a note, appointments) and says them in its tool tip and in
// its cell as assistive tools read it. A view larger than its designed
// size draws its day numbers larger, and writes under each number the day's lines (dayLines: the
// first line of its note, its first appointments) as far as the cell has room for them; at the
// designed size no cell has.
class SSMonth : public CalendarView
{
    Q_OBJECT
public:
    explicit SSMonth(QWidget* parent = nullptr);
    ~SSMonth() override;

    void setCurrentDate(const QString& dateText);

    int MultiSelect() const { return m_multiSelect; }
    void setMultiSelect(int value) { m_multiSelect = value; }
    SelectedDayList& SelectedDays() { return m_selected; }

    // The lines of text of each day, written into its cell where there is room.
    DayLineMap& dayLines() { return m_lines; }
    const DayLineMap& dayLines() const { return m_lines; }
    // The lines the last paint wrote, where and as they read there (cut short).
    const QList<MonthGrid::ShownLine>& shownLines() const { return m_shownLines; }

    // The first and the last day of the six weeks shown.
    QDate firstShown() const;
    QDate lastShown() const;
    // Where a day's cell lies in the widget (empty when the shown month grid does not hold it).
    QRect dayRect(QDate day) const override;
    QDate dayAt(QPoint pos) const override;
    bool isSelectedDay(QDate day) const override { return m_selected.contains(day); }
    QString title() const override;
    QRect titleBand() const override { return titleRect(); }
    int gridRows() const override { return MonthGrid::kWeeks; }
    QDate dayInCell(int row, int column) const override;
    QPoint cellOfDay(QDate day) const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt; x, y in twips from the
    // view's top left. Raised before the press changes the selection.
    void DayMouseDown(int button, int shift, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void moveTo(QDate day) override;
    void stepTo(QDate day, int key, Qt::KeyboardModifiers modifiers) override;
    bool otherKey(QKeyEvent* event) override;

private:
    QRect titleRect() const;
    QRect gridRect() const;
    int headingHeight() const;
    void pressDay(QDate day, int button, int shift, QPoint pos);
    void showDay(QDate day);

    SelectedDayList m_selected;
    DayLineMap m_lines{[this](QDate) {
        update();
    }};
    QList<MonthGrid::ShownLine> m_shownLines;
    MonthGrid::LineTexts m_lineTexts;
    // Where a range chosen with Shift begins: the day last clicked or moved to without Shift.
    QDate m_anchor;
    int m_multiSelect = 0;
    QToolButton* m_prevYear;
    QToolButton* m_prevMonth;
    QToolButton* m_nextMonth;
    QToolButton* m_nextYear;
};

} // namespace qm::widgets
