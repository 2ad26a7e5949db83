// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qm::sync
{

// A WebDAV multistatus answer, read for the properties this program asks for. A property counts
// only when its propstat says 2xx.
struct Multistatus {
    struct Response {
        QString href;   // as received
        int status = 0; // the response's own status; 0 when it has propstats instead
        QString etag;   // getetag, with its quotes; empty when not given
        bool hasCalendarData = false;
        QByteArray calendarData;
        QString displayName;
        bool collection = false;
        bool calendar = false;
        bool hasComponentSet = false;
        QStringList components;      // the names in supported-calendar-component-set, upper case
        bool syncCollection = false; // sync-collection among the supported reports
        QString principal;           // current-user-principal's href
        QStringList calendarHomes;   // calendar-home-set's hrefs
    };

    QList<Response> responses;
    QString syncToken;
};

} // namespace qm::sync
