// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::exchange
{

// What an export wrote, or why it wrote nothing.
struct ExportResult {
    bool ok = false;
    // Stopped by the user: nothing was written.
    bool cancelled = false;
    QString message;         // the text for the user: what was written, or the failure
    int appointments = 0;    // VEVENTs written, each for one appointment
    int repeatingEvents = 0; // repeating events written once, with their changed occurrences
    int days = 0;            // VJOURNALs written (days with a note or a category, kept entries)
    int allDayEvents = 0;    // all-day events kept whole, written as they came
    int unreadableRows = 0;  // rows left out because their day is no date
};

} // namespace qm::exchange
