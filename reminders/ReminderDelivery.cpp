// SPDX-License-Identifier: GPL-3.0-or-later
#include "reminders/ReminderDelivery.h"

#include "common/DateText.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace qm::reminders
{

// Returns the appointment's text unchanged, so each line that missedBody builds starts with the
// same words the single message uses as its title.
QString ReminderDelivery::title(const DueReminder& reminder)
{
    return reminder.text;
}

QString ReminderDelivery::body(const DueReminder& reminder)
{
    // For a day with begin 9:00, end 10:30 and location "Room 2", the body is the long date, then
    // ", 9:00–10:30", then "Room 2" on a second line; the date and time forms come from datetext.
    QString text = datetext::longDate(reminder.day);
    if (reminder.begin.isValid()) {
        text += u", "_s + datetext::timeText(reminder.begin);
        // An end equal to the begin is left out, so an appointment at one moment shows a single
        // time.
        if (reminder.end.isValid() && reminder.end != reminder.begin)
            text += u"\u2013"_s + datetext::timeText(reminder.end);
    }
    if (!reminder.location.isEmpty())
        text += u"\n"_s + reminder.location;
    return text;
}

QString ReminderDelivery::missedTitle(const QList<DueReminder>& reminders)
{
    const int n = int(reminders.size());
    // The singular or plural source text is picked by the count, and translate fills %n with n, so
    // three reminders give "3 missed reminders".
    return QCoreApplication::translate(
        "qm::reminders::ReminderDelivery",
        n == 1 ? QT_TRANSLATE_NOOP("qm::reminders::ReminderDelivery", "%n missed reminder")
               : QT_TRANSLATE_NOOP("qm::reminders::ReminderDelivery", "%n missed reminders"),
        nullptr, n);
}

QString ReminderDelivery::missedBody(const QList<DueReminder>& reminders)
{
    QStringList lines;
    for (const DueReminder& reminder : reminders)
        lines.append(title(reminder) + u" \u2014 "_s + body(reminder).section(u'\n', 0, 0));
    return lines.join(u'\n');
}

} // namespace qm::reminders
