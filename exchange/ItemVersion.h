// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// libical's component, named here without its header.
struct icalcomponent_impl;

namespace qm::exchange
{

// Which of two versions of one event is the later: its SEQUENCE first, then, between versions of
// the same SEQUENCE, when it was last changed (LAST-MODIFIED, else DTSTAMP).
struct ItemVersion {
    int sequence = 0;
    std::optional<QDateTime> stamp; // in UTC

    static ItemVersion of(icalcomponent_impl* event);
    // The version of an event kept as text; a text that cannot be read is the oldest version.
    static ItemVersion ofText(const QString& component);

    // True when this version replaces kept: a higher SEQUENCE, or the same one changed later.
    // Without a time to compare on either side, equal SEQUENCEs are the same version.
    bool isNewerThan(const ItemVersion& kept) const;
    bool isOlderThan(const ItemVersion& kept) const { return kept.isNewerThan(*this); }
};

} // namespace qm::exchange
