// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/dayview/DayViewHarness.h"
#include "tests/support/ScriptedPlatform.h"
#include "tests/support/TempDir.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qm::test
{

// Names the cases of a table by their name member.
struct CaseName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& param) const
    {
        return param.param.name;
    }
};

// A fresh database file per test and the day view's parts over it, opened on demand so that a
// test can put rows into the file first.
class DayViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.file(QStringLiteral("book.mdb"));
        createCalendarFile(path);
    }
    void TearDown() override { harness.reset(); }

    DayViewHarness& open()
    {
        harness = std::make_unique<DayViewHarness>(path);
        return *harness;
    }
    void insert(const char* date, const char* begin, const char* end, const char* desc,
                const char* key)
    {
        insertAppointment(path, appointRow(QString::fromUtf8(date), QString::fromUtf8(begin),
                                           QString::fromUtf8(end), QString::fromUtf8(desc),
                                           QString::fromUtf8(key)));
    }
    // Opens the parts with the month view on day and enters the Day tab from the Month tab.
    DayViewHarness& openDay(const char* day)
    {
        DayViewHarness& h = open();
        h.month->setCurrentDate(QString::fromUtf8(day));
        h.appointments->enterDayTab();
        return h;
    }

    ScriptedPlatform platform; // the clock reads 2026-12-13 10:30:00 unless a test sets it
    TempDir dir;
    QString path;
    std::unique_ptr<DayViewHarness> harness;
};

} // namespace qm::test
