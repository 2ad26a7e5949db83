// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace qm::store
{

// A comparison of a field with a date: "[date] = #3/5/96#".
struct DateCriterion {
    QString field;   // as written, without brackets
    QString literal; // as written between the "#" signs
    QString value;   // the literal's canonical text, the value that is compared
};

// A record source: a table, with or without a criterion ("select * from appoint where ...").
struct RecordSourceText {
    QString table;
    std::optional<DateCriterion> criterion;

    // Reads a record source; throws StoreError kErrBadCriterion for any other shape and
    // kErrNotADate for a literal that is no date.
    static RecordSourceText parse(QStringView text);
    // Reads a find criterion ("<field> = #<literal>#") the same way.
    static DateCriterion parseCriterion(QStringView text);
};

// The rows of a record source that a recordset keeps to: a field equal to a value.
struct RecordFilter {
    int field = -1;
    QString value;
};

} // namespace qm::store
