// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/support/InkContrast.h"

#include <QList>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qm::test
{

// One row of table Master as the file holds it: a QString, a number, a byte array or Null
// (an invalid QVariant) in each field.
struct MasterRow {
    QVariant date;
    QVariant notes;
    QVariant styleSet;

    bool operator==(const MasterRow& other) const = default;
};

// A new calendar database file with both tables, made the way the Create command makes one.
void createCalendarFile(const QString& path);
// A file with the given tables only, each "Name: Field Field ...", every field a text field.
void createFileWithTables(const QString& path, const QStringList& tables);

// Writes rows straight into the file, in one transaction, with the values exactly as given (also
// values the program itself never writes).
void addMasterRows(const QString& path, const QList<MasterRow>& rows);
// Adds rows to Appoint, each "date begin end description key", the description one word and
// the key a date and a time ("1996-03-05 10:00 11:00 Dentist 1996-03-01 08:00:00").
void addAppointments(const QString& path, const QStringList& rows);
// The rows of Appoint of a day, each "begin end description", in the order they were added.
QStringList appointmentsOf(const QString& path, const QString& dateText);

// Every row of Master in the file, in the order they were added.
QList<MasterRow> masterRows(const QString& path);
// The rows of one day, compared by the stored date text.
QList<MasterRow> masterRowsOf(const QString& path, const QString& dateText);

} // namespace qm::test

#include <ostream>

namespace qm::test
{

inline void PrintTo(const MasterRow& row, std::ostream* out)
{
    auto text = [](const QVariant& v) {
        return v.isValid() ? "\"" + v.toString().left(60).toStdString() + "\""
                           : std::string("Null");
    };
    *out << "{" << text(row.date) << ", " << text(row.notes) << ", " << text(row.styleSet) << "}";
}

} // namespace qm::test

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
