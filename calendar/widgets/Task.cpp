// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/Task.h"

#include "common/DateText.h"

namespace qm::widgets
{

Task::Task(const QString& begin, const QString& end, const QString& text)
    : m_begin(normalTime(begin)), m_end(normalTime(end)), m_text(text)
{
}

void Task::setBeginTime(const QString& begin)
{
    m_begin = normalTime(begin);
}

void Task::setEndTime(const QString& end)
{
    m_end = normalTime(end);
}

QString Task::normalTime(const QString& text)
{
    // Only a text that is a time of day alone is rewritten; anything else (a date, garbage) is
    // kept as given so that it goes back to the caller unchanged.
    const auto value = datetext::parse(text);
    if (!value || value->date() != datetext::zeroDay())
        return text;
    return datetext::timeText(value->time());
}

} // namespace qm::widgets
