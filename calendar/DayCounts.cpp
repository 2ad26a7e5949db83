// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/DayCounts.h"

#include "calendar/frmCalendar.h"
#include "calendar/widgets/DayMarkMap.h"
#include "calendar/widgets/DayStyleMap.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/Category.h"

#include <QLabel>
#include <QLocale>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

namespace
{

// Adds one day to the tally: a style that names a category raises that category's slot, and a day
// whose mark holds a note raises the note count.
void count(DayCounts::Tally& tally, const widgets::DayStyleMap& styles,
           const widgets::DayMarkMap& marks, QDate day)
{
    // A style naming no category gives null and counts nothing. Category index k goes to slot k -
    // 1, so index 3 lands in slot 2, which text() labels with kCategories[3].
    if (const Category* category = categoryNamed(styles.styleOf(day)))
        ++tally.categories[std::size_t(category->index - 1)];
    if (marks.markOf(day).note)
        ++tally.notes;
}

} // namespace

// The status bar takes ownership of the label once it is added as a permanent widget.
DayCounts::DayCounts(frmCalendar& window) : w(window), m_label(new QLabel)
{
    m_label->setObjectName(u"lblCounts"_s);
    m_label->setContentsMargins(4, 0, 6, 0);
    w.statusLine->addPermanentWidget(m_label);
    // A message (a copy under way, a backup that could not be made) has the whole line
    // while it shows; the counts come back when it goes.
    connect(w.statusLine, &QStatusBar::messageChanged, m_label,
            [this](const QString& message) { m_label->setVisible(message.isEmpty()); });

    // All six signals below lead to the same full recount of the shown period.
    auto follow = [this] {
        refresh();
    };
    // Each runs after the window's own handlers, which bring the views and the marks up to date.
    connect(w.SSMonth1, &widgets::SSMonth::DateSelected, this, follow);
    connect(w.SSYear1, &widgets::SSYear::DateSelected, this, follow);
    // Switching tabs changes the period counted: year, month or selection.
    connect(&w.tabs(), &TabStrip::shownChanged, this, follow);
    connect(&w, &frmCalendar::noteStored, this, follow);
    connect(&w, &frmCalendar::categoriesStored, this, follow);
    connect(&w, &frmCalendar::changedElsewhere, this, follow);
}

DayCounts::Tally DayCounts::tally(const widgets::DayStyleMap& styles,
                                  const widgets::DayMarkMap& marks, QDate first, QDate last)
{
    Tally tally;
    // An invalid bound gives the all-zero tally rather than an endless loop.
    if (!first.isValid() || !last.isValid())
        return tally;
    // Both ends are counted; when first is after last, no day is counted.
    for (QDate day = first; day <= last; day = day.addDays(1))
        count(tally, styles, marks, day);
    return tally;
}

DayCounts::Tally DayCounts::tally(const widgets::DayStyleMap& styles,
                                  const widgets::DayMarkMap& marks, const QList<QDate>& days)
{
    Tally tally;
    for (const QDate day : days)
        count(tally, styles, marks, day);
    return tally;
}

QString DayCounts::text(const Tally& tally)
{
    QStringList parts;
    // Slot k is labelled by kCategories[k + 1], since kCategories[0] is the option "None", which
    // has no count.
    for (std::size_t k = 0; k < tally.categories.size(); ++k)
        parts << tr("%1 %2").arg(kCategories[k + 1].nameText()).arg(tally.categories[k]);
    parts << tr("Notes %1").arg(tally.notes);
    return parts.join(u" \u00B7 "_s);
}

void DayCounts::refresh()
{
    QString shown;
    // The Year tab counts every day of the year view's current year, 1 January to 31 December.
    if (w.isYearTab()) {
        const int year = w.SSYear1->currentDay().year();
        shown = tr("%1: %2").arg(QString::number(year),
                                 text(tally(w.SSYear1->dayStyles(), w.SSYear1->dayMarks(),
                                            QDate(year, 1, 1), QDate(year, 12, 31))));
    } else if (const QList<QDate>& selected = w.SSMonth1->SelectedDays().days();
               w.isMonthTab() && selected.size() > 1) {
        // Only two or more selected days are counted alone; a single selected day falls through to
        // its month.
        shown = tr("%1 days selected: %2")
                    .arg(selected.size())
                    .arg(text(tally(w.SSMonth1->dayStyles(), w.SSMonth1->dayMarks(), selected)));
    } else {
        // The Day tab tells the month of its day: the day's own appointments are in view.
        const QDate day = w.SSMonth1->currentDay();
        // The month runs from its first day for daysInMonth days: in February 2024, 1 February
        // plus 28 days gives 29 February.
        const QDate first(day.year(), day.month(), 1);
        shown = tr("%1: %2").arg(QLocale().toString(day, u"MMMM yyyy"_s),
                                 text(tally(w.SSMonth1->dayStyles(), w.SSMonth1->dayMarks(), first,
                                            first.addDays(day.daysInMonth() - 1))));
    }
    // Every signal above refreshes, often with unchanged counts, so the label is set only when its
    // text differs.
    if (m_label->text() != shown)
        m_label->setText(shown);
}

} // namespace qm::calendar
