// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/CalendarDay.h"

#include "calendar/widgets/DayStyleMap.h"
#include "common/DateText.h"

namespace qm::widgets
{

CalendarDay::CalendarDay(DayStyleMap* styles, QDate day) : m_styles(styles), m_day(day) {}

QString CalendarDay::Date() const
{
    // A handle without a map or with an invalid day reads "".
    return isValid() ? datetext::dayText(m_day) : QString();
}

QString CalendarDay::Styleset() const
{
    return isValid() ? m_styles->styleOf(m_day) : QString();
}

void CalendarDay::setStyleset(const QString& name)
{
    // The write goes to the view's DayStyleMap through a raw pointer, so a handle must not be used
    // after that view is gone.
    if (isValid())
        m_styles->setStyle(m_day, name);
}

} // namespace qm::widgets
