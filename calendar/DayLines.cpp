// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/DayLines.h"

#include "calendar/frmCalendar.h"
#include "calendar/widgets/SSMonth.h"
#include "common/DateText.h"
#include "store/Statement.h"
#include "store/StoreError.h"

#include <QHash>
#include <QList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

namespace
{

// More than the widest cell shows of a line on any screen.
constexpr int kLineCharacters = 200;

// The day of a stored date field, in the one form the program stores and finds days by.
std::optional<QDate> storedDay(const store::Statement& row)
{
    if (row.type(0) != store::Statement::Type::Text)
        return std::nullopt;
    const QByteArrayView text = row.bytes(0);
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const QDate day = QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

QString textOf(const store::Statement& row, int column)
{
    return row.type(column) == store::Statement::Type::Null ? QString() : row.text(column);
}

QString firstLine(const QString& text)
{
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QString trimmed = line.trimmed().toString();
        if (!trimmed.isEmpty())
            return trimmed.simplified();
    }
    return QString();
}

struct Appointment {
    std::optional<QTime> begin;
    QString text;
};

} // namespace

DayLines::DayLines(frmCalendar& window) : w(window) {}

QString DayLines::noteLine(const QString& note)
{
    return firstLine(note);
}

QString DayLines::appointmentLine(const std::optional<QTime>& begin, const QString& text)
{
    const QString title = firstLine(text);
    if (!begin || !begin->isValid())
        return title;
    const QString time = begin->toString(u"HH:mm");
    return title.isEmpty() ? time : time + u' ' + title;
}

void DayLines::showShownWeeks()
{
    if (w.SSMonth1->firstShown() != m_first)
        read(w.SSMonth1->firstShown(), w.SSMonth1->lastShown());
}

void DayLines::reload()
{
    read(w.SSMonth1->firstShown(), w.SSMonth1->lastShown());
}

void DayLines::dayChanged(const QString& dayText)
{
    // Weeks that could not be read are read again at the next change too.
    const std::optional<QDate> day = datetext::parseDay(dayText);
    if (!m_first.isValid() ||
        (day && *day >= m_first &&
         *day <= m_first.addDays(widgets::MonthGrid::kWeeks * widgets::MonthGrid::kDays - 1)))
        reload();
}

void DayLines::noteStored(const QString& dayText, const QString& note)
{
    const std::optional<QDate> day = datetext::parseDay(dayText);
    if (!m_first.isValid() || !day) {
        dayChanged(dayText);
        return;
    }
    if (*day < m_first ||
        *day > m_first.addDays(widgets::MonthGrid::kWeeks * widgets::MonthGrid::kDays - 1))
        return;
    // The note's line comes first, then the day's appointments as read: nothing else of the day
    // changed, so nothing is read again.
    const QString line = noteLine(note);
    QStringList lines = line.isEmpty() ? QStringList() : QStringList{line};
    lines += m_appointmentLines.value(day->toJulianDay());
    w.SSMonth1->dayLines().setLines(*day, lines);
}

void DayLines::read(QDate first, QDate last)
{
    const QString from = datetext::dayText(first);
    const QString to = datetext::dayText(last);
    QHash<qint64, QString> notes;
    QHash<qint64, QList<Appointment>> appointments;
    try {
        // Of several rows of one day the first decides, as it is the one whose note is shown.
        w.Data1.beginningsByKey(u"Master"_s, u"Date"_s, from, to, {u"Notes"_s}, kLineCharacters,
                                [&](const store::Statement& row) {
                                    const std::optional<QDate> day = storedDay(row);
                                    if (day && !notes.contains(day->toJulianDay()))
                                        notes.insert(day->toJulianDay(), textOf(row, 1));
                                });
        w.Data2.beginningsByKey(
            u"Appoint"_s, u"Date"_s, from, to, {u"BeginTime"_s, u"Desc"_s}, kLineCharacters,
            [&](const store::Statement& row) {
                if (const std::optional<QDate> day = storedDay(row)) {
                    const QString begin = textOf(row, 1);
                    appointments[day->toJulianDay()].append(
                        {begin.isEmpty() ? std::nullopt : datetext::parseTime(begin),
                         textOf(row, 2)});
                }
            });
    } catch (const store::StoreError&) {
        // The lines are a help, not the diary: a file that cannot be read now shows the weeks
        // without new lines, and they are read again when next shown. What failed is told where
        // it matters, by the step the user takes.
        m_first = QDate();
        return;
    }
    QHash<qint64, QStringList> lines;
    QHash<qint64, QStringList> appointmentLines;
    for (auto it = notes.cbegin(); it != notes.cend(); ++it) {
        const QString line = noteLine(*it);
        if (!line.isEmpty())
            lines[it.key()].append(line);
    }
    for (auto it = appointments.begin(); it != appointments.end(); ++it) {
        // In the order of the day; those without a begin time last, rows of one time as stored.
        std::stable_sort(it->begin(), it->end(), [](const Appointment& a, const Appointment& b) {
            const bool aTimed = a.begin && a.begin->isValid();
            const bool bTimed = b.begin && b.begin->isValid();
            if (aTimed != bTimed)
                return aTimed;
            return aTimed && *a.begin < *b.begin;
        });
        QStringList& day = lines[it.key()];
        QStringList& appointmentDay = appointmentLines[it.key()];
        for (const Appointment& appointment : it->first(qMin(it->size(), kMostAppointments))) {
            const QString line = appointmentLine(appointment.begin, appointment.text);
            if (!line.isEmpty()) {
                day.append(line);
                appointmentDay.append(line);
            }
        }
        if (day.isEmpty())
            lines.remove(it.key());
        if (appointmentDay.isEmpty())
            appointmentLines.remove(it.key());
    }
    m_first = first;
    m_appointmentLines = std::move(appointmentLines);
    ++m_reads;
    w.SSMonth1->dayLines().setRange(first, last, lines);
}

} // namespace qm::calendar
