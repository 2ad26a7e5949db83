// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm::reminders
{

// "Remind me when Quillmere is closed": an entry in the desktop's autostart folder
// ($XDG_CONFIG_HOME/autostart, ~/.config/autostart by default) that starts
// "quillmere --reminders DIARY.mdb" when the user logs in. Its Exec line quotes each argument, so
// that any path (spaces, quotes, "$", "%", backslashes) reaches the program as it is.
class ReminderAutostart
{
public:
    static QString entryPath();
    static bool isOn();
    // Writes the entry for the program at program and the diary; false when it cannot be written.
    static bool turnOn(const QString& program, const QString& diary);
    // Removes the entry; false when it is there still.
    static bool turnOff();

    // The Exec value, as the entry's file holds it, that runs the arguments.
    static QString execLine(const QStringList& arguments);
};

} // namespace qm::reminders
