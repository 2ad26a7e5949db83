// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace qm::repeats
{
class AppointmentSeries;
}

namespace qm::calendar
{

class frmCalendar;

// Appointments that repeat, in the calendar window: "Repeat…" in the day view's context menu
// (mnuRepeat) opens frmRepeat for the appointment; "All" asked of a change to or deletion of an
// occurrence changes or deletes the series. Each is one step of the Edit menu ("Repeat",
// "Change All", "Delete All"), whose undo puts back the rows and the series as they were. The
// window then shows the file as after an import: the marks, counts and the day view read again.
class AppointmentRepeats : public QObject
{
    Q_OBJECT
public:
    explicit AppointmentRepeats(frmCalendar& window);

    // Opens the Repeat window for the appointment of that key.
    void openRepeat(const QString& key);
    void changeAll(const QString& key, const std::optional<QString>& text, qint64 beginShift,
                   qint64 endShift);
    void deleteAll(const QString& key);

private:
    // Runs a change of the file as one undoable step; the day view then lists the day with the
    // appointment of showKey current.
    void run(const QString& stepName, const QString& showKey,
             const std::function<void(repeats::AppointmentSeries&)>& change);

    frmCalendar& w;
};

} // namespace qm::calendar
