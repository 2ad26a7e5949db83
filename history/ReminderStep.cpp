// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/ReminderStep.h"

#include "common/DateText.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace qm::history
{

ReminderStep::ReminderStep(StepEffect::Appointment appointment, qint64 item,
                           std::optional<QList<QVariant>> before, QList<QVariant> after)
    : m_appointment(std::move(appointment)), m_item(item), m_before(std::move(before)),
      m_after(std::move(after))
{
}

QString ReminderStep::name() const
{
    return QCoreApplication::translate("History", "Reminder");
}

// Only a row that already existed can be left as it was; a choice that made the item always counts
// as a step.
bool ReminderStep::changesNothing() const
{
    return m_before && *m_before == m_after;
}

StepEffect ReminderStep::apply(store::Connection& connection, Direction direction)
{
    TableRows items(connection, u"CalendarItems"_s);
    // On undo the row must still hold the choice's values and gets its before back. On redo it
    // must hold the before, or be absent, and gets the after again.
    const std::optional<QList<QVariant>> expected =
        direction == Direction::Undo ? std::optional<QList<QVariant>>(m_after) : m_before;
    const std::optional<QList<QVariant>> wanted =
        direction == Direction::Undo ? m_before : std::optional<QList<QVariant>>(m_after);
    const std::optional<TableRows::Row> now = items.row(m_item);
    // The whole step is refused when there is a row where none is expected, no row where one is,
    // or a row with other values. The values are compared as whole lists, field by field.
    if (now.has_value() != expected.has_value() || (now && now->values != *expected))
        refuse(QCoreApplication::translate("History", "The reminder of \"%1\" on %2")
                   .arg(m_appointment.desc, datetext::longDate(m_appointment.day)),
               direction);
    if (wanted) {
        TableRows::Values values;
        // Every field is written by its position, so the list must hold one value per field of
        // CalendarItems, in the order of fields().
        for (int i = 0; i < wanted->size(); ++i)
            values.append({i, wanted->at(i)});
        if (now)
            items.update(m_item, values);
        else
            items.insert(values, m_item);
    } else {
        items.remove(m_item);
    }
    // The appointment is named in the effect so that the window refreshes the view that lists it.
    StepEffect effect;
    effect.appointments.append(m_appointment);
    return effect;
}

} // namespace qm::history
