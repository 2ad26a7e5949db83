// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QMenu;
class QShortcut;

namespace qm::calendar
{

class frmCalendar;

// The reminder of an appointment, chosen in the day view: the submenu "Reminder" of its context
// menu, and Ctrl+R, which opens the same choices for the current appointment. The choice is kept
// as the appointment's alarm (reminders/AppointmentReminder) and shows at once as the task's
// bell. A new appointment stored in the day view gets the reminder the options name for new
// ones.
class DayReminders : public QObject
{
    Q_OBJECT
public:
    explicit DayReminders(frmCalendar& window);

    // The menu Ctrl+R opens (mnuReminderKey), as last filled.
    QMenu* keyMenu() const { return m_keyMenu; }

    // Fills a menu with the choices for a task ("None", the ready times, "Custom…"), the one the
    // appointment has checked; all disabled for an empty slot or a file that may not be written.
    void fillChoices(QMenu& menu, int taskIndex);

    // Sets the reminder of a task's appointment (nothing: none) and shows it.
    void choose(int taskIndex, std::optional<qint64> secondsBefore);

private:
    void openForCurrentTask();
    void appointmentAdded(const QString& key);
    // The key of a task's stored appointment; nothing for a task without a row.
    std::optional<QString> keyOf(int taskIndex) const;
    bool mayWrite() const;

    frmCalendar& w;
    QMenu* m_keyMenu;
    QShortcut* m_key;
};

} // namespace qm::calendar
