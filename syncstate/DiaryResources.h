// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/DayRange.h"
#include "syncstate/DiaryResource.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>
#include <optional>

namespace qm::syncstate
{

struct ResourceOptions {
    // The DTSTAMP of every component; the clock when not set.
    QDateTime stamp;
    // The zone whose wall clock the diary keeps; the system's local time when not set.
    std::optional<QTimeZone> localZone = std::nullopt;
    // Only the items with a day in the range (a repeating event with an occurrence in it).
    std::optional<exchange::DayRange> range = std::nullopt;
};

// Every calendar object resource a diary holds, by UID in the order the export writes them.
// The diary is written out by the export in memory and split by UID, so each body is exactly
// what an export of the diary holds for that UID. Throws SyncFailure when the diary cannot be
// read.
QList<DiaryResource> diaryResources(const QString& diaryPath, const ResourceOptions& options = {});

// Splits a whole iCalendar text into one resource per UID. stamp: the DTSTAMP the text was
// written with, which the hashes leave out (see resourceHash).
QList<DiaryResource> splitByUid(const QByteArray& calendar, const QDateTime& stamp);

// The hash of a resource: SHA-256 of its text as libical writes it, without what changes on
// every export though the item did not, or that only says when it was written: DTSTAMP and
// LAST-MODIFIED (the stamp is no longer needed to tell them). Lines are compared unfolded, so the
// same item gives the same hash whatever the line folding of the text it came in. Empty for a text
// that is no calendar.
QString resourceHash(const QByteArray& body, const QDateTime& stamp = {});

} // namespace qm::syncstate
