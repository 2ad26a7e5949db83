// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm::widgets
{

// What a day holds besides its category, as the month and year views mark it: a note, and how
// many appointments.
struct DayMark {
    bool note = false;
    int appointments = 0;

    bool isEmpty() const { return !note && appointments <= 0; }
    bool operator==(const DayMark&) const = default;
};

} // namespace qm::widgets
