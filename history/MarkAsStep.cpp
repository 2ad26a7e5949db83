// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/MarkAsStep.h"

#include "common/Category.h"
#include "common/DateText.h"

#include <QCoreApplication>
#include <QSet>

using namespace Qt::StringLiterals;

namespace qm::history
{

// Only the category's caption is kept, for the menu name. The rows themselves are written through
// the StyleSet field by DayFieldStep, with the values that dayValues() builds.
MarkAsStep::MarkAsStep(const Category& category, const QList<Mark>& marks)
    : DayFieldStep(Field::StyleSet, dayValues(category, marks)), m_categoryName(category.caption())
{
}

QList<DayFieldStep::DayValue> MarkAsStep::dayValues(const Category& category,
                                                    const QList<Mark>& marks)
{
    // Each mark keeps its own before: Null, a value, or nothing for a day without a row. Every day
    // gets the same after, the category's stored text.
    QList<DayValue> days;
    for (const Mark& mark : marks)
        days.append({mark.day, mark.before, QVariant(category.storedText())});
    return days;
}

QString MarkAsStep::name() const
{
    // Each day is counted once, so two marks on one day still read as that day's long date and not
    // as "2 days".
    QSet<QDate> distinct;
    for (const DayValue& change : days())
        distinct.insert(change.day);
    const QString where =
        distinct.size() == 1
            ? datetext::longDate(*distinct.begin())
            : QCoreApplication::translate("History", "%n days", nullptr, int(distinct.size()));
    return QCoreApplication::translate("History", "Mark As %1 on %2").arg(m_categoryName, where);
}

} // namespace qm::history
