// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTimeZone>

namespace qm::test
{

// A zone of the file's own, five hours behind UTC in winter and four in summer.
inline const QString kOwnZone = QStringLiteral(R"(BEGIN:VTIMEZONE
TZID:Custom/Eastern
BEGIN:STANDARD
DTSTART:19701101T020000
TZOFFSETFROM:-0400
TZOFFSETTO:-0500
RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU
END:STANDARD
BEGIN:DAYLIGHT
DTSTART:19700308T020000
TZOFFSETFROM:-0500
TZOFFSETTO:-0400
RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU
END:DAYLIGHT
END:VTIMEZONE
)");

// Writes an iCalendar text to a file, its lines ended with CRLF as the format asks (the text is
// written with plain line breaks for legibility).
void writeCalendar(const QString& path, const QString& text);

// The lines of an iCalendar text with their CRLFs, for tests that look at the bytes.
QList<QByteArray> contentLines(const QString& path);

// The VEVENTs and VJOURNALs of a file as the independent parser (python3-icalendar) reads them,
// one JSON object each in file order. Fails the test when the parser is missing or refuses the
// file.
QList<QJsonObject> readWithIndependentParser(const QString& path);
// The VTIMEZONEs of a file as the independent parser reads them, by TZID, each the list of its
// parts with their properties.
QHash<QString, QJsonArray> zonesWithIndependentParser(const QString& path);

// The diary's export to path, stamped 2025-01-02 03:04:05 UTC on the wall clock of zone, so that
// the file is the same on every run; a failure fails the test. Returns path.
QString exportStamped(const QString& diaryPath, const QString& path, const QTimeZone& zone);

// A small pragma or count of a diary file, read with the engine alone; -1 when it has none.
qint64 number(const QString& path, const char* sql);

} // namespace qm::test
