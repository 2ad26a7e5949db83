// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <array>

class QLabel;

namespace qm::widgets
{
class DayMarkMap;
class DayStyleMap;
} // namespace qm::widgets

namespace qm::calendar
{

class frmCalendar;

// How many days carry each category and how many hold a note, told in the window's status line
// (lblCounts): for the shown year on the Year tab, for the shown month on the Month and Day tabs,
// and for the selected days when several are selected in the month view.
//
// The counts come from what the views already hold (each day's style and mark), never from the
// file, so they cost a look-up per day of the period and follow every write the window tells
// (a note, a "Mark As" click, an appointment, another program's change) and every move of the
// views at once.
class DayCounts : public QObject
{
    Q_OBJECT
public:
    struct Tally {
        // Event, Meeting, Vacation, Other, in the order of the "Mark As" options.
        std::array<int, 4> categories{};
        int notes = 0;
        bool operator==(const Tally&) const = default;
    };

    explicit DayCounts(frmCalendar& window);

    // The days from first to last, both included.
    static Tally tally(const widgets::DayStyleMap& styles, const widgets::DayMarkMap& marks,
                       QDate first, QDate last);
    static Tally tally(const widgets::DayStyleMap& styles, const widgets::DayMarkMap& marks,
                       const QList<QDate>& days);
    // "Event 5 · Meeting 22 · Vacation 14 · Other 3 · Notes 120".
    static QString text(const Tally& tally);

    // Counts again what the shown tab shows and puts it into the status line.
    void refresh();
    QLabel* label() const { return m_label; }

private:
    frmCalendar& w;
    QLabel* m_label;
};

} // namespace qm::calendar
