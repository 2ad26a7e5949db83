// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/DayRange.h"
#include "exchange/ExportOptions.h"
#include "exchange/ExportResult.h"

#include <QString>
#include <optional>

namespace qm::exchange
{

// Writes a diary, or the days of a range, to one iCalendar file:
//  - each appointment is a VEVENT with a floating DTSTART and DTEND on its day, its text as
//    SUMMARY and a UID from its key (AppointmentUid.h);
//  - each day with a note or a category is a VJOURNAL on that date with the note as DESCRIPTION
//    and the category as CATEGORIES.
// libical escapes and folds the text. The file is written through SafeFileWriter: under a
// temporary name, renamed only once all of it is on the disk, so an existing file is replaced
// whole or not at all; a failure (a full disk, no permission) is told with its reason; the file
// is readable by no one the diary does not let read it.
ExportResult exportCalendar(const QString& diaryPath, const QString& calendarPath,
                            std::optional<DayRange> range = std::nullopt,
                            const ExportOptions& options = {});

} // namespace qm::exchange
