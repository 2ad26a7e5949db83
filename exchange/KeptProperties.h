// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm::exchange
{

// What an event holds that the diary keeps with it but does not show, counted by kind.
struct KeptProperties {
    int descriptions = 0;
    int locations = 0;
    int attendees = 0;
    int organizers = 0;
    int alarms = 0;
    int links = 0;
    int categories = 0; // categories other than the four the diary colours days with
    int others = 0;     // any other property or component (CLASS, X- properties, ...)

    bool any() const
    {
        return descriptions + locations + attendees + organizers + alarms + links + categories +
                   others >
               0;
    }

    KeptProperties& operator+=(const KeptProperties& other)
    {
        descriptions += other.descriptions;
        locations += other.locations;
        attendees += other.attendees;
        organizers += other.organizers;
        alarms += other.alarms;
        links += other.links;
        categories += other.categories;
        others += other.others;
        return *this;
    }
};

} // namespace qm::exchange
