// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/ImportOptions.h"

#include <QString>

namespace qm::exchange
{

// Brings the repeating events of a diary up to today: the occurrences that have come within two
// years of today (options.today) since their event was last read are added as its appointments
// (or, for an all-day event, as the lines and categories of their days), each once; one the user
// deleted is not added again. With options.showUntil, those up to that later day are added too.
// A diary without repeating events is not written at all. Returns
// the appointments and note lines added. Throws store::StoreError when the diary cannot
// be opened or written; it is then as it was.
int extendSeries(const QString& diaryPath, const ImportOptions& options);

} // namespace qm::exchange
