// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

namespace qm::sync
{

// A calendar collection of the account: its address, its name for the user, whether it takes
// events and journal entries (a server that names no component set takes all), and whether it
// answers the sync-collection report.
struct CalendarInfo {
    QUrl url;
    QString displayName;
    bool events = true;
    bool journals = true;
    bool syncCollection = false;
};

} // namespace qm::sync
