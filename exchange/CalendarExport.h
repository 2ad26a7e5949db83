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
// libical escapes and folds the text. The file is written under a temporary name and renamed
// when complete, so an existing file is replaced whole or not at all.
ExportResult exportCalendar(const QString& diaryPath, const QString& calendarPath,
                            std::optional<DayRange> range = std::nullopt,
                            const ExportOptions& options = {});

} // namespace qm::exchange
