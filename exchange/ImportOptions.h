// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QTimeZone>

#include <functional>
#include <optional>

namespace qm
{
class TaskProgress;
}

namespace qm::store
{
class Connection;
}

namespace qm::exchange
{

struct ImportOptions {
    // The zone whose wall clock the diary keeps; the system's local time when not set.
    std::optional<QTimeZone> localZone;
    // A file bigger than this is refused (a server's reply, for instance); any size when not set.
    // A file is read a component at a time, so its size does not tell the memory an import takes.
    std::optional<qint64> maxFileBytes = std::nullopt;
    // The day the diary takes for today, from the program's clock; the system's date when not set.
    // A repeating event shows its occurrences from a year before it to two years after it.
    std::optional<QDate> today = std::nullopt;
    // A later day up to which repeating events show their occurrences all the same: one the
    // user went to in the calendar.
    std::optional<QDate> showUntil = std::nullopt;
    // The occurrences of one repeating event that are imported at most.
    int maxOccurrences = 5000;
    // Appointments and note texts one import adds at most; a file that asks for more is refused.
    // Any number when not set.
    std::optional<int> maxNewItems = std::nullopt;
    // How many of a file's components are read before what they hold is written; the import
    // stays one transaction all the same.
    int partSize = 2000;
    // Told how far the import has come and looked at for Cancel, by an import on a thread of its
    // own; not owned.
    TaskProgress* progress = nullptr;
    // Run inside the import's transaction, on its connection: just before its first write and
    // just after its last. For a caller that keeps what the import wrote (to undo it).
    std::function<void(store::Connection&)> beforeWriting = nullptr;
    std::function<void(store::Connection&)> afterWriting = nullptr;
};

} // namespace qm::exchange
