// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

namespace qm::store
{
class Connection;
class DataSource;
} // namespace qm::store

namespace qm::exchange
{

// What an event taken from another program says about its appointment beyond the text the diary
// shows: where it takes place and its description, read from the event's text as the diary file
// keeps it (see ItemStore). The reading needs no calendar library, so the day view and the search
// index's worker thread use it on their own connections.
struct KeptDetails {
    QString location;
    QString description;

    bool isEmpty() const { return location.isEmpty() && description.isEmpty(); }
    // The details as one text: the location, then the description.
    QString joined(QStringView separator) const;

    // The LOCATION and DESCRIPTION of a VEVENT's text (unfolded and unescaped); those of
    // components inside it (an alarm's description) are not the event's.
    static KeptDetails ofComponent(QStringView component);

    // The details of the appointments with these keys ("yyyy-MM-dd HH:mm:ss"), by key; keys whose
    // appointment came from no event, or whose event has none, are left out. Nothing at all, and
    // no reading, when the file keeps no events.
    static QHash<QString, KeptDetails> ofAppointments(store::DataSource& data,
                                                      const QStringList& keys);

    // Every kept event's details with the key of its appointment, for a whole-file reader. False
    // (and nothing told) when the file keeps no events.
    static bool forEachAppointment(
        store::Connection& connection,
        const std::function<void(const QString& key, const KeptDetails& details)>& take);
};

} // namespace qm::exchange
