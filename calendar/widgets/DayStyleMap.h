// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>

namespace qm::widgets
{

// The style name of every styled day of a view, by day number, kept also for days the view
// does not show, so a month shows its colours when it comes into view.
class DayStyleMap
{
public:
    explicit DayStyleMap(std::function<void(QDate)> changed = {});

    // "" for a day without a style set.
    QString styleOf(QDate day) const;
    // "" removes the day's style set.
    void setStyle(QDate day, const QString& name);
    int size() const { return int(m_styles.size()); }
    void clear();

    // Many days at once, as setStyle one by one would leave them: styles holds the named style
    // of each day by day number, cleared the days that end with none. A map that is still empty
    // takes styles as it is, without copying it.
    void setStyles(const QHash<qint64, QString>& styles, const QList<qint64>& cleared);

private:
    QHash<qint64, QString> m_styles;
    std::function<void(QDate)> m_changed;
};

} // namespace qm::widgets
