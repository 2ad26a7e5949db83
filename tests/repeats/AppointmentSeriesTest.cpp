// SPDX-License-Identifier: GPL-3.0-or-later
// An appointment of the diary that repeats is kept as a series: its occurrences in the window are
// rows, on the days another implementation of the rule gives, and it goes out once, with what was
// changed of single occurrences as overrides and EXDATEs.
#include "repeats/AppointmentSeries.h"
#include "CalendarFiles.h"
#include "DiaryFixture.h"
#include "common/DateText.h"
#include "exchange/DiaryFile.h"
#include "exchange/SeriesWindow.h"
#include "history/ImportStep.h"
#include "history/WriteJournal.h"
#include "printing/PageRequest.h"
#include "printing/PdfExport.h"
#include "tests/printing/PrintDiary.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using qm::repeats::AppointmentSeries;
using qm::repeats::RepeatRule;
using qm::test::Diary;
using Frequency = RepeatRule::Frequency;
namespace datetext = qm::datetext;

namespace
{

// Both the series options and seriesWindow use this day, so the window of rows does not depend on
// the real date.
const QDate kToday(2026, 6, 15);

// The days from..to that python3-icalendar's reading of the rule gives.
QStringList independentDays(const QString& start, const QString& rrule, QDate from, QDate to)
{
    QProcess process;
    process.start(u"/usr/bin/python3"_s, {QStringLiteral(QM_EXPAND_RRULE_SCRIPT), start, rrule,
                                          from.toString(Qt::ISODate), to.toString(Qt::ISODate)});
    // Each non-empty output line is one ISO day. If the script times out or fails, the expectation
    // reports its stderr, and whatever it printed is still returned.
    const bool finished = process.waitForFinished(60000);
    EXPECT_TRUE(finished && process.exitCode() == 0)
        << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Every appointment as "day begin-end text", in day order.
QStringList rowsOf(const Diary& diary)
{
    QStringList rows;
    for (const qm::test::AppointmentRow& row : diary.appointments())
        rows.append(datetext::parseDay(row.day).value_or(QDate()).toString(Qt::ISODate) + u' ' +
                    row.begin + u'-' + row.end + u' ' + row.desc);
    rows.sort();
    return rows;
}

QStringList daysOf(const Diary& diary, QDate from, QDate to)
{
    QStringList days;
    for (const qm::test::AppointmentRow& row : diary.appointments()) {
        const QDate day = datetext::parseDay(row.day).value_or(QDate());
        // Both ends of the range are included, matching the from and to passed to the script.
        if (day >= from && day <= to)
            days.append(day.toString(Qt::ISODate));
    }
    days.sort();
    return days;
}

QStringList valuesOf(const QJsonObject& component, const QString& name)
{
    QStringList values;
    for (const QJsonValue& property : component[u"properties"].toArray()) {
        const QJsonArray p = property.toArray();
        // Element 0 is read as the property's name and element 2 as its text, the shape exported()
        // returns. Values come in the order the properties appear.
        if (p[0].toString() == name)
            values.append(p[2].toString());
    }
    return values;
}

// Only the frequency and weekdays are set; interval and end keep RepeatRule's defaults.
RepeatRule weekly(QList<int> days)
{
    RepeatRule rule;
    rule.frequency = Frequency::Weekly;
    rule.weekdays = days;
    return rule;
}

class Repeats : public ::testing::Test
{
protected:
    void SetUp() override { diary = std::make_unique<Diary>(dir.file(u"DIARY.mdb"_s)); }

    AppointmentSeries series()
    {
        qm::repeats::SeriesOptions options;
        options.today = kToday;
        // Both today and now are fixed, so nothing that depends on the clock changes between runs.
        options.now = QDateTime(QDate(2026, 6, 15), QTime(9, 0), Qt::UTC);
        return AppointmentSeries(diary->path(), options);
    }

    // The appointment made to repeat: Monday 2026-06-01 10:00-11:00.
    void weeklyOnMondayAndThursday()
    {
        // 2026-06-01 is a Monday; this row, with kKey, becomes the series' first occurrence.
        diary->addAppointment(u"2026-06-01"_s, u"10:00"_s, u"11:00"_s, u"Physio"_s, kKey);
        series().makeRepeat(kKey, weekly({Qt::Monday, Qt::Thursday}));
    }

    // The key of the row on that day.
    QString keyOn(const QString& day)
    {
        for (const qm::test::AppointmentRow& row : diary->appointments())
            if (datetext::parseDay(row.day) == datetext::parseDay(day))
                return row.key;
        ADD_FAILURE() << "no row on " << day.toStdString();
        return {};
    }

    void sql(const char* statement)
    {
        sqlite3* db = nullptr;
        sqlite3_open(diary->path().toUtf8().constData(), &db);
        char* error = nullptr;
        // One statement run directly on the file, as the day view changes a single row, outside
        // AppointmentSeries.
        sqlite3_exec(db, statement, nullptr, nullptr, &error);
        EXPECT_EQ(error, nullptr) << error;
        sqlite3_free(error);
        sqlite3_close(db);
    }

    QList<QJsonObject> exported()
    {
        // ++m_files gives each export a new name, out1.ics, out2.ics and so on, so no export
        // overwrites an earlier one within a test.
        const QString path = dir.file(u"out%1.ics"_s.arg(++m_files));
        qm::test::exportStamped(diary->path(), path, QTimeZone("Europe/Berlin"));
        return qm::test::readWithIndependentParser(path);
    }

    // The exported UID is made from this key: "2026-05-20 08:15:00" becomes 20260520T081500.
    const QString kKey = u"2026-05-20 08:15:00"_s;
    qm::test::TempDir dir;
    std::unique_ptr<Diary> diary;
    int m_files = 0;
};

TEST_F(Repeats, OccurrencesInTheWindowAreTheDaysAnotherImplementationGives)
{
    struct Case {
        const char* name;
        QDate start;
        RepeatRule rule;
    };
    RepeatRule daily;
    daily.frequency = Frequency::Daily;
    daily.interval = 2;
    RepeatRule monthly31;
    monthly31.frequency = Frequency::Monthly;
    RepeatRule lastFriday = monthly31;
    lastFriday.monthlyBy = RepeatRule::MonthlyBy::Weekday;
    RepeatRule yearly;
    yearly.frequency = Frequency::Yearly;
    // The rules: every 2 days, monthly from 31 January, the last Friday monthly (2026-06-26 is
    // June's last Friday), yearly from 29 February, five Tuesdays from Tuesday 2026-06-02, and
    // daily up to 2026-06-20.
    RepeatRule fiveTimes = weekly({Qt::Tuesday});
    fiveTimes.ends = RepeatRule::Ends::AfterCount;
    fiveTimes.count = 5;
    RepeatRule until = daily;
    until.interval = 1;
    until.ends = RepeatRule::Ends::OnDate;
    until.until = QDate(2026, 6, 20);
    const Case cases[] = {
        {"daily every 2", QDate(2026, 6, 1), daily},
        {"weekly Mon/Thu", QDate(2026, 6, 1), weekly({Qt::Monday, Qt::Thursday})},
        {"monthly on the 31st", QDate(2026, 1, 31), monthly31},
        {"monthly on the last Friday", QDate(2026, 6, 26), lastFriday},
        {"yearly on 29 February", QDate(2024, 2, 29), yearly},
        {"five times", QDate(2026, 6, 2), fiveTimes},
        {"until a day", QDate(2026, 6, 10), until},
    };
    const qm::exchange::DayRange window = qm::exchange::seriesWindow(kToday);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        diary = std::make_unique<Diary>(dir.file(u"case%1.mdb"_s.arg(++m_files)));
        diary->addAppointment(c.start.toString(Qt::ISODate), u"10:00"_s, u"11:00"_s, u"Tea"_s,
                              kKey);
        series().makeRepeat(kKey, c.rule);
        const QStringList expected =
            independentDays(c.start.toString(u"yyyyMMdd'T'100000"), c.rule.toRrule(c.start),
                            window.from, window.to);
        // A rule with no day in the window would match an empty list trivially, so every case must
        // yield at least one day.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(daysOf(*diary, window.from, window.to), expected);
        // The appointment itself is the first occurrence, with its key.
        EXPECT_EQ(keyOn(c.start.toString(Qt::ISODate)), kKey);
        // The appointment itself stays a row on its start day, so a start before the window adds
        // one row to the occurrences inside it.
        EXPECT_EQ(diary->appointments().size(), expected.size() + (c.start < window.from ? 1 : 0));
        // Out once, as the series.
        const QList<QJsonObject> events = exported();
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0][u"uid"].toString(), u"appointment-20260520T081500@quillmere"_s);
        const QStringList rules = valuesOf(events[0], u"RRULE"_s);
        ASSERT_EQ(rules.size(), 1);
        const std::optional<RepeatRule> back = RepeatRule::fromRrule(rules[0], c.start);
        ASSERT_TRUE(back) << rules[0].toStdString();
        // Reading the exported RRULE back with the same start must give the same rule text, so
        // nothing of the rule is lost in export.
        EXPECT_EQ(back->toRrule(c.start), c.rule.toRrule(c.start));
        EXPECT_EQ(events[0][u"dtstart"].toString(),
                  QDateTime(c.start, QTime(10, 0)).toString(Qt::ISODate));
    }
}

TEST_F(Repeats, ThisOneAndAllChangesGoOutAsOverrideExdateAndChangedMaster)
{
    weeklyOnMondayAndThursday();
    // This one: the day view changes the row alone, or deletes it.
    sql("UPDATE Appoint SET [Desc] = 'Physio (late)', BeginTime = '12:00' "
        "WHERE [Date] = '2026-06-04'");
    sql("DELETE FROM Appoint WHERE [Date] = '2026-06-08'");
    // All, from the occurrence of 2026-06-11: a new text.
    series().changeAll(keyOn(u"2026-06-11"_s), u"Physiotherapy"_s, 0, 0);

    const QStringList rows = rowsOf(*diary);
    EXPECT_TRUE(rows.contains(u"2026-06-01 10:00-11:00 Physiotherapy"_s));
    // The row changed alone keeps its own text and begin. Its end stays 11:00, as the SQL left it.
    EXPECT_TRUE(rows.contains(u"2026-06-04 12:00-11:00 Physio (late)"_s));
    EXPECT_TRUE(rows.contains(u"2026-06-15 10:00-11:00 Physiotherapy"_s));
    EXPECT_FALSE(rows.join(u'\n').contains(u"2026-06-08"_s));

    const QList<QJsonObject> events = exported();
    ASSERT_EQ(events.size(), 2);
    const QJsonObject& master = events[0];
    EXPECT_EQ(master[u"summary"].toString(), u"Physiotherapy"_s);
    EXPECT_EQ(valuesOf(master, u"RRULE"_s), QStringList{u"FREQ=WEEKLY;BYDAY=MO,TH"_s});
    // The deleted 06-08 becomes an EXDATE at 10:00. The override is keyed by its series time,
    // 06-04 at 10:00, not by its own 12:00.
    EXPECT_EQ(valuesOf(master, u"EXDATE"_s), QStringList{u"20260608T100000"_s});
    const QJsonObject& override = events[1];
    EXPECT_EQ(valuesOf(override, u"RECURRENCE-ID"_s), QStringList{u"20260604T100000"_s});
    EXPECT_EQ(override[u"summary"].toString(), u"Physio (late)"_s);
}

TEST_F(Repeats, MovingAllShiftsTheSeriesAndKeepsWhatWasChangedOnItsOwn)
{
    weeklyOnMondayAndThursday();
    sql("UPDATE Appoint SET [Desc] = 'Physio (late)' WHERE [Date] = '2026-06-04'");
    sql("DELETE FROM Appoint WHERE [Date] = '2026-06-08'");
    const qsizetype before = diary->appointments().size();
    // All an hour later, asked from the occurrence of 2026-06-11.
    series().changeAll(keyOn(u"2026-06-11"_s), std::nullopt, 3600, 3600);

    const QStringList rows = rowsOf(*diary);
    EXPECT_EQ(rows.size(), before);
    EXPECT_TRUE(rows.contains(u"2026-06-01 11:00-12:00 Physio"_s))
        << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows.contains(u"2026-06-11 11:00-12:00 Physio"_s));
    // The row changed alone keeps 10:00 to 11:00 and its text, and the row count is unchanged.
    EXPECT_TRUE(rows.contains(u"2026-06-04 10:00-11:00 Physio (late)"_s));
    EXPECT_FALSE(rows.join(u'\n').contains(u"2026-06-08"_s));
    EXPECT_EQ(keyOn(u"2026-06-01"_s), kKey);

    const QList<QJsonObject> events = exported();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0][u"dtstart"].toString(), u"2026-06-01T11:00:00"_s);
    EXPECT_EQ(valuesOf(events[0], u"EXDATE"_s), QStringList{u"20260608T110000"_s});
    // EXDATE and RECURRENCE-ID move to 11:00, following the shifted master's times.
    EXPECT_EQ(valuesOf(events[1], u"RECURRENCE-ID"_s), QStringList{u"20260604T110000"_s});
}

TEST_F(Repeats, DeletingAllOrStoppingLeavesOnlyWhatTheUserKeeps)
{
    weeklyOnMondayAndThursday();
    diary->addAppointment(u"2026-06-04"_s, u"15:00"_s, u"16:00"_s, u"Other"_s,
                          u"2026-05-21 08:00:00"_s);
    // Stopping from 06-11 keeps only that occurrence, as a plain row, beside the unrelated
    // "Other".
    series().stopRepeating(keyOn(u"2026-06-11"_s));
    EXPECT_EQ(rowsOf(*diary),
              (QStringList{u"2026-06-04 15:00-16:00 Other"_s, u"2026-06-11 10:00-11:00 Physio"_s}));
    EXPECT_EQ(exported().size(), 2);

    series().makeRepeat(keyOn(u"2026-06-11"_s), weekly({Qt::Thursday}));
    // Weekly on Thursday from 06-11 fills the window with more than 50 rows, so the deletion below
    // has a full series to remove.
    ASSERT_GT(diary->appointments().size(), 50);
    series().deleteAll(keyOn(u"2026-06-18"_s));
    EXPECT_EQ(rowsOf(*diary), QStringList{u"2026-06-04 15:00-16:00 Other"_s});
    // Deleting all from 06-18 also removes the 06-11 row the series grew from, and leaves no row
    // in CalendarItems.
    EXPECT_EQ(qm::test::number(diary->path(), "SELECT count(*) FROM CalendarItems"), 0);
}

} // namespace

namespace
{

// Every row of the tables a change of a series writes, as text.
QStringList everything(const QString& path)
{
    QStringList rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (const char* sql :
         {"SELECT * FROM Appoint ORDER BY rowid", "SELECT * FROM CalendarItems ORDER BY id",
          "SELECT * FROM CalendarSeries ORDER BY item_id",
          "SELECT * FROM CalendarOccurrences ORDER BY item_id, recurrence_id"}) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            QStringList values;
            for (int i = 0; i < sqlite3_column_count(select); ++i)
                values.append(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(select, i))));
            rows.append(values.join(u'|'));
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return rows;
}

TEST_F(Repeats, EachChangeIsOneStepWhoseUndoPutsTheFileBackAsItWas)
{
    weeklyOnMondayAndThursday();
    sql("UPDATE Appoint SET [Desc] = 'Physio (late)' WHERE [Date] = '2026-06-04'");
    const QString occurrence = keyOn(u"2026-06-11"_s);
    const std::function<void(AppointmentSeries&)> changes[] = {
        [&](AppointmentSeries& s) { s.changeAll(occurrence, std::nullopt, 3600, 1800); },
        [&](AppointmentSeries& s) { s.changeAll(occurrence, u"Physiotherapy"_s, 0, 0); },
        [&](AppointmentSeries& s) { s.makeRepeat(occurrence, weekly({Qt::Friday})); },
        [&](AppointmentSeries& s) { s.stopRepeating(occurrence); },
        [&](AppointmentSeries& s) { s.deleteAll(occurrence); },
    };
    // Each change starts from the state the previous undo restored, so all five are measured
    // against the same file.
    for (const auto& change : changes) {
        const QStringList before = everything(diary->path());
        // The journal covers the four tables that everything() reads, so an undo can restore
        // exactly what the comparison checks.
        qm::history::WriteJournal journal(
            {u"Appoint"_s, u"CalendarItems"_s, u"CalendarSeries"_s, u"CalendarOccurrences"_s});
        AppointmentSeries file = series();
        // The hooks run on the connection the series writes with, so the journal records that one
        // change alone.
        file.options.beforeWriting = [&](qm::store::Connection& c) {
            journal.begin(c);
        };
        file.options.afterWriting = [&](qm::store::Connection& c) {
            journal.end(c);
        };
        change(file);
        ASSERT_NE(everything(diary->path()), before);
        qm::history::ImportStep step(journal.take(), u"Change"_s);
        {
            // Opened in its own scope, so the file is closed again before the snapshot below reads
            // it.
            qm::exchange::DiaryFile opened(diary->path(), false);
            step.undo(opened.connection());
        }
        EXPECT_EQ(everything(diary->path()), before);
    }
}

} // namespace

namespace
{

TEST_F(Repeats, PrintedDayShowsAnOccurrenceLikeAnyAppointment)
{
    weeklyOnMondayAndThursday();
    const QString pdf = dir.file(u"day.pdf"_s);
    const qm::printing::PdfExportResult day = qm::printing::exportPdf(
        diary->path(), pdf, qm::printing::PageRequest::day(QDate(2026, 7, 16)));
    ASSERT_TRUE(day.ok) << day.message.toStdString();
    const QString text = qm::test::pdfText(pdf);
    // 2026-07-16 is a Thursday, so the printed row is an occurrence the series made, not the
    // stored first row. \s+ lets line breaks in the PDF text stand between heading, times and
    // text.
    EXPECT_TRUE(text.contains(QRegularExpression(u"Appointments\\s+10:00\u201311:00\\s+Physio"_s)))
        << text.toStdString();
}

} // namespace
