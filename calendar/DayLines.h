// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTime>

namespace qm::calendar
{

class frmCalendar;

// What the month view writes into its days' cells where they have room: the first line of each
// day's note, then its appointments by begin time ("09:00 Standup").
//
// Only the six weeks the month view shows are read, when it comes to show them: one bounded
// look-up through the index of the days in each table, reading no more than the beginning of a
// note or a description, however long. The lines follow what this window writes (a note stored,
// an appointment added, changed or deleted, an undo or redo) and what an import or another
// program writes (at the activation that paints the categories again).
class DayLines
{
public:
    // The most appointments a day's cell lists; a larger cell holds no more lines than that.
    static constexpr int kMostAppointments = 6;

    explicit DayLines(frmCalendar& window);

    // Reads the lines of the weeks the month view shows, unless they were read already.
    void showShownWeeks();
    // Reads the shown weeks again (the file changed).
    void reload();
    // Something of a day was stored: the shown weeks are read again when they hold it.
    void dayChanged(const QString& dayText);
    // A day's note was stored with this text: its line changes, the rest of the weeks as read.
    void noteStored(const QString& dayText, const QString& note);

    // How many times the lines were read from the file since the window opened.
    int reads() const { return m_reads; }

    // A note's first line with text in it, without its blanks around; empty for none.
    static QString noteLine(const QString& note);
    // "09:00 Standup": the begin time (hours and minutes) and the description's first line; the
    // one without the other where only one is there.
    static QString appointmentLine(const std::optional<QTime>& begin, const QString& text);

private:
    void read(QDate first, QDate last);

    frmCalendar& w;
    QDate m_first; // the first day of the weeks read; invalid when none are
    // The shown days' appointment lines, as read, by Julian day.
    QHash<qint64, QStringList> m_appointmentLines;
    int m_reads = 0;
};

} // namespace qm::calendar
