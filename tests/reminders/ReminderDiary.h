// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/support/TempDir.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace qm::test
{

// A diary file made as the Create command makes it, with the events of a calendar (the VEVENTs
// given, inside a VCALENDAR) imported as another program's file would be, on the wall clock of
// UTC, with 2030-01-01 for today.
class ReminderDiary
{
public:
    explicit ReminderDiary(const QString& events);

    const QString& path() const { return m_path; }
    static QTimeZone zone() { return QTimeZone::utc(); }

    // Moves the appointment of the event with that summary, as the day view would.
    void move(const QString& text, const QString& day, const QString& begin,
              const QString& end) const;
    int userVersion() const;

private:
    TempDir m_dir;
    QString m_path;
};

// A moment in UTC: "2030-01-10 08:45" or "2030-01-10 08:45:30".
QDateTime utc(const QString& text);

} // namespace qm::test
