// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <optional>

// How appointments and days are named in iCalendar files, both ways. An appointment is known by
// its key (the date and time its row was made, "yyyy-MM-dd HH:mm:ss"), a day's note by its day:
//   appointment-20240305T140327@quillmere     the appointment with the key 2024-03-05 14:03:27
//   appointment-20240305T140327-2@quillmere   the second row that shares that key
//   appointment-row17@quillmere               a row whose key is no date and time
//   note-20240305@quillmere                   the note and category of 2024-03-05
// A re-export gives the same UIDs, so a program that imports it again updates its copies.
namespace qm::exchange
{

QString appointmentUid(const QString& keyText, int repeat);
QString rowUid(qint64 rowid);
QString noteUid(QDate day);

// The key an appointment UID of the program's own form carries (only the first row of a key:
// a repeat gets a new key on import, so that keys stay unique).
std::optional<QString> keyOfUid(const QString& uid);

// A key for an imported appointment that has none of its own, the same for the same identity
// on every import; attempt 0, 1, ... give other keys for when a key is taken. The keys lie
// between the years 1000 and 1899, where no key the program takes from the clock can fall.
QString hashedKey(const QString& identity, int attempt);

} // namespace qm::exchange
