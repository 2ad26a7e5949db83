// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/DayCategories.h"

#include "calendar/DayLines.h"
#include "calendar/DayMarks.h"
#include "calendar/EditHistory.h"
#include "calendar/ErrorReport.h"
#include "calendar/frmCalendar.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/Category.h"
#include "common/DateText.h"
#include "store/Recordset.h"
#include "store/Statement.h"
#include "store/StoreError.h"

#include <QByteArrayView>
#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

namespace
{

constexpr int kCtrlAlone = 2;

// The day of a stored date text: the program's own "yyyy-MM-dd" read straight from its bytes, any
// other form through the general reader.
std::optional<QDate> dayOf(QByteArrayView text)
{
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        int parts[3] = {0, 0, 0};
        const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
        bool digits = true;
        for (int p = 0; p < 3 && digits; ++p) {
            for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
                const char c = text[i];
                if (c < '0' || c > '9') {
                    digits = false;
                    break;
                }
                parts[p] = parts[p] * 10 + (c - '0');
            }
        }
        if (digits) {
            const QDate day(parts[0], parts[1], parts[2]);
            return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
        }
    }
    return datetext::parseDay(QString::fromUtf8(text));
}

// A stored category as the views take it: the four names share one text each.
QString styleOf(QByteArrayView text)
{
    static const std::array<QString, 4> names{kCategories[1].nameText(), kCategories[2].nameText(),
                                              kCategories[3].nameText(), kCategories[4].nameText()};
    for (const QString& name : names) {
        if (text.size() == name.size() && QLatin1StringView(text) == name)
            return name;
    }
    return QString::fromUtf8(text);
}

QString categoryName(int k)
{
    if (k < 1 || k >= int(kCategories.size()))
        return QString();
    return kCategories[std::size_t(k)].nameText();
}

} // namespace

DayCategories::DayCategories(frmCalendar& window) : w(window) {}

void DayCategories::Activate()
{
    // The pass collects each day's style as its last row leaves it, then hands all of them to
    // both views at once: one update, and the two views share one copy. What a failed pass had
    // read is still shown. The views' days are a fixed range, so each has its slot.
    struct Latest {
        bool found = false;
        qint64 row = 0;
        QString style;
    };
    const qint64 first = datetext::firstDay().toJulianDay();
    const qint64 last = datetext::lastDay().toJulianDay();
    std::vector<Latest> days;
    qsizetype seen = 0;
    bool passed = false;
    // A pass after the first paint means another program changed the file.
    const bool elsewhere = m_painted;
    try {
        const qint64 version = w.Data1.dataVersion();
        if (m_painted && version == m_paintedVersion) {
            w.MarkEnabled = frmCalendar::kTrue;
            return;
        }
        ++m_passes;
        // The notes data source is opened on the whole table again, as after the window's load.
        w.Data1.RecordSource = u"Master"_s;
        w.Data1.Refresh();
        days.assign(std::size_t(last - first + 1), Latest());
        w.Data1.scan(u"Master"_s, {u"Date"_s, u"StyleSet"_s}, [&](const store::Statement& row) {
            // Each row paints only its own date; a row without one paints nothing. Of several
            // rows of one day the one added last decides.
            if (row.type(0) != store::Statement::Type::Text)
                return;
            const std::optional<QDate> day = dayOf(row.bytes(0));
            if (!day)
                return;
            const qint64 key = day->toJulianDay();
            if (key < first || key > last)
                return;
            const qint64 number = row.integer(2);
            Latest& known = days[std::size_t(key - first)];
            if (known.found && known.row > number)
                return;
            if (!known.found)
                ++seen;
            known.found = true;
            known.row = number;
            known.style =
                row.type(1) == store::Statement::Type::Text ? styleOf(row.bytes(1)) : QString();
        });
        m_paintFailureShown = false;
        m_painted = true;
        m_paintedVersion = version;
        passed = true;
    } catch (const store::StoreError& error) {
        // The pass stops where it failed. Activate runs again after every message box, so the
        // same failure is told once, not in an endless round of boxes.
        if (!m_paintFailureShown) {
            m_paintFailureShown = true;
            reportStoreError(frmCalendar::tr("The categories of the days could not all be shown."),
                             error);
        }
    }
    QHash<qint64, QString> styles;
    QList<qint64> cleared;
    styles.reserve(seen);
    for (std::size_t i = 0; i < days.size(); ++i) {
        if (!days[i].found)
            continue;
        if (days[i].style.isEmpty())
            cleared.append(first + qint64(i));
        else
            styles.insert(first + qint64(i), days[i].style);
    }
    w.SSMonth1->setDayStyles(styles, cleared);
    w.SSYear1->setDayStyles(styles, cleared);
    // What the days hold may have changed with their categories: the shown years (and the
    // month's lines) are read again, the others when they come into view.
    if (passed) {
        w.marks().reload();
        w.lines().reload();
        if (elsewhere)
            Q_EMIT w.changedElsewhere();
    }
    w.MarkEnabled = frmCalendar::kTrue;
}

void DayCategories::DayMouseDown(int /*button*/, int shift, int /*x*/, int /*y*/)
{
    w.SSMonth1->setMultiSelect(shift == kCtrlAlone ? 1 : 0);
}

QString DayCategories::markCriterion(const QString& dateText)
{
    const std::optional<QDate> day = datetext::parseDay(dateText);
    if (!day)
        return QString();
    // A four-digit year names every day of the views' range exactly (1995 is not 2095).
    return u"Date = #"_s + day->toString(u"MM/dd/yyyy") + u'#';
}

QStringList DayCategories::daysToMark(bool fromYearView) const
{
    QStringList days;
    if (fromYearView) {
        for (const QDate day : w.SSYear1->selectedDays())
            days << datetext::dayText(day);
        return days;
    }
    widgets::SelectedDayList& selected = w.SSMonth1->SelectedDays();
    const int count = selected.Count();
    for (int i = 0; i < count; ++i)
        days << selected.item(i).Date();
    return days;
}

void DayCategories::markDay(const QString& dateText, int k, int selectedIndex,
                            QList<history::MarkAsStep::Mark>& marks)
{
    const QString name = categoryName(k);
    auto paint = [&](const QString& style) {
        if (selectedIndex >= 0)
            w.SSMonth1->SelectedDays().item(selectedIndex).setStyleset(style);
        else
            w.SSMonth1->Day(dateText).setStyleset(style);
        w.SSYear1->Day(dateText).setStyleset(style);
    };
    if (k > 0)
        paint(name);

    const QString criterion = markCriterion(dateText);
    if (criterion.isEmpty())
        return;
    store::Recordset& rows = w.Data1.recordset();
    if (rows.editMode())
        rows.CancelUpdate();
    rows.FindFirst(criterion);
    const std::optional<QDate> day = datetext::parseDay(dateText);
    if (rows.NoMatch()) {
        marks.append({*day, std::nullopt});
        rows.AddNew();
        rows.setField(u"Date"_s, dateText);
    } else {
        marks.append({*day, rows.field(u"StyleSet"_s)});
        rows.Edit();
        if (k == 0)
            paint(QString());
    }
    rows.setField(u"StyleSet"_s, name);
    rows.Update();
}

void DayCategories::reselect(bool fromYearView)
{
    w.Data1.Refresh();
    if (fromYearView) {
        const QString current = w.SSYear1->CurrentDate();
        w.SSYear1->setCurrentDate(current);
        return;
    }
    const QString current = w.SSMonth1->CurrentDate();
    w.SSMonth1->SelectedDays().RemoveAll();
    w.SSMonth1->setCurrentDate(current);
}

void DayCategories::Option3D1_Click(int k)
{
    if (!frmCalendar::isTrue(w.MarkEnabled)) {
        // A setting from the day selection, not a choice of the user.
        w.MarkEnabled = frmCalendar::kTrue;
        return;
    }

    const bool fromYearView = w.isYearTab();
    const QStringList days = daysToMark(fromYearView);
    // What the views showed before, to be shown again when nothing could be stored.
    QList<QPair<QString, QString>> shownBefore;
    for (const QString& day : days)
        shownBefore.append({day, w.SSYear1->Day(day).Styleset()});
    // Each day as the click found it, for the undo.
    QList<history::MarkAsStep::Mark> marks;
    try {
        // One click is one transaction: every selected day is stored, or none is.
        w.masterRows();
        w.Data1.BeginTrans();
        for (int i = 0; i < days.size(); ++i)
            markDay(days[i], k, fromYearView ? -1 : i, marks);
        w.Data1.CommitTrans();
    } catch (const store::StoreError& error) {
        w.Data1.Rollback();
        for (const auto& [day, style] : shownBefore) {
            w.SSMonth1->Day(day).setStyleset(style);
            w.SSYear1->Day(day).setStyleset(style);
        }
        reportStoreError(frmCalendar::tr("The category was not stored for any selected day."),
                         error);
        try {
            reselect(fromYearView);
        } catch (const store::StoreError&) {
        }
        return;
    }

    w.editHistory().markedAs(k, marks);
    Q_EMIT w.categoriesStored(days);

    try {
        reselect(fromYearView);
    } catch (const store::StoreError&) {
        // The rows are stored; only the fresh reading of the table failed. The next Activate
        // reads it again.
        return;
    }
    w.MarkEnabled = frmCalendar::kTrue;
}

} // namespace qm::calendar
