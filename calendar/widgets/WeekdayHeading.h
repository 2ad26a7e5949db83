// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

namespace qm::widgets
{

// The heading over one weekday column of the year view.
class WeekdayHeading
{
public:
    WeekdayHeading(const QString& caption, std::function<void()> changed);

    const QString& Caption() const { return m_caption; }
    void setCaption(const QString& caption);

private:
    QString m_caption;
    std::function<void()> m_changed;
};

} // namespace qm::widgets
