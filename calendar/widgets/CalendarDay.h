// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>

namespace qm::widgets
{

class DayStyleMap;

// One day of a month or year view, as Day(dateText) or SelectedDays().item(i) hands it out: a
// small handle that reads and writes the view's style of that day. A handle for a text that is
// no date (or a day outside the view's range) reads "" and ignores writes.
class CalendarDay
{
public:
    CalendarDay() = default;
    CalendarDay(DayStyleMap* styles, QDate day);

    // The day as "yyyy-MM-dd"; "" for no day.
    QString Date() const;
    QString Styleset() const;
    void setStyleset(const QString& name);

    QDate date() const { return m_day; }
    bool isValid() const { return m_styles != nullptr && m_day.isValid(); }

private:
    DayStyleMap* m_styles = nullptr;
    QDate m_day;
};

} // namespace qm::widgets
