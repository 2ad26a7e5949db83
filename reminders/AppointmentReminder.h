// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace qm::store
{
class Connection;
}

namespace qm::exchange
{
class DiaryFile;
}

namespace qm::reminders
{

// The reminder the user sets on one appointment from the day view, kept as the alarm (VALARM) of
// the appointment's calendar item, so that exports, sync and the reminder schedule all see it.
//
// An appointment that came from another program's event has its item already. An occurrence of
// a repeating event reminds as its series does, so the series' item takes the reminder. The
// diary's own appointment gets an item on the spot, under the UID an export gives it and in the
// form an export writes it, linked to its row (the items' table is made in the same transaction
// when the file has none).
//
// A reminder is a DISPLAY alarm whose trigger lies before the start (at the start for zero) and
// whose description is the appointment's text. Setting one replaces the alarms that remind
// (DISPLAY, AUDIO); alarms of other actions (EMAIL, ...) stay as they came.
class AppointmentReminder
{
public:
    // What an appointment's item holds.
    struct State {
        bool reminds = false; // an alarm that reminds (DISPLAY or AUDIO)
        // Its seconds before the start, when it is one such alarm relative to the start that
        // lies at or before it; nothing for any other form (several, from the end, at a moment).
        std::optional<qint64> before;
        bool ofSeries = false; // the appointment is an occurrence: the series holds it
    };

    // The reminder of a component's text.
    static State stateOf(const QString& component);
    // The component's text with its reminding alarms replaced by one before the start (none:
    // only taken out). The text as it was when it is no component.
    static QString withReminder(const QString& component, std::optional<qint64> secondsBefore,
                                const QString& description);

    explicit AppointmentReminder(exchange::DiaryFile& file);

    // The reminder of the appointment with that key ("yyyy-MM-dd HH:mm:ss").
    State of(const QString& key) const;
    // The id of the item that holds the appointment's reminder, when it has one.
    std::optional<qint64> itemOf(const QString& key) const;
    // Sets the reminder (nothing: none) of the appointment with that key, in one transaction.
    // Gives the id of the item it wrote; nothing when it wrote none (no row holds the key, or
    // the item holds that reminder already).
    std::optional<qint64> set(const QString& key, std::optional<qint64> secondsBefore);

private:
    exchange::DiaryFile& m_file;
};

} // namespace qm::reminders
