// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/Category.h"
#include "printing/PageRequest.h"
#include "printing/PrintedAppointment.h"
#include "printing/PrintedDay.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <array>

namespace qm::printing
{

// How many days carry each category, by its index in kCategories (0: none, not counted).
using CategoryCounts = std::array<int, kCategories.size()>;

// Everything a request's pages show, read from the file before the first page is painted, so
// that painting (again and again in a preview) never goes back to the file.
struct DiaryExcerpt {
    PageRequest request;
    // The database file's name, for the foot of each page.
    QString fileName;
    // The days of the request that have a category, a note or an appointment.
    QHash<QDate, PrintedDay> days;
    // The day's appointments in the order they are printed (a day request only).
    QList<PrintedAppointment> appointments;

    PrintedDay dayAt(QDate day) const { return days.value(day); }
    CategoryCounts categoryCounts() const;
    int daysWithNotes() const;
};

} // namespace qm::printing
