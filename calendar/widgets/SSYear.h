// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calendar/widgets/CalendarView.h"
#include "calendar/widgets/WeekdayHeading.h"

#include <QDate>
#include <QFont>
#include <array>
#include <memory>

class QToolButton;

namespace qm::widgets
{

// The year view: the twelve months of one year in four rows of three, each a small grid of six
// weeks (Sunday first) under the weekday headings DayofWeek(1..7). A click selects one day;
// the current day is the selected day. Dates run from 1990-01-01 to 2100-12-31.
//
// Dates pass as "yyyy-MM-dd" texts; every text qm::datetext::parse reads is accepted.
// Keyboard: arrows move a day or a week, Page Up/Down a month, Ctrl+Page Up/Down a year,
// Home/End to the first/last day of the month, stopping at the ends of the range, T to today;
// Enter acts as a double-click. Every move, click
// and write of CurrentDate reports the day by DateSelected (its three further arguments are 0),
// a write also when the date did not change. A date outside the range is taken to the nearest
// end of the range; a text that is no date is ignored.
//
// A click with Shift, or Shift with a move key, reaches from the anchor (the day last clicked,
// moved to or written without Shift) to the day clicked or moved to: those days are selected
// (selectedDays), the day reached is the current day and is reported. Any other click, move or
// write selects the current day alone again.
//
// Each day shows its marks (dayMarks: a note, appointments) and says them in its tool tip and in
// its cell as assistive tools read it. A view
// larger than its designed size grows its cells and its type with them; YearFontSize stays the
// size given for the designed size.
class SSYear : public CalendarView
{
    Q_OBJECT
public:
    explicit SSYear(QWidget* parent = nullptr);
    ~SSYear() override;

    void setCurrentDate(const QString& dateText);

    // i from 1 (Sunday) to 7; any other index gives a spare heading that is not shown.
    WeekdayHeading& DayofWeek(int i);

    QString YearFontName() const { return m_dayFont.family(); }
    void setYearFontName(const QString& name);
    double YearFontSize() const { return m_dayFont.pointSizeF(); }
    void setYearFontSize(double points);

    QRect dayRect(QDate day) const override;
    QDate dayAt(QPoint pos) const override;
    bool isSelectedDay(QDate day) const override;
    QString title() const override { return QString::number(m_current.year()); }
    QRect titleBand() const override { return titleRect(); }
    // The twelve months one under the other, six weeks each.
    int gridRows() const override { return 12 * MonthGrid::kWeeks; }
    QDate dayInCell(int row, int column) const override;
    QPoint cellOfDay(QDate day) const override;
    // The selected days, from the anchor to the current day; the current day alone unless a
    // range was chosen with Shift.
    QList<QDate> selectedDays() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void moveTo(QDate day) override;
    void stepTo(QDate day, int key, Qt::KeyboardModifiers modifiers) override;

private:
    // How much larger than designed the view is (1 at its designed size or smaller).
    double growth() const;
    QFont grown(QFont font) const;
    QRect titleRect() const;
    QRect monthRect(int month) const;
    // The current day becomes the day, the anchor stays: the days between are selected.
    void reachTo(QDate day);

    std::array<std::unique_ptr<WeekdayHeading>, 8> m_headings; // [0] is the spare
    QFont m_dayFont;
    QDate m_anchor;
    QToolButton* m_prevYear;
    QToolButton* m_nextYear;
};

} // namespace qm::widgets
