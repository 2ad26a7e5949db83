// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/support/TempDir.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <ostream>

namespace qm::test
{

// A field's value as a test compares it: its text, or "<null>" for no value.
QString valueText(const QVariant& value);

struct AppointmentRow {
    QString day, begin, end, desc, key, picture;
    bool operator==(const AppointmentRow&) const = default;
};
struct DayRow {
    QString day, notes, styleSet;
    bool operator==(const DayRow&) const = default;
};
void PrintTo(const AppointmentRow& row, std::ostream* os);
void PrintTo(const DayRow& row, std::ostream* os);

// Every row of a diary file in the order it was added, with the values the store reads back.
QList<AppointmentRow> appointmentRows(const QString& path);
QList<DayRow> dayRows(const QString& path);

// A diary file made as the Create command makes it, filled and read through the store as the
// calendar window and the day view do.
class Diary
{
public:
    explicit Diary(const QString& path);

    const QString& path() const { return m_path; }

    void addAppointment(const QString& day, const QString& begin, const QString& end,
                        const QString& desc, const QString& key);
    // A Master row; an invalid QVariant leaves the field without a value.
    void addDay(const QString& day, const QVariant& notes, const QVariant& styleSet);

    QList<AppointmentRow> appointments() const { return appointmentRows(m_path); }
    QList<DayRow> days() const { return dayRows(m_path); }

private:
    QString m_path;
};

} // namespace qm::test
