// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QHash>
#include <QStringList>
#include <functional>

namespace qm::widgets
{

// The lines of text that tell what each day holds (the first line of its note, its first
// appointments), by day number, as the month view writes them into its cells where there is
// room. The view knows nothing of where they come from: its owner gives them.
class DayLineMap
{
public:
    // changed is told the day whose lines changed, or an invalid date when many did.
    explicit DayLineMap(std::function<void(QDate)> changed = {});

    QStringList linesOf(QDate day) const;
    void setLines(QDate day, const QStringList& lines);
    // The lines of every day from first to last at once: those given (by day number), the other
    // days of the range none.
    void setRange(QDate first, QDate last, const QHash<qint64, QStringList>& lines);
    int size() const { return int(m_lines.size()); }

private:
    QHash<qint64, QStringList> m_lines;
    std::function<void(QDate)> m_changed;
};

} // namespace qm::widgets
