// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/DiaryExcerpt.h"

namespace qm::printing
{

CategoryCounts DiaryExcerpt::categoryCounts() const
{
    // The counts start at zero. Index 0 and any index out of range are skipped, so counts[0] stays
    // 0.
    CategoryCounts counts{};
    for (const PrintedDay& day : days) {
        if (day.category > 0 && day.category < int(counts.size()))
            ++counts[std::size_t(day.category)];
    }
    return counts;
}

int DiaryExcerpt::daysWithNotes() const
{
    int count = 0;
    // Each day with a note adds one.
    for (const PrintedDay& day : days)
        count += day.hasNote ? 1 : 0;
    return count;
}

} // namespace qm::printing
