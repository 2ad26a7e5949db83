// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QSet>
#include <QString>

namespace qm::calendar
{

class frmCalendar;

// What each day holds besides its category, shown in the month and year views: whether it has a
// note, and how many appointments.
//
// The marks are read a year at a time, for the years the two views show, when a view first
// shows that year: two bounded look-ups through the indexes of the days (a note's size is told
// from its row's header, so a long note costs no more than a short one), however big the file.
// They follow what this window writes at once (a note stored, an appointment added or deleted)
// and what other programs write at the next activation that finds the file changed, when every
// year is read again as it comes into view.
class DayMarks
{
public:
    explicit DayMarks(frmCalendar& window);

    // Reads the marks of the years shown now that were not read yet.
    void showShownYears();
    // Forgets every year read and reads the shown ones again (the file changed elsewhere).
    void reload();
    // The note of a day was stored, empty or not.
    void noteStored(const QString& dayText, bool hasText);
    // The appointments of a day changed: they are counted again.
    void appointmentsChanged(const QString& dayText);

    // How many years were read from the file since the window opened.
    int yearsRead() const { return m_yearsRead; }

private:
    void readYear(int year);

    frmCalendar& w;
    QSet<int> m_years;
    int m_yearsRead = 0;
};

} // namespace qm::calendar
