// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QObject>
#include <QString>

namespace qm::calendar
{

class frmCalendar;

// The occurrences of the diary's repeating events reach two years past today (the opening adds
// those that came within that time). A month or year shown beyond that gets the occurrences up
// to its end, each added once, and the views show them. A diary without repeating events is
// only looked at, never written; nor is one the window opened without holding its lock. What is
// added is not an edit of the user's: it is no step of the Edit menu.
class SeriesReach : public QObject
{
public:
    // mayWrite: the window holds the file's lock.
    SeriesReach(frmCalendar& window, QString path, bool mayWrite);

    // A view shows day: its month, or with wholeYear its year.
    void shown(QDate day, bool wholeYear);

private:
    frmCalendar& w;
    QString m_path;
    bool m_mayWrite;
    // The last day the occurrences were taken up to by this window.
    QDate m_reached;
};

} // namespace qm::calendar
