// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/Step.h"
#include "history/TableRows.h"

#include <optional>

namespace qm::history
{

// A reminder chosen for an appointment ("Reminder"): the calendar item that keeps it, as its row
// was just before the choice (none when the choice made the item) and just after. Undo puts the
// row back as it was, or takes out the item the choice made; redo writes the choice's row again.
// Either is refused when the row no longer holds what the step left there.
class ReminderStep : public Step
{
public:
    ReminderStep(StepEffect::Appointment appointment, qint64 item,
                 std::optional<QList<QVariant>> before, QList<QVariant> after);

    QString name() const override;
    bool changesNothing() const override;

protected:
    StepEffect apply(store::Connection& connection, Direction direction) override;

private:
    StepEffect::Appointment m_appointment;
    qint64 m_item;
    std::optional<QList<QVariant>> m_before;
    QList<QVariant> m_after;
};

} // namespace qm::history
