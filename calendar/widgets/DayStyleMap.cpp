// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/DayStyleMap.h"

#include <utility>

namespace qm::widgets
{

DayStyleMap::DayStyleMap(std::function<void(QDate)> changed) : m_changed(std::move(changed)) {}

QString DayStyleMap::styleOf(QDate day) const
{
    return m_styles.value(day.toJulianDay());
}

void DayStyleMap::setStyle(QDate day, const QString& name)
{
    if (!day.isValid())
        return;
    const qint64 key = day.toJulianDay();
    // Removing a style the day never had returns before changed is called, as does setting the
    // name it already has.
    if (name.isEmpty()) {
        if (m_styles.remove(key) == 0)
            return;
    } else {
        auto it = m_styles.find(key);
        if (it != m_styles.end() && *it == name)
            return;
        m_styles.insert(key, name);
    }
    if (m_changed)
        m_changed(day);
}

void DayStyleMap::setStyles(const QHash<qint64, QString>& styles, const QList<qint64>& cleared)
{
    // An empty map is replaced by styles wholesale; cleared is ignored then, as there is nothing
    // to remove.
    if (m_styles.isEmpty()) {
        m_styles = styles;
    } else {
        // Removals come before insertions, so a day in both cleared and styles ends with its style
        // from styles.
        for (const qint64 day : cleared)
            m_styles.remove(day);
        for (auto it = styles.constBegin(); it != styles.constEnd(); ++it)
            m_styles.insert(it.key(), it.value());
    }
    if (m_changed)
        m_changed(QDate());
}

void DayStyleMap::clear()
{
    m_styles.clear();
    if (m_changed)
        m_changed(QDate());
}

} // namespace qm::widgets
