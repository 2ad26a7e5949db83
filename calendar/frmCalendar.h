#pragma once

#include "calendar/TabStrip.h"
#include "common/Forms.h"
#include "store/DataSource.h"

#include <QVariant>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;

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

namespace qm::store
{
class DatabaseLock;
class Recordset;
} // namespace qm::store

namespace qm::calendar
{

class DayCategories;
class DayNotes;
class MarkAsGroup;
class NotesEditor;

// The calendar window: the month, year and day views sharing one place on the left, chosen by
// the tab strip above them; the notes of the selected day and the "Mark As" categories on the
// right.
//
// The window holds its controls and its state; each behaviour lives in a unit of its own:
//   TabStrip        the tab strip and which tab is current
//   DayNotes        a day selected in a view: its note and category; storing notes
//   DayCategories   painting the stored categories; marking the selected days
//   DayAppointments (dayview/) the Day tab and the appointments
// Two data sources work on the file named by CurrentDatabase: Data1 on table Master (a day's
// note and category), Data2 on table Appoint.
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
    TabStrip& tabs() { return *m_tabs; }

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
    dayview::DayAppointments& appointments() { return *m_appointments; }

protected:
    void changeEvent(QEvent* event) override;

private:
    // Takes the file's lock; false when the user chose not to open a file another copy holds.
    bool lockFile(const QString& path);
    void buildLayout();
    void connectHandlers();
    void emptyDayView();
    void btnExit_Click();

    TabStrip* m_tabs = nullptr;
    std::unique_ptr<DayNotes> m_notes;
    std::unique_ptr<DayCategories> m_categories;
    std::unique_ptr<dayview::DayAppointments> m_appointments;
    std::unique_ptr<store::DatabaseLock> m_lock;
    bool m_unloaded = false;
};

} // namespace qm::calendar
