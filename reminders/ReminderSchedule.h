// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reminders/DueReminder.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QTimeZone>
#include <optional>

namespace qm::exchange
{
class DiaryFile;
}

namespace qm::reminders
{

// The reminders of a diary: the alarms (VALARM) of the events kept as calendar items, at the
// appointment each became as the diary has it now (a moved appointment reminds at its new time),
// and at each occurrence of a repeating event (with the alarms of the component that replaces
// it, where one does). An alarm is due before or after the start, after the end (RELATED=END),
// or at a fixed moment, and again at each of its repeats (REPEAT, DURATION).
//
// Alarms that show a message or play a sound (DISPLAY, AUDIO) remind; the others (EMAIL, ...)
// stay in the item as they came and are only counted. The schedule has no clock of its own: the
// caller names the range.
class ReminderSchedule
{
public:
    // The diary's appointments are on the wall clock of zone.
    ReminderSchedule(exchange::DiaryFile& file, QTimeZone zone);

    struct Found {
        QList<DueReminder> reminders; // earliest first
        int notActedOn = 0;           // alarms due in the range that only the item keeps
    };

    // The reminders due from..to, both included.
    Found due(const QDateTime& from, const QDateTime& to) const;

    // One alarm of an event, as read from its text.
    struct Alarm {
        QString identity;
        qint64 offset = 0; // seconds from the start (or the end), for a relative trigger
        bool fromEnd = false;
        std::optional<QDateTime> at; // a fixed moment
        int repeats = 0;
        qint64 interval = 0;
        bool acted = false; // DISPLAY or AUDIO
        bool audio = false;
    };
    struct Event {
        QString component;
        QString location;
        QList<Alarm> alarms;
    };

private:
    // The event of an item, read once for as long as its text stays the same.
    const Event& eventOf(qint64 item, const QString& component) const;

    exchange::DiaryFile& m_file;
    QTimeZone m_zone;
    mutable QHash<qint64, Event> m_events;
};

} // namespace qm::reminders
