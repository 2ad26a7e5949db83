// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calendar/widgets/CalendarDay.h"

#include <QDate>
#include <QList>
#include <functional>

namespace qm::widgets
{

class DayStyleMap;

// The days selected in a month view, in the order they were selected (item 0 first).
class SelectedDayList
{
public:
    SelectedDayList(DayStyleMap* styles, std::function<void()> changed);

    int Count() const { return int(m_days.size()); }
    // Item i from 0; an index outside 0..Count()-1 gives a day that reads "" and ignores writes.
    CalendarDay item(int i) const;
    void RemoveAll();

    bool contains(QDate day) const { return m_days.contains(day); }
    const QList<QDate>& days() const { return m_days; }
    // Makes the day the only selected one.
    void selectOnly(QDate day);
    // Makes the days from first to last (either way round) the selected ones, first to last.
    void selectRange(QDate first, QDate last);
    // Adds the day at the end, or takes it out when it is already selected.
    void toggle(QDate day);

private:
    DayStyleMap* m_styles;
    QList<QDate> m_days;
    std::function<void()> m_changed;
};

} // namespace qm::widgets
