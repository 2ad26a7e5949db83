// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace qm::widgets
{
class SSMonth;
class SSYear;
class SSDay;
} // namespace qm::widgets

namespace qm::store
{
class DataSource;
class StoreError;
} // namespace qm::store

namespace qm::dayview
{

// The parts of the calendar window the day view works with. The window owns all of them and
// outlives the DayAppointments that holds these references.
struct DayViewParts {
    widgets::SSMonth& month;
    widgets::SSYear& year;
    widgets::SSDay& day;
    store::DataSource& data2;
    QString& selectedDate; // the window's SelectedDate
    int& newTask;          // the window's NewTask
    QWidget& frame3D1;
    QWidget& label3;
    std::function<bool()> isDayTab, isMonthTab, isYearTab; // which picture TabImage shows
    std::function<void()> showDayPicture;                  // make TabImage show the DayTab picture
    // Told the day whose appointments were stored or deleted, once the file holds the change.
    std::function<void(const QString& day)> appointmentsChanged;
    // Told each appointment stored (added or changed) or deleted, by its day, key and row
    // number, once the file holds the change.
    std::function<void(const QString& day, const QString& key, qint64 row, bool deleted)>
        appointmentWritten;
    // Told the key and row number of a stored appointment just before its row is changed or
    // deleted, while the file still holds it as it was.
    std::function<void(const QString& key, qint64 row)> aboutToWrite;
};

// Entering the Day tab, listing one day's appointments and storing every change made in the
// day view at once.
class DayAppointments
{
public:
    explicit DayAppointments(const DayViewParts& parts);

    // The slot an empty day opens on: 08:00, the start of a working day.
    static constexpr int kWorkingDaySlot = 16;

    // The tab strip's Day tab and a double-click on a day of the month or year view.
    void enterDayTab();
    // Shows another day in the day view, as entering the Day tab on it does: the appointment
    // being typed is stored first, the month and year views go to the day (the notes follow
    // them), and the day's appointments are listed with the earliest current.
    void moveToDay(QDate day);
    // Fills the day view with the appointments of the day its caption shows.
    void LoadDayAppointments();
    // Lists the shown day again as the file now holds it (changed elsewhere than in the day
    // view: an undo), with the appointment of that key current (of that row too, when given, as
    // rows may share a key), or the earliest without one.
    void reloadShownDay(const QString& currentKey, std::optional<qint64> currentRow = {});

    // Told each appointment the day view stores as a new row, by its key and its task, once the
    // file holds it.
    void setAppointmentAdded(std::function<void(const QString& key, int taskIndex)> told)
    {
        m_appointmentAdded = std::move(told);
    }

    // Shows on each listed task whether its appointment reminds (the bell, and the words in
    // its tool tip), as the items of the file tell; nothing is read when the file has none.
    void showReminders();
    // What the window does when the user chose "All" for a change to, or the deletion of, an
    // occurrence of a repeating appointment: the series changes (a new text, or its times moved
    // by seconds), or goes. Called once the day view's edit has ended.
    struct SeriesHandlers {
        std::function<void(const QString& key, const std::optional<QString>& text,
                           qint64 beginShift, qint64 endShift)>
            changeAll;
        std::function<void(const QString& key)> deleteAll;
    };
    void setSeriesHandlers(SeriesHandlers handlers) { m_series = std::move(handlers); }

    // Handlers of the day view's signals.
    void TaskEditBegin(int first, int isExisting);
    void TaskEditEnd(int taskIndex, int second, int cancel, int changed);
    void TaskDeleting(int first, int second);

private:
    // The day the caption names: its appointments are listed and new ones are stored under it.
    QString shownDay() const;
    void showShownDay();
    void chooseStartingPosition();
    // Gives the listed tasks whose appointments came from another program's events what those
    // events tell beyond the text (where, and a description), read once for the whole day.
    void showKeptDetails();
    // Marks the listed tasks that are occurrences of repeating appointments, and names the rule
    // in their details.
    void showRepeats();
    // Asks whether a change (or deletion) of a repeating appointment's occurrence is for this
    // one alone or for all: kAnswerThisOne (or for an appointment that does not repeat),
    // kAnswerAll or kAnswerCancel.
    int askThisOneOrAll(const QString& key, bool deleting);
    // Lists the shown day again once the day view's current event is over.
    void reloadLater(const QString& key);
    void tellChanged();
    // Stores task t as a new row under a key of its own.
    void addRow(int t);
    // Writes the three fields a task owns into the edit row and stores it.
    void writeTaskFields(int t);
    // The clock's second, moved on while another row of the file holds it as its key.
    QString freshKey();
    // Tells the user what could not be done; the store's own text says why.
    void report(const QString& what, const store::StoreError& why);

    DayViewParts m_parts;
    std::function<void(const QString& key, int taskIndex)> m_appointmentAdded;
    SeriesHandlers m_series;
};

} // namespace qm::dayview
