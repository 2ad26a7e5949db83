// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <optional>

namespace qm
{
class TaskProgress;
}

namespace qm::exchange
{

struct ExportOptions {
    // The DTSTAMP of every component: when the file was written. The clock when not set.
    QDateTime stamp;
    // Told how far the export has come and looked at for Cancel, by an export on a thread of its
    // own; not owned. A cancelled export leaves no file and an existing one as it was.
    TaskProgress* progress = nullptr;
    // The zone whose wall clock the diary keeps; the system's local time when not set. A kept
    // event the user moved goes out in its own zone, converted from this one.
    std::optional<QTimeZone> localZone = std::nullopt;
};

} // namespace qm::exchange
