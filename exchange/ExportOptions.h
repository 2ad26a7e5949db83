#pragma once

#include <QDateTime>

namespace qm::exchange
{

struct ExportOptions {
    // The DTSTAMP of every component: when the file was written. The clock when not set.
    QDateTime stamp;
};

} // namespace qm::exchange
