// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/SundayFirstWeeks.h"

namespace qm::printing
{

QDate SundayFirstWeeks::firstShown(QDate anyDayOfMonth)
{
    const QDate first(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
    // dayOfWeek() is 7 for Sunday, which then stays where it is.
    return first.addDays(-(first.dayOfWeek() % kDays));
}

int SundayFirstWeeks::weekCount(QDate anyDayOfMonth)
{
    const QDate last(anyDayOfMonth.year(), anyDayOfMonth.month(), anyDayOfMonth.daysInMonth());
    return int(firstShown(anyDayOfMonth).daysTo(last) / kDays) + 1;
}

} // namespace qm::printing
