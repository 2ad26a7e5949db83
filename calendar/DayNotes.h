// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::store
{
class Recordset;
} // namespace qm::store

namespace qm::calendar
{

class frmCalendar;

// A day selected in the month or year view, and its note.
//
// Selecting a day shows its note in the notes editor and its category in "Mark As", and records
// it as SelectedDate. The editor always belongs to the day whose note it shows (its day): at
// load, the day the month view opens on, with that day's note already in it; afterwards the last
// day a view selected. Enter stores the editor's text (without the line break that Enter itself
// adds) into its day's one Master row, found again by its date each time, or adds the row when
// the day has none. So a note never lands in another day's row and never overwrites a note that
// was not shown.
//
// Nothing typed is lost: before the editor's text is replaced (another day selected, the
// reselection after "Mark As", a tab switch) and before the window goes, text the user changed is
// stored as Enter would store it. A note the user only looked at is never written: its bytes stay
// as they were, whatever line ends or characters the editor shows differently. A stored note that
// another program changed since the editor read it is never written over: both texts are kept, the
// other program's first, and the user is told.
class DayNotes
{
public:
    explicit DayNotes(frmCalendar& window);

    // DateSelected of the month view and of the year view (the year view's also empties the day
    // view's list).
    void monthDateSelected(const QString& dateText);
    void yearDateSelected(const QString& dateText);

    // Gives the editor a day without selecting it (at load): that day's note and category are
    // shown.
    void showDay(const QString& dateText);

    // The notes editor's handlers.
    void Text1_GotFocus();
    void Text1_KeyPress(int& keyAscii);
    void Text1_LostFocus();

    // What the user is told when typed text cannot be stored.
    enum class Leaving { No, Yes };
    // Stores the editor's text under its day when it differs from the stored note. False when it
    // could not be stored: the user was told, and the text stays in the editor, or, when the
    // window is going, on the clipboard.
    bool storePendingNote(Leaving leaving = Leaving::No);

    // Shows the editor's day again as the file now holds it (its note and category), after a
    // change made elsewhere than in the editor (an undo). Call only with nothing left unstored.
    void rereadDay();

    const QString& editorDay() const { return m_editorDay; }
    // The editor holds text that its day's stored note does not.
    bool hasUnstoredText() const;

private:
    void loadDay(const QString& dateText);
    // Reads the day's row into the editor and the options; false when it could not be read.
    bool readDay(const QString& dateText, bool setCategory);
    // Stores text as the editor day's note, which the editor shows as shownAs; false (and told)
    // when it could not be stored.
    bool storeNote(const QString& text, const QString& shownAs, Leaving leaving);
    void dropOpenEdit();
    // The editor shows the day's note from now on, and is named after the day.
    void setEditorDay(const QString& dateText);
    // Makes the day's row current; false when the day has none yet.
    bool findDayRow(const QString& day);

    frmCalendar& w;
    QString m_editorDay;
    // The editor day's note as the file held it when the editor last read or stored it, and as
    // the editor showed it then: showing a note may change its line ends, so the editor's text is
    // compared with the second and the file's with the first.
    QString m_storedNote;
    QString m_shownNote;
};

} // namespace qm::calendar
