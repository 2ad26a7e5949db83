// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace qm::syncstate
{

// One calendar object resource of a diary: a whole VCALENDAR with VERSION, PRODID, the
// component(s) of one UID (a repeating event with the components that replace some of its
// occurrences) and the VTIMEZONEs they name, as the export writes them.
struct DiaryResource {
    QString uid;
    QString kind; // VEVENT or VJOURNAL
    QByteArray body;
    // Stable while the item does not change: see resourceHash.
    QString hash;
};

// A resource as a server sends it: its href (a path, percent-encoded as received), its ETag
// (with its quotes) and its iCalendar text.
struct FetchedResource {
    QString href;
    QString etag;
    QByteArray body;
};

} // namespace qm::syncstate
