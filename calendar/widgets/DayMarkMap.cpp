// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/DayMarkMap.h"

#include <utility>

namespace qm::widgets
{

DayMarkMap::DayMarkMap(std::function<void(QDate)> changed) : m_changed(std::move(changed)) {}

DayMark DayMarkMap::markOf(QDate day) const
{
    return m_marks.value(day.toJulianDay());
}

void DayMarkMap::setMark(QDate day, DayMark mark)
{
    // Comparing with markOf first keeps an unchanged mark from calling changed; a day without a
    // mark reads as an empty DayMark.
    if (!day.isValid() || markOf(day) == mark)
        return;
    if (mark.isEmpty())
        m_marks.remove(day.toJulianDay());
    else
        m_marks.insert(day.toJulianDay(), mark);
    if (m_changed)
        m_changed(day);
}

void DayMarkMap::setRange(QDate first, QDate last, const QHash<qint64, DayMark>& marks)
{
    if (!first.isValid() || !last.isValid())
        return;
    const qint64 from = first.toJulianDay();
    const qint64 to = last.toJulianDay();
    // Unlike DayLineMap::setRange, every held day from first to last is dropped and re-added, and
    // changed is called even when nothing differs.
    for (auto it = m_marks.begin(); it != m_marks.end();) {
        if (it.key() >= from && it.key() <= to)
            it = m_marks.erase(it);
        else
            ++it;
    }
    // Empty marks (no note, zero or negative appointments) are not stored.
    for (auto it = marks.constBegin(); it != marks.constEnd(); ++it) {
        if (it.key() >= from && it.key() <= to && !it->isEmpty())
            m_marks.insert(it.key(), *it);
    }
    if (m_changed)
        m_changed(QDate());
}

} // namespace qm::widgets
