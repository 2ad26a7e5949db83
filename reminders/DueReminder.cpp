// SPDX-License-Identifier: GPL-3.0-or-later
#include "reminders/DueReminder.h"

namespace qm::reminders
{

bool DueReminder::sameAs(const DueReminder& other) const
{
    // Text, day, times, location, appointmentKey and audio are left out. An edited text alone does
    // not make a new reminder.
    return uid == other.uid && recurrenceId == other.recurrenceId && alarm == other.alarm &&
           repetition == other.repetition && due == other.due;
}

} // namespace qm::reminders
