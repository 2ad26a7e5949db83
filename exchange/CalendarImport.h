// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/ImportOptions.h"
#include "exchange/ImportSummary.h"

#include <QString>

namespace qm::exchange
{

// Imports an iCalendar file into a diary file: its events become appointments and note lines,
// its journal entries notes, its categories the days' categories (see CalendarReader for the
// mapping and DiaryWriter for what counts as there already). Everything is added in one
// transaction, or nothing is; the summary says which, and what was left out and why.
ImportSummary importCalendar(const QString& diaryPath, const QString& calendarPath,
                             const ImportOptions& options = {});

} // namespace qm::exchange
