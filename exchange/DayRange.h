// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>

namespace qm::exchange
{

// The days from..to, both included.
struct DayRange {
    QDate from;
    QDate to;

    bool isValid() const { return from.isValid() && to.isValid() && from <= to; }
    bool contains(QDate day) const { return day >= from && day <= to; }
};

} // namespace qm::exchange
