// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ReminderTimes.h"

#include <QCoreApplication>

namespace qm
{

// Gives the reminder lead times offered as ready choices and turns any lead time in seconds into
// words, using the largest of day, hour, minute or second that divides it evenly.
QList<qint64> ReminderTimes::presets()
{
    return {0, 5 * kMinute, 10 * kMinute, 15 * kMinute, 30 * kMinute, kHour, kDay};
}

QString ReminderTimes::describe(qint64 secondsBefore)
{
    // Only exactly one unit takes the singular text; the texts are marked for translation where
    // they are passed in and translated here.
    const auto inUnits = [&](const char* one, const char* many, qint64 unit) {
        const qint64 n = secondsBefore / unit;
        return QCoreApplication::translate("ReminderTimes", n == 1 ? one : many).arg(n);
    };
    if (secondsBefore == 0)
        return QCoreApplication::translate("ReminderTimes", "At start");
    // Larger units are tried first: 7200 is no whole day but 2 hours, so it reads "2 hours
    // before", while 5400 falls through to "90 minutes before".
    if (secondsBefore % kDay == 0)
        return inUnits(QT_TRANSLATE_NOOP("ReminderTimes", "%1 day before"),
                       QT_TRANSLATE_NOOP("ReminderTimes", "%1 days before"), kDay);
    if (secondsBefore % kHour == 0)
        return inUnits(QT_TRANSLATE_NOOP("ReminderTimes", "%1 hour before"),
                       QT_TRANSLATE_NOOP("ReminderTimes", "%1 hours before"), kHour);
    if (secondsBefore % kMinute == 0)
        return inUnits(QT_TRANSLATE_NOOP("ReminderTimes", "%1 minute before"),
                       QT_TRANSLATE_NOOP("ReminderTimes", "%1 minutes before"), kMinute);
    return inUnits(QT_TRANSLATE_NOOP("ReminderTimes", "%1 second before"),
                   QT_TRANSLATE_NOOP("ReminderTimes", "%1 seconds before"), 1);
}

} // namespace qm
