// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QTime>

namespace qm::reminders
{

// One reminder of one appointment, due at one moment: what it reminds of (the appointment as the
// diary now has it, and the place its event names), and what it is (the event's UID, the
// occurrence of a repeating event, the alarm of that event and which of its repeats).
struct DueReminder {
    QString text;
    QDate day;
    QTime begin, end;
    QString location;

    QString uid; // the event's UID, or "item:" and the item's number for an event without one
    QString recurrenceId; // the occurrence's mark; empty for an event that does not repeat
    QString alarm;        // the alarm's own UID, or "#" and its place among the event's alarms
    int repetition = 0;   // 0 for the alarm itself, 1.. for its repeats
    QString appointmentKey;
    bool audio = false; // the alarm asks for a sound besides the message

    QDateTime due; // in UTC

    // The same reminder: the same alarm of the same occurrence, due at the same moment (an
    // appointment moved to another time reminds again).
    bool sameAs(const DueReminder& other) const;
};

} // namespace qm::reminders

Q_DECLARE_METATYPE(qm::reminders::DueReminder)
