// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/DayMarks.h"

#include "calendar/frmCalendar.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/DateText.h"
#include "store/Statement.h"
#include "store/StoreError.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

namespace
{

// The day of a stored date field, in the one form the program stores and finds days by
// ("yyyy-MM-dd"); a row in any other form is found by no day's look-up and so marks none.
std::optional<QDate> storedDay(QByteArrayView text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const QDate day = QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

void setMark(frmCalendar& w, QDate day, widgets::DayMark mark)
{
    w.SSMonth1->dayMarks().setMark(day, mark);
    w.SSYear1->dayMarks().setMark(day, mark);
}

} // namespace

DayMarks::DayMarks(frmCalendar& window) : w(window) {}

void DayMarks::showShownYears()
{
    const int monthFirst = w.SSMonth1->firstShown().year();
    const int monthLast = w.SSMonth1->lastShown().year();
    for (int year : {monthFirst, monthLast, w.SSYear1->currentDay().year()}) {
        if (!m_years.contains(year))
            readYear(year);
    }
}

void DayMarks::reload()
{
    m_years.clear();
    showShownYears();
}

void DayMarks::readYear(int year)
{
    const QDate first(year, 1, 1);
    const QDate last(year, 12, 31);
    const QString from = datetext::dayText(first);
    const QString to = datetext::dayText(last);
    QHash<qint64, widgets::DayMark> marks;
    try {
        // Of several rows of one day the first decides, as it is the one whose note is shown.
        QHash<qint64, qint64> noteRow;
        w.Data1.sizeByKey(u"Master"_s, u"Date"_s, u"Notes"_s, from, to,
                          [&](const store::Statement& row, qint64 size) {
                              const std::optional<QDate> day = storedDay(row.bytes(0));
                              if (!day)
                                  return;
                              const qint64 key = day->toJulianDay();
                              const qint64 number = row.integer(1);
                              const auto seen = noteRow.constFind(key);
                              if (seen != noteRow.cend() && *seen < number)
                                  return;
                              noteRow.insert(key, number);
                              marks[key].note = size > 0;
                          });
        w.Data2.countByKey(u"Appoint"_s, u"Date"_s, from, to, [&](const store::Statement& row) {
            if (const std::optional<QDate> day = storedDay(row.bytes(0)))
                marks[day->toJulianDay()].appointments = int(row.integer(1));
        });
    } catch (const store::StoreError&) {
        // The marks are a help, not the diary: a file that cannot be read now (another program
        // holds it) shows the year without them, and the year is read again when next shown.
        // What failed is told where it matters, by the repaint of the categories or the step the
        // user takes.
        return;
    }
    m_years.insert(year);
    ++m_yearsRead;
    w.SSMonth1->dayMarks().setRange(first, last, marks);
    w.SSYear1->dayMarks().setRange(first, last, marks);
}

void DayMarks::noteStored(const QString& dayText, bool hasText)
{
    const std::optional<QDate> day = datetext::parseDay(dayText);
    if (!day)
        return;
    widgets::DayMark mark = w.SSMonth1->dayMarks().markOf(*day);
    mark.note = hasText;
    setMark(w, *day, mark);
}

void DayMarks::appointmentsChanged(const QString& dayText)
{
    const std::optional<QDate> day = datetext::parseDay(dayText);
    if (!day)
        return;
    const QString text = datetext::dayText(*day);
    int count = 0;
    try {
        w.Data2.countByKey(u"Appoint"_s, u"Date"_s, text, text,
                           [&](const store::Statement& row) { count = int(row.integer(1)); });
    } catch (const store::StoreError&) {
        // The year is read again when next shown.
        m_years.remove(day->year());
        return;
    }
    widgets::DayMark mark = w.SSMonth1->dayMarks().markOf(*day);
    mark.appointments = count;
    setMark(w, *day, mark);
}

} // namespace qm::calendar
