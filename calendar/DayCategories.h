// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/MarkAsStep.h"

#include <QString>
#include <QStringList>

namespace qm::calendar
{

class frmCalendar;

// The categories of days: painting every stored one into the month and year views, choosing
// between one and several selected days, and marking the selected days with "Mark As".
class DayCategories
{
public:
    explicit DayCategories(frmCalendar& window);

    // Runs each time the window becomes active: every Master row paints its day's category into
    // both views, in the table's order (of two rows for one day the later decides). A row whose
    // date cannot be read is skipped; a row without a category paints none. Ends with
    // MarkEnabled true.
    //
    // The window becomes active after every message box and every switch between programs, and
    // a pass over a big calendar takes longer than a frame. So the pass runs only when the file
    // may hold something the views do not show yet: at the first activation, and after another
    // program committed a change to the file. What this window writes it paints as it writes.
    // The pass reads each row's Date and StyleSet, never its note. After it, the marks of the
    // shown years are read again (DayMarks).
    void Activate();
    // How many passes over the table ran (each costs a read of every row).
    int passes() const { return m_passes; }

    // A press on a day of the month view: Ctrl alone (shift 2) adds days to the selection.
    void DayMouseDown(int button, int shift, int x, int y);

    // A click on option k of "Mark As": while MarkEnabled is true, gives every selected day the
    // category (k 0: none) in both views and in its Master row, then empties the selection.
    // On the Month tab the selected days are the month view's; on the Year tab, the days selected
    // in the year view (one, or a range chosen with Shift).
    void Option3D1_Click(int k);

    // The criterion that finds a day's Master row: "Date = #mm/dd/yyyy#", or "" for a text that
    // is no day.
    static QString markCriterion(const QString& dateText);

private:
    QStringList daysToMark(bool fromYearView) const;
    // Stores the category of one day; adds the day as the click found it to marks.
    void markDay(const QString& dateText, int k, int selectedIndex,
                 QList<history::MarkAsStep::Mark>& marks);
    void reselect(bool fromYearView);

    frmCalendar& w;
    bool m_paintFailureShown = false;
    bool m_painted = false;
    qint64 m_paintedVersion = 0;
    int m_passes = 0;
};

} // namespace qm::calendar
