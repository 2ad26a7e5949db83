// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/DayLineMap.h"

#include <utility>

namespace qm::widgets
{

DayLineMap::DayLineMap(std::function<void(QDate)> changed) : m_changed(std::move(changed)) {}

QStringList DayLineMap::linesOf(QDate day) const
{
    return m_lines.value(day.toJulianDay());
}

void DayLineMap::setLines(QDate day, const QStringList& lines)
{
    // An invalid day, or lines equal to those held (an empty list for a day without any), changes
    // nothing and calls nothing.
    if (!day.isValid() || linesOf(day) == lines)
        return;
    // Empty lists are never stored, so size counts only days with lines.
    if (lines.isEmpty())
        m_lines.remove(day.toJulianDay());
    else
        m_lines.insert(day.toJulianDay(), lines);
    if (m_changed)
        m_changed(day);
}

void DayLineMap::setRange(QDate first, QDate last, const QHash<qint64, QStringList>& lines)
{
    if (!first.isValid() || !last.isValid())
        return;
    const qint64 from = first.toJulianDay();
    const qint64 to = last.toJulianDay();
    bool changed = false;
    // Drops each held day in the range whose lines differ from the given ones; a day missing from
    // lines reads as an empty list and so is dropped.
    for (auto it = m_lines.begin(); it != m_lines.end();) {
        if (it.key() >= from && it.key() <= to && lines.value(it.key()) != *it) {
            it = m_lines.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    // Adds the given days in range that the first loop did not keep; empty lists and days outside
    // first..last are skipped.
    for (auto it = lines.constBegin(); it != lines.constEnd(); ++it) {
        if (it.key() < from || it.key() > to || it->isEmpty() || m_lines.contains(it.key()))
            continue;
        m_lines.insert(it.key(), *it);
        changed = true;
    }
    // Read again unchanged (the same month shown after a write elsewhere), nothing is repainted.
    if (changed && m_changed)
        m_changed(QDate());
}

} // namespace qm::widgets
