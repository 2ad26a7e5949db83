#pragma once

#include <QString>

namespace qm::calendar
{

class frmCalendar;

// A day selected in the month or year view, and its note.
//
// Selecting a day shows its note in the notes editor and its category in "Mark As", and records
// it as SelectedDate. The editor then belongs to that day: Enter stores the editor's text (without
// the line break that Enter itself adds) into that day's one Master row, found again by its date
// each time, or adds the row when the day has none. So a note never lands in another day's row,
// whatever moved the notes data source in between (a repaint, a "Mark As" click), and a day never
// gets a second row from the editor.
class DayNotes
{
public:
    explicit DayNotes(frmCalendar& window);

    // DateSelected of the month view and of the year view (the year view's also empties the day
    // view's list).
    void monthDateSelected(const QString& dateText);
    void yearDateSelected(const QString& dateText);

    // The notes editor's handlers.
    void Text1_GotFocus();
    void Text1_KeyPress(int& keyAscii);
    void Text1_LostFocus();

    // The day the editor's text belongs to: the last day a view selected, or, before any, the
    // day the shown view stands on.
    QString editorDay() const;

private:
    void loadDay(const QString& dateText);
    void storeNote();
    void dropOpenEdit();
    // Makes the editor day's row current; false when the day has none yet.
    bool findEditorDayRow();

    frmCalendar& w;
    QString m_editorDay;
};

} // namespace qm::calendar
