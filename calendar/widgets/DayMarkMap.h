// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calendar/widgets/DayMark.h"

#include <QDate>
#include <QHash>
#include <functional>

namespace qm::widgets
{

// The marks of the days of one view (a note, a number of appointments), by day number. Kept for
// the days the view does not show too, so a month shows its marks as it comes into view.
class DayMarkMap
{
public:
    // changed is told the day whose mark changed, or an invalid date when many did.
    explicit DayMarkMap(std::function<void(QDate)> changed = {});

    DayMark markOf(QDate day) const;
    void setMark(QDate day, DayMark mark);
    // The marks of every day from first to last at once: those given (by day number), the other
    // days of the range none.
    void setRange(QDate first, QDate last, const QHash<qint64, DayMark>& marks);
    int size() const { return int(m_marks.size()); }

private:
    QHash<qint64, DayMark> m_marks;
    std::function<void(QDate)> m_changed;
};

} // namespace qm::widgets
