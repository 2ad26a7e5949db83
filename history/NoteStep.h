// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/DayFieldStep.h"

#include <QString>

namespace qm::history
{

// A day's note stored, by Enter or when the day was left: "Note on Thursday, December 10, 2026".
class NoteStep : public DayFieldStep
{
public:
    // before: the Notes field of the day's row just before the write (Null for none), or nothing
    // when the day had no row yet; after: the text stored.
    NoteStep(QDate day, std::optional<QVariant> before, const QString& after);

    QDate day() const { return days().front().day; }
    QString name() const override;
};

} // namespace qm::history
