// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QAction;
class QLineEdit;

namespace qm::search
{
class DiaryIndex;
} // namespace qm::search

namespace qm::calendar
{

class frmCalendar;
class SearchPanel;

// Search in the calendar window: the field txtSearch in the menu bar's right corner, "Find…"
// (actFind, Ctrl+F) in the Edit menu, and the results (SearchPanel) in a panel beside the content
// area. The panel shows while a search is open and hides on Esc; the window grows by its width
// and shrinks back, so nothing in the content area moves. A maximised window makes room for it
// from the views' share instead.
//
// The index (search::DiaryIndex) is built from the open file on the first search, on a worker
// thread, and follows every write the window tells: a note, an appointment stored or deleted, and
// another program's change (built anew). A chosen result goes to its day; an appointment's on the
// Day tab with that appointment current.
class CalendarSearch : public QObject
{
    Q_OBJECT
public:
    // The panel's width in pixels, which the window grows by.
    static constexpr int kPanelWidth = 340;

    CalendarSearch(frmCalendar& window, const QString& path);
    ~CalendarSearch() override;

    // Ctrl+F: the panel shows, the field takes the focus with its text selected. Opened by typing
    // into the field, the text is left as typed, or the next key would replace the first.
    enum class FieldText { Selected, AsTyped };
    void open(FieldText text = FieldText::Selected);
    // Esc: the panel hides and the view shown takes the focus.
    void close();
    bool isOpen() const;

    // Goes to what a result names: a day's note (key empty) or an appointment by its key.
    void goToResult(const QString& day, const QString& key);

    search::DiaryIndex& index() { return *m_index; }
    QLineEdit* field() const { return m_field; }
    QAction* findAction() const { return m_find; }
    SearchPanel* panel() const { return m_panel; }

private:
    // An appointment of this key was stored or deleted: the index takes every row that now
    // carries the key.
    void appointmentWritten(const QString& key);
    void showAppointment(const QString& key);
    void focusShownView();
    // A window grown past the screen's right edge moves left as far as it must.
    void keepOnScreen();
    // The index is only kept current once a search has asked for it.
    bool indexInUse() const;

    frmCalendar& w;
    std::unique_ptr<search::DiaryIndex> m_index;
    QLineEdit* m_field;
    QAction* m_find;
    SearchPanel* m_panel;
};

} // namespace qm::calendar
