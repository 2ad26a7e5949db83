// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/Step.h"

#include <QDate>
#include <QList>
#include <QVariant>
#include <optional>

namespace qm::history
{

class TableRows;

// A write of one field of the Master rows of some days: a day's note, or the category a
// "Mark As" click gave the selected days. A day's row is its first row by row number, found by
// its date, as the window finds it.
//
// Undo gives each day's field back the value it had; a row the write added is removed again, but
// only while it holds nothing else (a note or category written meanwhile keeps it). Redo writes
// the value again, adding the row when the day has none, as the write itself did.
class DayFieldStep : public Step
{
public:
    // One day as the write found and left it. before is the field's value just before the write
    // (Null for none), or nothing when the day had no row and the write added it.
    struct DayValue {
        QDate day;
        std::optional<QVariant> before;
        QVariant after;
    };

    const QList<DayValue>& days() const { return m_days; }
    bool changesNothing() const override;

protected:
    enum class Field { Notes, StyleSet };

    DayFieldStep(Field field, QList<DayValue> days);
    StepEffect apply(store::Connection& connection, Direction direction) override;

private:
    void applyDay(TableRows& master, const DayValue& change, Direction direction,
                  StepEffect& effect);
    // "The note of Thursday, December 10, 2026", "The category of ...".
    QString fieldOfDay(QDate day) const;

    Field m_field;
    QList<DayValue> m_days;
};

} // namespace qm::history
