// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <optional>

namespace qm
{

// The user's choices of how the program behaves, kept in the user's settings (QSettings with the
// application's names) beside the recent databases. Every option is off until the user turns it
// on, so that a fresh start behaves as the program always has.
class UserOptions
{
public:
    // Start with the calendar of the database opened last instead of the database window.
    static bool openLastDiaryAtStart();
    static void setOpenLastDiaryAtStart(bool on);

    // Write the opening backups into a "Backups" folder beside the database instead of the
    // user's data folder.
    static bool backupsBesideDiary();
    static void setBackupsBesideDiary(bool on);
    // The reminder a new appointment stored in the day view gets, in seconds before its start;
    // none unless the user chose one.
    static std::optional<qint64> newAppointmentReminder();
    static void setNewAppointmentReminder(std::optional<qint64> secondsBefore);
};

} // namespace qm
