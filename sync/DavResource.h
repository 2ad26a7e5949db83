// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace qm::sync
{

// A calendar object resource as fetched: its href as the server gave it (a path, percent-encoded
// as received), its ETag with its quotes, and its iCalendar text.
struct DavResource {
    QString href;
    QString etag;
    QByteArray body;
};

} // namespace qm::sync
