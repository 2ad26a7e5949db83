// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/NoteStep.h"

#include "common/DateText.h"

using namespace Qt::StringLiterals;

namespace qm::history
{

// One day with one value, so days() holds exactly one entry, and day() reads it back as its front.
NoteStep::NoteStep(QDate day, std::optional<QVariant> before, const QString& after)
    : DayFieldStep(Field::Notes, {DayValue{day, std::move(before), QVariant(after)}})
{
}

QString NoteStep::name() const
{
    return u"Note on "_s + datetext::longDate(day());
}

} // namespace qm::history
