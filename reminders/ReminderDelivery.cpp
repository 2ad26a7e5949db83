// SPDX-License-Identifier: GPL-3.0-or-later
#include "reminders/ReminderDelivery.h"

#include "common/DateText.h"

using namespace Qt::StringLiterals;

namespace qm::reminders
{

QString ReminderDelivery::title(const DueReminder& reminder)
{
    return reminder.text;
}

QString ReminderDelivery::body(const DueReminder& reminder)
{
    QString text = datetext::dayText(reminder.day);
    if (reminder.begin.isValid()) {
        text += u", "_s + datetext::timeText(reminder.begin);
        if (reminder.end.isValid() && reminder.end != reminder.begin)
            text += u"\u2013"_s + datetext::timeText(reminder.end);
    }
    if (!reminder.location.isEmpty())
        text += u"\n"_s + reminder.location;
    return text;
}

} // namespace qm::reminders
