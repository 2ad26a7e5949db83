// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calendar/TabStrip.h"
#include "common/Forms.h"
#include "store/DataSource.h"

#include <QDate>
#include <QVariant>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace qm::widgets
{
class SSMonth;
class SSYear;
class SSDay;
} // namespace qm::widgets

namespace qm::dayview
{
class DayAppointments;
} // namespace qm::dayview

namespace qm::instance
{
class DiaryChannel;
} // namespace qm::instance

namespace qm::store
{
class DatabaseLock;
class Recordset;
} // namespace qm::store

namespace qm::calendar
{

class CalendarSearch;
class ContentArea;
class DayCategories;
class DayCounts;
class DayLines;
class DayMarks;
class DayNotes;
class DayReminders;
class DayViewMenu;
class EditHistory;
class FileMenu;
class MarkAsGroup;
class NotesEditor;
class OpeningBackup;
class SeriesReach;
class WindowPlacement;
class WindowReminders;
class WindowSync;

// The calendar window: the month, year and day views sharing one place on the left, chosen by
// the tab strip above them; the notes of the selected day and the "Mark As" categories on the
// right.
//
// The window holds its controls and its state; each behaviour lives in a unit of its own:
//   TabStrip        the tab strip and which tab is current
//   DayNotes        a day selected in a view: its note and category; storing notes
//   DayCategories   painting the stored categories; marking the selected days
//   DayMarks        the marks of the days that hold a note or appointments
//   DayLines        the lines of text in the month view's cells (notes, appointments)
//   DayCounts       the days of each category and with notes, in the status line
//   CalendarSearch  the search field, Ctrl+F and the results beside the content area
//   DayAppointments (dayview/) the Day tab and the appointments
//   EditHistory     undo and redo of what the window stored (Edit menu)
//   DayViewMenu     the day view's context menu, filled by what each appointment offers
//   DayReminders    an appointment's reminder: its choices in that menu and by Ctrl+R, the bell
//   WindowReminders the diary's reminders, from the first paint on
// Two data sources work on the file named by CurrentDatabase: Data1 on table Master (a day's
// note and category), Data2 on table Appoint.
//
// The controls lie in one content area (contentArea(), laid out in the window's layout()), at
// their places in twips from its top left when it has its designed size of 9060 x 6795 twips.
// A menu bar (layout()->setMenuBar) and a status line (layout()->addWidget) can be added around
// it without moving anything inside it. The window can be made larger and maximised: then the
// views and the notes take the room, while the tab strip, "Mark As" and the buttons keep their
// size. Its size and place are remembered for each screen (WindowPlacement).
//
// Beyond the tabs: btnToday and T (in the month and year views) go to today, Ctrl+G to any date
// (frmGoToDate), and in the day view Alt+Left, Alt+Right and the buttons beside its caption to
// the day before and after; each selects the day as a click on it would.
class frmCalendar : public Form
{
    Q_OBJECT
public:
    // Truth values of MarkEnabled.
    static constexpr int kTrue = -1;
    static constexpr int kFalse = 0;

    explicit frmCalendar(QWidget* parent = nullptr);
    ~frmCalendar() override;

    // Binds the data sources, centres the window and prepares the views, before it is shown. A
    // file that is no usable calendar database is reported, and the database window comes back.
    void Form_Load() override;
    // Paints every stored category into the month and year views.
    void Form_Activate() override;
    // Stores what the user typed and has not stored, then closes both data sources, each asked
    // to keep an open add or edit.
    void Form_Unload() override;
    // Stores the note being typed and the appointment being edited.
    bool Form_StorePending() override;

    // The tab strip's click areas: 0 Day, 1 Month, 2 Year.
    void Image2_Click(int index);
    // Gives the four category style sets of both views their colours.
    void SetStyleSetColors();
    // Gives the four category style sets of both views their letters ("E", "M", "V", "O"), so
    // that a day's category is told without its colour too.
    void setStyleSetLetters();

    // The view shown now goes to a day and selects it, as a click on it would (the day view:
    // lists that day's appointments). A day outside the calendar is taken to its nearest end.
    void goToDay(QDate day);
    void goToToday();
    // Opens the small window that asks for a date to go to.
    void showGoToDate();
    // On the Day tab: the day before (-1) or after (1).
    void stepDay(int days);

    // The window's caption, without the open file's name.
    static QString caption();

    bool isDayTab() const { return m_tabs->shows(TabStrip::Day); }
    bool isMonthTab() const { return m_tabs->shows(TabStrip::Month); }
    bool isYearTab() const { return m_tabs->shows(TabStrip::Year); }

    // Controls.
    widgets::SSMonth* SSMonth1 = nullptr;
    widgets::SSYear* SSYear1 = nullptr;
    widgets::SSDay* SSDay1 = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    NotesEditor* Text1 = nullptr;
    MarkAsGroup* Frame3D1 = nullptr;
    QPushButton* btnExit = nullptr;
    QToolButton* btnToday = nullptr;
    TabStrip& tabs() { return *m_tabs; }
    ContentArea* contentArea() const { return m_content; }

    // Around the content area: a menu bar above it (mnuFile "&File", mnuEdit "E&dit"; Alt+E stays
    // with "&Exit"; mnuHelp "&Help") and a status line below it (statusLine). They hold what goes
    // beyond the window's own controls, so that the content area keeps its designed size and
    // places.
    QMenuBar* menuBar = nullptr;
    QMenu* mnuFile = nullptr;
    QMenu* mnuEdit = nullptr;
    // The last items of the File and Edit menus: the end of the program (Ctrl+Q) and the user's
    // options (frmOptions, once a file is loaded).
    QAction* mnuExitProgram = nullptr;
    QAction* mnuOptions = nullptr;
    // The help window (F1) and the About window, as in the database window.
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpfile = nullptr;
    QAction* mnuAbout = nullptr;
    QStatusBar* statusLine = nullptr;

    // Data sources.
    store::DataSource Data1{QStringLiteral("Data1")};
    store::DataSource Data2{QStringLiteral("Data2")};

    // State.
    QString SelectedDate;      // the date text last reported by a view's DateSelected
    int NewTask = 0;           // 1 while the day view edits a task without a row
    QVariant MarkEnabled;      // "Mark As" clicks act only while true; empty counts as false
    int NotesRecordExists = 0; // -1: the selected day has a Master row

    static bool isTrue(const QVariant& truth);

    // The rows of Master, read again when a failure (a file locked by another program, say) left
    // the notes data source closed.
    store::Recordset& masterRows();

    DayNotes& notes() { return *m_notes; }
    DayCategories& categories() { return *m_categories; }
    DayMarks& marks() { return *m_marks; }
    DayLines& lines() { return *m_lines; }
    dayview::DayAppointments& appointments() { return *m_appointments; }
    EditHistory& editHistory() { return *m_editHistory; }
    DayViewMenu& dayViewMenu() { return *m_dayViewMenu; }
    DayReminders& dayReminders() { return *m_dayReminders; }
    DayCounts& counts() { return *m_counts; }
    // nullptr until the window has loaded a file.
    CalendarSearch* search() const { return m_search.get(); }
    // The File menu's exports, imports, printing and copies; the backup made at opening.
    FileMenu& fileMenu() { return *m_fileMenu; }
    OpeningBackup& openingBackup() { return *m_openingBackup; }
    // The sync of the diary with its calendar server (File → "Sync…", "Sync Now").
    WindowSync& windowSync() { return *m_sync; }
    // The diary's reminders while the window has it open; nullptr before a file is loaded.
    WindowReminders* reminders() const { return m_reminders; }

Q_SIGNALS:
    // What this window stored, each told once its transaction committed.
    // A day's note, as the file now holds it ("" when it was emptied).
    void noteStored(const QString& day, const QString& note);
    // The categories of these days were stored ("Mark As", or an undo); both views show them.
    void categoriesStored(const QStringList& days);
    // An appointment added or changed, by its key; its row holds the change.
    void appointmentStored(const QString& day, const QString& key);
    // An appointment deleted, by its key.
    void appointmentDeleted(const QString& day, const QString& key);
    // An activation found the file changed by another program and painted it again.
    void changedElsewhere();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Takes the file's lock; false when the user chose not to open a file another copy holds.
    bool lockFile(const QString& path);
    void buildLayout();
    void buildProgramMenus();
    // Puts every control at its place for a content area of that size.
    void placeControls(QSize size);
    // A window larger than its screen's free area (at a large scale, or with large type) is
    // made to fit it, the views and the notes giving up the room.
    void fitToScreen();
    void connectHandlers();
    void emptyDayView();
    void btnExit_Click();
    // The day view's band shows the category of the day it names (the month view's day).
    void showDayCategory();
    // Shows the window in front, restored if it was minimised, with the keyboard.
    void comeForward();

    ContentArea* m_content = nullptr;
    TabStrip* m_tabs = nullptr;
    std::unique_ptr<DayNotes> m_notes;
    std::unique_ptr<DayCategories> m_categories;
    std::unique_ptr<DayMarks> m_marks;
    std::unique_ptr<DayLines> m_lines;
    std::unique_ptr<WindowPlacement> m_placement;
    std::unique_ptr<dayview::DayAppointments> m_appointments;
    EditHistory* m_editHistory = nullptr;
    DayViewMenu* m_dayViewMenu = nullptr;   // a child of the window
    DayReminders* m_dayReminders = nullptr; // a child of the window
    std::unique_ptr<DayCounts> m_counts;
    std::unique_ptr<CalendarSearch> m_search;
    std::unique_ptr<store::DatabaseLock> m_lock;
    std::unique_ptr<SeriesReach> m_seriesReach;
    FileMenu* m_fileMenu = nullptr;           // a child of the window
    OpeningBackup* m_openingBackup = nullptr; // a child of the window
    WindowSync* m_sync = nullptr;             // a child of the window
    WindowReminders* m_reminders = nullptr;   // a child of the window
    // While the file is open: another start of the program on it brings this window forward.
    instance::DiaryChannel* m_channel = nullptr; // a child of the window
    bool m_unloaded = false;
};

} // namespace qm::calendar
