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

private:
    QHash<qint64, QString> m_styles;
    std::function<void(QDate)> m_changed;
};

} // namespace qm::widgets
