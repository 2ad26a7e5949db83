// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/SelectedDayList.h"

#include <utility>

namespace qm::widgets
{

// Keeps the style map to hand to each CalendarDay that item() builds; the callback may be empty,
// so every notification below checks it first.
SelectedDayList::SelectedDayList(DayStyleMap* styles, std::function<void()> changed)
    : m_styles(styles), m_changed(std::move(changed))
{
}

CalendarDay SelectedDayList::item(int i) const
{
    // An index outside the list gives a default-constructed CalendarDay.
    if (i < 0 || i >= Count())
        return CalendarDay();
    return CalendarDay(m_styles, m_days.at(i));
}

void SelectedDayList::RemoveAll()
{
    // Clearing an empty list sends no change notice.
    if (m_days.isEmpty())
        return;
    m_days.clear();
    if (m_changed)
        m_changed();
}

void SelectedDayList::selectOnly(QDate day)
{
    // Reselecting the lone selected day sends no notice; an invalid day empties the selection and
    // still notifies.
    if (m_days.size() == 1 && m_days.front() == day)
        return;
    m_days.clear();
    if (day.isValid())
        m_days.append(day);
    if (m_changed)
        m_changed();
}

void SelectedDayList::selectRange(QDate first, QDate last)
{
    if (!first.isValid() || !last.isValid())
        return;
    // Example: first 3 March, last 1 March gives step -1 and days 3, 2, 1; last is appended after
    // the loop, so first equal to last gives one day.
    const int step = first <= last ? 1 : -1;
    m_days.clear();
    m_days.reserve(qAbs(first.daysTo(last)) + 1);
    for (QDate day = first; day != last; day = day.addDays(step))
        m_days.append(day);
    m_days.append(last);
    if (m_changed)
        m_changed();
}

void SelectedDayList::toggle(QDate day)
{
    if (!day.isValid())
        return;
    // removeOne returns false when the day is absent, so the day is then appended.
    if (!m_days.removeOne(day))
        m_days.append(day);
    if (m_changed)
        m_changed();
}

} // namespace qm::widgets
