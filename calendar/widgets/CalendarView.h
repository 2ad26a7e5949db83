// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calendar/widgets/CalendarDay.h"
#include "calendar/widgets/DayMarkMap.h"
#include "calendar/widgets/DayStyleMap.h"
#include "calendar/widgets/MonthGrid.h"
#include "calendar/widgets/StyleSetList.h"

#include <QDate>
#include <QPoint>
#include <QSet>
#include <QWidget>

class QPainter;

namespace qm::widgets
{

// What the month and the year view have in common: the current day, the style sets and the
// style and marks of each day, the notifications, the keys that move the current day, and the
// tool tip of a day. Assistive tools read a view as a table (CalendarViewAccessible): its title,
// then one cell per shown day, named as the day's tool tip reads; a move, a click or a change of
// the selection is told to them as it happens. Dates run from 1990-01-01 to 2100-12-31 and pass as
// "yyyy-MM-dd" texts; every text qm::datetext::parse reads is accepted.
//
// Keys: arrows move a day or a week, Page Up/Down a month, Ctrl+Page Up/Down a year, Home/End
// to the first/last day of the month; a move that would pass an end of the range stops at that
// end (at that day it does nothing). T moves to today (within the range); Enter acts as a
// double-click. What a move selects is the view's own (stepTo, moveTo).
class CalendarView : public QWidget
{
    Q_OBJECT
public:
    QString CurrentDate() const;

    StyleSetList& StyleSets() { return m_styleSets; }
    // Any text that reads as a day in the range; others give a day that ignores writes.
    CalendarDay Day(const QString& dateText);
    // Styles many days at once (a whole table painted): see DayStyleMap::setStyles.
    void setDayStyles(const QHash<qint64, QString>& styles, const QList<qint64>& cleared)
    {
        m_styles.setStyles(styles, cleared);
    }
    // The style of every styled day, shown or not.
    const DayStyleMap& dayStyles() const { return m_styles; }

    // What each day holds besides its category.
    DayMarkMap& dayMarks() { return m_marks; }

    QDate currentDay() const { return m_current; }
    // The day (taken into the range) becomes the current day, as a move with the keys makes it.
    void goToDay(QDate day) { moveTo(clampToRange(day)); }
    // Where a day's cell lies in the widget (empty when the view does not show it).
    virtual QRect dayRect(QDate day) const = 0;
    // The day under a point; invalid where no day is shown.
    virtual QDate dayAt(QPoint pos) const = 0;
    // Whether the day is shown as selected.
    virtual bool isSelectedDay(QDate day) const = 0;

    // The view's title as shown ("December 2026", "2026") and the band it is drawn in.
    virtual QString title() const = 0;
    virtual QRect titleBand() const = 0;
    // The shown days as a grid of rows of seven, Sunday first: the number of rows, the day in a
    // cell (invalid where no day is shown) and the cell of a day (x the column, y the row; -1, -1
    // when the day is not shown).
    virtual int gridRows() const = 0;
    virtual QDate dayInCell(int row, int column) const = 0;
    virtual QPoint cellOfDay(QDate day) const = 0;
    // What a day's tool tip says: "Thursday, March 14, 1996, today, Event, note, 3 appointments,
    // selected" (the last only when asked for and the day is selected).
    QString describeDay(QDate day, bool withSelected = true) const;

Q_SIGNALS:
    void DateSelected(const QString& dateText, int a, int b, int c);
    void DayDoubleClick();
    // The style set of a day changed (an invalid date: of many days at once), or a style set's
    // colour.
    void dayStyleChanged(QDate day);

protected:
    CalendarView(const QString& accessibleName, QWidget* parent);

    static QDate clampToRange(QDate day);
    static bool inRange(QDate day);

    // The view's title band: the text centred in bold, somewhat larger than the given font.
    void paintTitle(QPainter& painter, const QRect& band, const QFont& font,
                    const QString& text) const;
    // The colours and the laid-out numbers of the days; the fonts and headings are the view's.
    MonthGrid::Look gridLook();
    MonthGrid::State gridState() const;

    // The current day becomes the day (already within the range) and is reported.
    virtual void moveTo(QDate day) = 0;
    // A navigation key moves to another day within the range; by default as moveTo.
    virtual void stepTo(QDate day, int key, Qt::KeyboardModifiers modifiers);
    // A key that is no navigation key, T or Enter; true when the view used it.
    virtual bool otherKey(QKeyEvent* event);

    // Tells assistive tools what changed since they were last told: the month or year shown, the
    // selected days, the current day (as the focus, while the view has it).
    void tellAssistiveTools();
    // A day's text changed (its category or marks); an invalid date: many days.
    void tellDayChanged(QDate day);

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    DayStyleMap m_styles;
    DayMarkMap m_marks;
    StyleSetList m_styleSets;
    QDate m_current;
    MonthGrid::DayNumbers m_numbers;
    MonthGrid::DayNumbers m_boldNumbers;

private:
    void tellFocus();

    // What assistive tools were last told.
    QString m_toldTitle;
    QDate m_toldCurrent;
    QSet<qint64> m_toldSelected;
};

} // namespace qm::widgets
