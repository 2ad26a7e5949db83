// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "dayview/DayAppointments.h"
#include "store/DataSource.h"

#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <ostream>

namespace qm::test
{

// One row of table Appoint as the file holds it.
struct AppointRow {
    QVariant date, begin, end, desc, picture, key;
    bool operator==(const AppointRow&) const = default;
};
// A row from texts; an empty text stands for Null. Picture is left Null.
AppointRow appointRow(const QString& date, const QString& begin, const QString& end,
                      const QString& desc, const QString& key);
void PrintTo(const AppointRow& row, std::ostream* out);

// Makes a new database file with the two tables of the program.
void createCalendarFile(const QString& path);

// Adds a row to Appoint of the file (any field may be Null) through a data source of its own.
void insertAppointment(const QString& path, const AppointRow& row);
// Every row of Appoint, in the order they were added.
QList<AppointRow> appointments(const QString& path);
// Removes the rows of Appoint with this key, behind the day view's back.
void deleteAppointment(const QString& path, const QString& key);

// The parts of the calendar window the day view works with, laid out as the window has them,
// with the window's state and its wiring of the views' notifications, over a real file.
class DayViewHarness
{
public:
    enum class Tab { Day, Month, Year };

    explicit DayViewHarness(const QString& path);
    ~DayViewHarness();

    QWidget window;
    widgets::SSMonth* month;
    widgets::SSYear* year;
    widgets::SSDay* day;
    QGroupBox* frame3D1;
    QLabel* label3;
    store::DataSource data2;
    QString selectedDate;
    int newTask = 0;
    Tab tab = Tab::Month;
    // The days the day view said it stored or deleted appointments of, in order.
    QStringList changedDays;
    std::unique_ptr<dayview::DayAppointments> appointments;

    // The tasks of the day view as "begin-end text" lines.
    QStringList taskLines() const;
    // How many times the day view painted while work ran.
    int paintsDuring(const std::function<void()>& work);

private:
    class PaintCounter;
    PaintCounter* m_paints;
};

} // namespace qm::test
