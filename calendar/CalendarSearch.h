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
    // The panel's width in pixels, which the window grows by; on a screen without that room the
    // panel may narrow down to its least width.
    static constexpr int kPanelWidth = 340;
    static constexpr int kPanelLeastWidth = 200;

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
    // How wide the window may be on its screen, its frame inside the screen's free area.
    int widestOnScreen() const;
    // Where the screen has no room for the panel beside the content, the views narrow (as far as
    // they keep their least width), then the panel, then the views again: the window ends no
    // wider than the screen.
    void makeRoomInside(int overflow);
    // The index is only kept current once a search has asked for it.
    bool indexInUse() const;

    frmCalendar& w;
    std::unique_ptr<search::DiaryIndex> m_index;
    QLineEdit* m_field;
    QAction* m_find;
    SearchPanel* m_panel;
    // Set while the panel took its room inside the window: the window's width before.
    int m_widthBeforeInside = 0;
};

} // namespace qm::calendar
