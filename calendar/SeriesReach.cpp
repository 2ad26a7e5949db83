// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/SeriesReach.h"

#include "calendar/frmCalendar.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/Platform.h"
#include "exchange/SeriesExtension.h"
#include "exchange/SeriesWindow.h"
#include "store/StoreError.h"

#include <QTimer>
#include <algorithm>

namespace qm::calendar
{

SeriesReach::SeriesReach(frmCalendar& window, QString path, bool mayWrite)
    : w(window), m_path(std::move(path)), m_mayWrite(mayWrite)
{
}

void SeriesReach::shown(QDate day, bool wholeYear)
{
    if (!m_mayWrite || !day.isValid())
        return;
    const QDate end =
        wholeYear ? QDate(day.year(), 12, 31) : QDate(day.year(), day.month(), day.daysInMonth());
    const QDate today = platform().today();
    // Up to there the opening took them (or this window, on an earlier way there).
    const QDate reached = std::max(m_reached, exchange::seriesWindow(today).to);
    if (end <= reached)
        return;
    m_reached = end;
    // Once the view has come to the day and shown what the file held; not after the window let
    // the file go.
    QTimer::singleShot(0, this, [this, end, today] {
        exchange::ImportOptions options;
        options.today = today;
        options.showUntil = end;
        int added = 0;
        try {
            added = exchange::extendSeries(m_path, options);
        } catch (const store::StoreError&) {
            // The file cannot be written now: the days show what it holds.
            return;
        }
        if (added == 0)
            return;
        // Shown as another program's change is: the categories and marks painted again, and
        // the shown day's note, category and appointments read again.
        w.Form_Activate();
        w.goToDay(w.isYearTab() ? w.SSYear1->currentDay() : w.SSMonth1->currentDay());
    });
}

} // namespace qm::calendar
