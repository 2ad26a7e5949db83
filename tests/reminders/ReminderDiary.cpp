// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReminderDiary.h"

#include "exchange/CalendarImport.h"
#include "tests/exchange/DiaryFixture.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace qm::test
{

// Makes an empty diary, writes the events into a calendar file beside it, and imports that file
// through the program's own importer.
ReminderDiary::ReminderDiary(const QString& events) : m_path(m_dir.file(u"remind.mdb"_s))
{
    Diary diary(m_path);
    const QString calendar = m_dir.file(u"other.ics"_s);
    QFile file(calendar);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // iCalendar lines end in CRLF, so each "\n" in the events is converted before they are wrapped
    // in the VCALENDAR header and footer.
    file.write((u"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//Reminders//EN\r\n"_s +
                QString(events).replace(u"\n"_s, u"\r\n"_s) + u"END:VCALENDAR\r\n"_s)
                   .toUtf8());
    file.close();
    exchange::ImportOptions options;
    options.localZone = zone();
    // The fixed zone and today's date keep the import independent of the machine's clock and time
    // zone.
    options.today = QDate(2030, 1, 1);
    const exchange::ImportSummary summary = exchange::importCalendar(m_path, calendar, options);
    EXPECT_TRUE(summary.ok) << summary.message.toStdString();
}

void ReminderDiary::move(const QString& text, const QString& day, const QString& begin,
                         const QString& end) const
{
    sqlite3* db = nullptr;
    // The file is opened directly with sqlite3, outside the program's store.
    ASSERT_EQ(sqlite3_open(m_path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt* update = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "UPDATE Appoint SET Date = ?1, BeginTime = ?2, EndTime = ?3 "
                                 "WHERE Desc = ?4",
                                 -1, &update, nullptr),
              SQLITE_OK);
    // The UTF-8 buffers are held in an array while they are bound, and SQLITE_TRANSIENT makes
    // SQLite take its own copy.
    const QByteArray values[] = {day.toUtf8(), begin.toUtf8(), end.toUtf8(), text.toUtf8()};
    for (int i = 0; i < 4; ++i)
        sqlite3_bind_text(update, i + 1, values[i].constData(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
    // Exactly one row must match Desc, so text has to name a single appointment.
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_finalize(update);
    sqlite3_close(db);
}

int ReminderDiary::userVersion() const
{
    sqlite3* db = nullptr;
    sqlite3_open(m_path.toUtf8().constData(), &db);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &select, nullptr);
    const int version = sqlite3_step(select) == SQLITE_ROW ? sqlite3_column_int(select, 0) : -1;
    sqlite3_finalize(select);
    sqlite3_close(db);
    return version;
}

QDateTime utc(const QString& text)
{
    // Text longer than 16 characters carries seconds: "2030-01-10 08:44:59" has 19 characters,
    // while "2030-01-10 08:40" has 16.
    QDateTime moment = QDateTime::fromString(text, text.size() > 16 ? u"yyyy-MM-dd HH:mm:ss"_s
                                                                    : u"yyyy-MM-dd HH:mm"_s);
    // Setting the zone after parsing keeps the wall-clock time and declares it UTC, with no
    // conversion from local time.
    moment.setTimeZone(QTimeZone::utc());
    return moment;
}

} // namespace qm::test
