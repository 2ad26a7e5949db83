// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/DayFieldStep.h"

#include "common/DateText.h"
#include "history/StoredValue.h"
#include "history/TableRows.h"

#include <QCoreApplication>
#include <ranges>

using namespace Qt::StringLiterals;

namespace qm::history
{

DayFieldStep::DayFieldStep(Field field, QList<DayValue> days)
    : m_field(field), m_days(std::move(days))
{
}

bool DayFieldStep::changesNothing() const
{
    // A day whose row the write added counts its before as Null, so writing an empty value there
    // changes nothing.
    return std::ranges::all_of(m_days, [](const DayValue& change) {
        return sameStoredValue(change.before.value_or(QVariant()), change.after);
    });
}

QString DayFieldStep::fieldOfDay(QDate day) const
{
    const QString what = m_field == Field::Notes
                             ? QCoreApplication::translate("History", "The note of %1")
                             : QCoreApplication::translate("History", "The category of %1");
    return what.arg(datetext::longDate(day));
}

StepEffect DayFieldStep::apply(store::Connection& connection, Direction direction)
{
    TableRows master(connection, u"Master"_s);
    StepEffect effect;
    // Undo goes back through the days in the opposite order, so that a day the write touched
    // twice ends as it began.
    if (direction == Direction::Undo) {
        for (const DayValue& change : m_days | std::views::reverse)
            applyDay(master, change, direction, effect);
    } else {
        for (const DayValue& change : m_days)
            applyDay(master, change, direction, effect);
    }
    return effect;
}

void DayFieldStep::applyDay(TableRows& master, const DayValue& change, Direction direction,
                            StepEffect& effect)
{
    const int dateField = master.fieldIndex(u"Date");
    const int field = master.fieldIndex(m_field == Field::Notes ? u"Notes" : u"StyleSet");
    const bool undo = direction == Direction::Undo;
    // When the write added the day's row, undo may take that row away again, and redo adds it back
    // even for an empty value.
    const bool writeAddedRow = !change.before.has_value();
    const QVariant before = change.before.value_or(QVariant());
    const QVariant& from = undo ? change.after : before;
    const QVariant& to = undo ? before : change.after;
    const QString date = datetext::dayText(change.day);

    // A day with no row reads as Null, so it passes the check when the expected value is Null.
    const std::optional<TableRows::Row> row = master.firstWhere(dateField, date);
    if (!sameStoredValue(row ? row->values[field] : QVariant(), from))
        refuse(fieldOfDay(change.day), direction);

    if (row) {
        // Every field other than the date and the written field must be empty for the row to count
        // as holding nothing else.
        bool holdsNothingElse = true;
        for (int i = 0; i < row->values.size(); ++i) {
            if (i != dateField && i != field && !isEmptyValue(row->values[i]))
                holdsNothingElse = false;
        }
        // Undoing a write that added the row removes the row only while nothing else is in it;
        // otherwise just the field gets its old value back.
        if (undo && writeAddedRow && holdsNothingElse)
            master.remove(row->rowid);
        else
            master.update(row->rowid, {{field, to}});
    } else if (!isEmptyValue(to) || (!undo && writeAddedRow)) {
        // Reached when the day has no row. A non-empty value needs one, and redoing a write that
        // added the row adds it again even for an empty value; an undo back to empty adds no row.
        master.insert({{dateField, date}, {field, to}});
    }

    if (m_field == Field::Notes)
        effect.notes.append({change.day, valueText(to)});
    else
        effect.categories.append({change.day, valueText(to)});
}

} // namespace qm::history
