// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/AppointmentRecord.h"
#include "history/Step.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace qm::history
{

// An appointment added ("New Appointment"), changed in its times or text, also when moved
// ("Appointment Change"), or deleted ("Appointment Deletion"). The appointment is found by its
// key and its row number: rows may share a key (files of other tools hold such rows), and a step
// only ever writes its own row, never one that shares the key with it.
//
// Undoing an addition deletes the row; undoing a deletion brings the row back with its key, every
// field as it was and, when no other row has taken it, its old row number, so that it takes its
// old place among the day's appointments. Rows that shared the key when the step was stored stay
// as they are; a row that took the key since makes the step refused. A change is undone field by
// field: only the fields the change wrote are compared and written back, so what another program
// changed in the other fields stays.
class AppointmentStep : public Step
{
public:
    // Each takes the row as the file held it, read with AppointmentRecord::read: just after the
    // addition, just before and just after the change, just before the deletion.
    static std::unique_ptr<AppointmentStep> added(AppointmentRecord added);
    static std::unique_ptr<AppointmentStep> changed(AppointmentRecord before,
                                                    AppointmentRecord after);
    static std::unique_ptr<AppointmentStep> deleted(AppointmentRecord deleted);

    QString name() const override;
    bool changesNothing() const override;

protected:
    StepEffect apply(store::Connection& connection, Direction direction) override;

private:
    enum class Kind { Added, Changed, Deleted };

    AppointmentStep(Kind kind, std::optional<AppointmentRecord> before,
                    std::optional<AppointmentRecord> after);
    // The fields compared before a write: for a change those it wrote, else the whole row.
    QStringList comparedFields(const AppointmentRecord& from) const;
    // "The appointment "Dentist" at 09:30 on Thursday, December 10, 2026".
    static QString describe(const AppointmentRecord& record);

    Kind m_kind;
    std::optional<AppointmentRecord> m_before;
    std::optional<AppointmentRecord> m_after;
    QStringList m_changedFields;
    // The number of the appointment's row: where it is, or where it comes back.
    qint64 m_rowid = 0;
    // The other rows that carried the key when the step was stored.
    QList<qint64> m_rowsSharingKey;
};

} // namespace qm::history
