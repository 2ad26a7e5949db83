// SPDX-License-Identifier: GPL-3.0-or-later
// The occurrences of repeating events reach two years past today; going to a later month or year
// in the calendar window adds those up to its end, once, and the views show them. A diary
// without repeating events, or one another copy holds, is not written.
#include "tests/calendar/CalendarWindowFixture.h"
#include "tests/support/Wait.h"

#include "calendar/EditHistory.h"
#include "calendar/FileMenu.h"
#include "calendar/FileTask.h"
#include "calendar/frmGoToDate.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "exchange/CalendarImport.h"
#include "store/DatabaseLock.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using qm::calendar::frmCalendar;
using qm::calendar::frmGoToDate;
using qm::calendar::TabStrip;

namespace qm::test
{

namespace
{

// Choir every Tuesday evening and a market every Monday, neither with an end.
const char* const kSeries = R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Elsewhere//EN
BEGIN:VEVENT
UID:choir@elsewhere.example
DTSTAMP:20260101T100000Z
DTSTART:20260106T180000
DTEND:20260106T193000
RRULE:FREQ=WEEKLY
SUMMARY:Choir
END:VEVENT
BEGIN:VEVENT
UID:market@elsewhere.example
DTSTAMP:20260101T100000Z
DTSTART;VALUE=DATE:20260105
RRULE:FREQ=WEEKLY
SUMMARY:Market day
CATEGORIES:Event
END:VEVENT
END:VCALENDAR
)";

qint64 numberOf(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    qint64 value = -1;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &select, nullptr) == SQLITE_OK &&
        sqlite3_step(select) == SQLITE_ROW)
        value = sqlite3_column_int64(select, 0);
    sqlite3_finalize(select);
    sqlite3_close(db);
    return value;
}

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

int weekdays(Qt::DayOfWeek weekday, QDate from, QDate to)
{
    int count = 0;
    for (QDate day = from; day <= to; day = day.addDays(1))
        count += day.dayOfWeek() == weekday ? 1 : 0;
    return count;
}

class SeriesReachTest : public CalendarWindowFixture
{
protected:
    void importSeries()
    {
        const QString source = dir.file(u"series.ics"_s);
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kSeries);
        file.close();
        exchange::ImportOptions options;
        options.today = platform.today();
        ASSERT_TRUE(exchange::importCalendar(path, source, options).ok);
    }

    // Ctrl+G with a date typed into the dialog it opens.
    static void goTo(frmCalendar* w, const QString& typed)
    {
        w->activateWindow();
        waitUntil([&] { return w->isActiveWindow(); });
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : w, Qt::Key_G, Qt::ControlModifier);
        auto* dialog = w->findChild<frmGoToDate*>(u"frmGoToDate"_s);
        ASSERT_NE(dialog, nullptr);
        waitUntil([&] { return dialog->isVisible(); });
        dialog->txtDate->setText(typed);
        QTest::keyClick(dialog->txtDate, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    qint64 choirs() const
    {
        return numberOf(path, "SELECT count(*) FROM Appoint WHERE Desc = 'Choir'");
    }
    qint64 markets() const
    {
        return numberOf(path, "SELECT count(*) FROM Master WHERE Notes = 'Market day'");
    }
};

TEST_F(SeriesReachTest, ALaterMonthOrYearGetsItsOccurrencesOnceAndShowsThem)
{
    importSeries();
    // Today is 2026-12-13: the occurrences reach 2028-12-13.
    const qint64 choirsBefore = choirs();
    const qint64 marketsBefore = markets();
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->editHistory().actUndo->isEnabled());

    // A month within the reach adds nothing.
    goTo(w, u"2028-11-20"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(choirs(), choirsBefore);

    // March 2029: every Tuesday and Monday up to its end, shown in the month view.
    goTo(w, u"2029-03-10"_s);
    EXPECT_EQ(w->SSMonth1->CurrentDate(), u"2029-03-10"_s);
    const qint64 choirsToMarch =
        choirsBefore + weekdays(Qt::Tuesday, QDate(2028, 12, 14), QDate(2029, 3, 31));
    waitUntil([&] { return choirs() == choirsToMarch; });
    ASSERT_EQ(choirs(), choirsToMarch);
    EXPECT_EQ(markets(),
              marketsBefore + weekdays(Qt::Monday, QDate(2028, 12, 14), QDate(2029, 3, 31)));
    waitUntil([&] { return monthColour(w, u"2029-03-26"_s).has_value(); });
    EXPECT_EQ(monthColour(w, u"2029-03-26"_s), monthColour(w, u"2026-12-14"_s));
    EXPECT_FALSE(monthColour(w, u"2029-03-27"_s).has_value());

    // Back and there again: nothing twice.
    const qint64 choirsThen = choirs();
    goTo(w, u"2027-01-01"_s);
    goTo(w, u"2029-03-01"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(choirs(), choirsThen);

    // The year view takes the whole of its year.
    clickTab(w, TabStrip::Year);
    goTo(w, u"2029-06-01"_s);
    const qint64 choirsToYearEnd =
        choirsBefore + weekdays(Qt::Tuesday, QDate(2028, 12, 14), QDate(2029, 12, 31));
    waitUntil([&] { return choirs() == choirsToYearEnd; });
    EXPECT_EQ(choirs(), choirsToYearEnd);
    waitUntil([&] { return yearColour(w, u"2029-12-31"_s).has_value(); });
    EXPECT_TRUE(yearColour(w, u"2029-12-31"_s).has_value());
    // None of it is an edit of the user's to undo.
    EXPECT_FALSE(w->editHistory().actUndo->isEnabled());
    EXPECT_TRUE(platform.messages().isEmpty());
    close(w);
}

TEST_F(SeriesReachTest, ADiaryWithoutSeriesOrHeldByAnotherCopyIsNotWritten)
{
    // No repeating events: the file stays byte for byte as it was.
    {
        const QByteArray before = fileHash(path);
        frmCalendar* w = open();
        ASSERT_NE(w, nullptr);
        goTo(w, u"2035-05-05"_s);
        clickTab(w, TabStrip::Year);
        goTo(w, u"2040-05-05"_s);
        QCoreApplication::processEvents();
        close(w);
        EXPECT_EQ(fileHash(path), before);
    }
    // Another copy holds the file: this one, opened all the same, leaves its series alone.
    importSeries();
    const qint64 choirsBefore = choirs();
    store::DatabaseLock otherCopy(path);
    ASSERT_EQ(otherCopy.tryLock(), store::DatabaseLock::Outcome::Held);
    platform.answers = {kAnswerYes};
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    goTo(w, u"2030-05-05"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(choirs(), choirsBefore);
    close(w);
}

// The occurrences added for a later month change the series an import brought: that import's
// undo is then refused whole, as after any change of its rows since, and nothing is lost.
TEST_F(SeriesReachTest, AnImportWhoseSeriesReachedFurtherSinceIsNotUndone)
{
    const QString source = dir.file(u"series.ics"_s);
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kSeries);
    }
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    platform.pickedFiles.push_back(source);
    w->fileMenu().actImportIcs->trigger();
    waitUntil([w] { return !w->fileMenu().task().isRunning(); });
    ASSERT_FALSE(w->fileMenu().task().isRunning());
    ASSERT_TRUE(w->editHistory().actUndo->isEnabled());
    const qint64 imported = choirs();

    goTo(w, u"2029-03-10"_s);
    waitUntil([&] { return choirs() > imported; });
    const qint64 reached = choirs();
    ASSERT_GT(reached, imported);

    w->editHistory().actUndo->trigger();
    EXPECT_EQ(choirs(), reached);
    EXPECT_FALSE(w->editHistory().actUndo->isEnabled());
    ASSERT_FALSE(platform.messages().isEmpty());
    EXPECT_TRUE(platform.messages().last().contains(u"changed"_s))
        << platform.messages().last().toStdString();
    close(w);
}

} // namespace

} // namespace qm::test
