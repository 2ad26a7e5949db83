// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program as a screen reader reads it: started on a desktop where assistive tools
// listen, its windows read over the accessibility bus by pyatspi, as Orca reads them.
#include "dbwindow/CreateCommand.h"
#include "tests/support/TempDir.h"

#include <QDate>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

TEST(ScreenReader, ReadsTheMonthsDaysAsCellsOfATableAndReachesEveryControl)
{
    qm::test::TempDir dir;
    const QString diary = dir.file(u"Diary.mdb"_s);
    ASSERT_TRUE(qm::dbwindow::createDatabaseFile(diary));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {u"LANG"_s, u"LC_ALL"_s})
        environment.insert(name, u"en_US.UTF-8"_s);
    environment.insert(u"LANGUAGE"_s, u"en"_s);
    program.setProcessEnvironment(environment);
    program.setStandardInputFile(QProcess::nullDevice());
    program.start(QString::fromUtf8(QM_PROGRAM), {diary});
    ASSERT_TRUE(program.waitForStarted());

    QProcess reader;
    reader.start(u"/usr/bin/python3"_s,
                 {QString::fromUtf8(QM_READ_TREE), QString::number(program.processId()), u"30"_s});
    ASSERT_TRUE(reader.waitForFinished(60000));
    const QString read = QString::fromUtf8(reader.readAllStandardOutput());
    const QStringList lines = read.split(u'\n', Qt::SkipEmptyParts);
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished();
    }
    ASSERT_EQ(reader.exitCode(), 0) << qPrintable(QString::fromUtf8(reader.readAllStandardError()));

    // The window opens on the month of today.
    const QDate today = QDate::currentDate();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_TRUE(lines.contains(u"TABLE Month view"_s)) << qPrintable(read);
    EXPECT_TRUE(lines.contains(u"HEADING "_s + english.standaloneMonthName(today.month()) + u' ' +
                               QString::number(today.year())))
        << qPrintable(read);
    const QStringList cells = lines.filter(QRegularExpression(u"^CELL "_s));
    EXPECT_EQ(cells.size(), 42) << qPrintable(read);
    // Today's cell says so, and it has the focus: the window opens with the month view focused.
    const QString todayCell =
        u"CELL "_s + english.toString(today, QLocale::LongFormat) + u", today|"_s;
    const QStringList todays = cells.filter(todayCell);
    ASSERT_EQ(todays.size(), 1) << qPrintable(read);
    EXPECT_TRUE(todays.first().contains(u"focused"_s)) << qPrintable(todays.first());
    EXPECT_TRUE(todays.first().contains(u"focusable"_s)) << qPrintable(todays.first());

    // The search field in the menu bar's corner is reached from the window, and the status line
    // reads as one.
    EXPECT_TRUE(lines.contains(u"ENTRY Search notes and appointments"_s)) << qPrintable(read);
    EXPECT_TRUE(lines.contains(u"STATUSBAR"_s)) << qPrintable(read);
}

} // namespace
