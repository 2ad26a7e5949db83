// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/DateText.h"
#include "exchange/DayRange.h"

#include <QDate>
#include <algorithm>
#include <optional>

namespace qm::exchange
{

// The days whose occurrences of a repeating event are in the diary: from a year before today to
// two years after it (or to until, when that is later: a day the user went to), within the
// diary's years. A series that never ends would otherwise fill the diary to its last year.
inline DayRange seriesWindow(const std::optional<QDate>& today,
                             const std::optional<QDate>& until = std::nullopt)
{
    const QDate day = today.value_or(QDate::currentDate());
    QDate to = day.addYears(2);
    if (until && *until > to)
        to = *until;
    return {std::max(day.addYears(-1), datetext::firstDay()), std::min(to, datetext::lastDay())};
}

} // namespace qm::exchange
