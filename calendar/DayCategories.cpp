#include "calendar/DayCategories.h"

#include "calendar/ErrorReport.h"
#include "calendar/frmCalendar.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/Category.h"
#include "common/DateText.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <QDateTime>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

namespace
{

constexpr int kCtrlAlone = 2;

// What tells a change of the database file: the size and time of change of the file and of a
// write-ahead log beside it.
QString fileStamp(const QString& path)
{
    QString stamp;
    for (const QString& file : {path, path + u"-wal"_s}) {
        const QFileInfo info(file);
        stamp += QString::number(info.exists() ? info.size() : -1) + u':' +
                 QString::number(info.lastModified().toMSecsSinceEpoch()) + u';';
    }
    return stamp;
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
    const QString stamp = fileStamp(w.Data1.DatabaseName);
    if (m_painted && stamp == m_paintedStamp) {
        w.MarkEnabled = frmCalendar::kTrue;
        return;
    }
    // The pass collects each day's style as its last row leaves it, then hands all of them to
    // both views at once: one update, and the two views share one copy. What a failed pass had
    // read is still shown.
    QHash<qint64, QString> styles;
    QList<qint64> cleared;
    try {
        w.Data1.RecordSource = u"Master"_s;
        w.Data1.Refresh();
        store::Recordset& rows = w.Data1.recordset();
        const QDate first = datetext::firstDay();
        const QDate last = datetext::lastDay();
        // A fresh recordset stands on its first row, or at the end when the table is empty.
        if (!rows.isEOF()) {
            rows.MoveFirst();
            const QString styleSetField = u"StyleSet"_s;
            const QString dateField = u"Date"_s;
            while (!rows.isEOF()) {
                const QVariant category = rows.field(styleSetField);
                const QVariant date = rows.field(dateField);
                // Each row paints only its own date; a row without one paints nothing.
                const std::optional<QDate> day =
                    date.isNull() ? std::nullopt : datetext::parseDay(date.toString());
                if (day && *day >= first && *day <= last) {
                    const QString name = category.isNull() || !category.canConvert<QString>()
                                             ? QString()
                                             : category.toString();
                    const qint64 key = day->toJulianDay();
                    if (name.isEmpty()) {
                        styles.remove(key);
                        cleared.append(key);
                    } else {
                        styles.insert(key, name);
                    }
                }
                rows.MoveNext();
            }
        }
        m_paintFailureShown = false;
        m_painted = true;
        m_paintedStamp = stamp;
    } catch (const store::StoreError& error) {
        // The pass stops where it failed. Activate runs again after every message box, so the
        // same failure is told once, not in an endless round of boxes.
        if (!m_paintFailureShown) {
            m_paintFailureShown = true;
            reportStoreError(u"The categories of the days could not all be shown."_s, error);
        }
    }
    w.SSMonth1->setDayStyles(styles, cleared);
    w.SSYear1->setDayStyles(styles, cleared);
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
        days << w.SSYear1->CurrentDate();
        return days;
    }
    widgets::SelectedDayList& selected = w.SSMonth1->SelectedDays();
    const int count = selected.Count();
    for (int i = 0; i < count; ++i)
        days << selected.item(i).Date();
    return days;
}

void DayCategories::markDay(const QString& dateText, int k, int selectedIndex)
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
    if (rows.NoMatch()) {
        rows.AddNew();
        rows.setField(u"Date"_s, dateText);
    } else {
        rows.Edit();
        if (k == 0)
            paint(QString());
    }
    rows.setField(u"StyleSet"_s, name);
    rows.Update();
    masterWritten();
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
    try {
        // One click is one transaction: every selected day is stored, or none is.
        w.Data1.BeginTrans();
        for (int i = 0; i < days.size(); ++i)
            markDay(days[i], k, fromYearView ? -1 : i);
        w.Data1.CommitTrans();
    } catch (const store::StoreError& error) {
        w.Data1.Rollback();
        masterWritten();
        for (const auto& [day, style] : shownBefore) {
            w.SSMonth1->Day(day).setStyleset(style);
            w.SSYear1->Day(day).setStyleset(style);
        }
        reportStoreError(u"The category was not stored for any selected day."_s, error);
        try {
            reselect(fromYearView);
        } catch (const store::StoreError&) {
        }
        return;
    }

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
