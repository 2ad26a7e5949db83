// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>

namespace qm::printing
{

// The weeks of a month as the calendar's views lay them out: seven columns, Sunday first.
class SundayFirstWeeks
{
public:
    static constexpr int kDays = 7;

    // The Sunday of the week the month begins in.
    static QDate firstShown(QDate anyDayOfMonth);
    // How many weeks the month touches (four to six).
    static int weekCount(QDate anyDayOfMonth);
    // Qt's number of the day of the week (1 Monday .. 7 Sunday) of a column.
    static int weekdayOf(int column) { return column == 0 ? 7 : column; }
};

} // namespace qm::printing
