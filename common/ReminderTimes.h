// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace qm
{

// How long before an appointment's start its reminder comes, in seconds, as the user chooses it:
// the ready choices and the words for any time.
class ReminderTimes
{
public:
    static constexpr qint64 kMinute = 60;
    static constexpr qint64 kHour = 60 * kMinute;
    static constexpr qint64 kDay = 24 * kHour;

    // At start, 5, 10, 15, 30 minutes, 1 hour and 1 day before.
    static QList<qint64> presets();
    // "At start", "15 minutes before", "1 hour before", "2 days before", ...
    static QString describe(qint64 secondsBefore);
};

} // namespace qm
