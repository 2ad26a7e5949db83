// SPDX-License-Identifier: GPL-3.0-or-later
// A repeating event is one item: its occurrences from a year before today to two years after it
// are appointments linked to it, and it goes out again once, as the series it came as, with what
// the user changed of single occurrences as overrides and EXDATEs.
#include "CalendarFiles.h"
#include "DiaryFixture.h"
#include "exchange/CalendarExport.h"
#include "exchange/CalendarImport.h"
#include "exchange/DiaryFile.h"
#include "exchange/KeptDetails.h"
#include "exchange/SeriesExtension.h"
#include "store/Recordset.h"
#include "tests/store/StoreFiles.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using qm::test::AppointmentRow;
using qm::test::Diary;
using qm::test::number;
using Kind = qm::exchange::ImportRemark::Kind;
namespace ex = qm::exchange;

namespace
{

// The UID shared by the master and its overrides; seriesIn selects the series' components by it.
const QString kUid = u"choir-2020@example.org"_s;

// New York's time zone, with daylight time from the second Sunday of March to the first Sunday of
// November at offsets -0400 and -0500. It is written into every calendar built here so that the
// TZID references resolve.
const QString kNewYork = u"BEGIN:VTIMEZONE\nTZID:America/New_York\n"
                         u"BEGIN:DAYLIGHT\nTZOFFSETFROM:-0500\nTZOFFSETTO:-0400\nTZNAME:EDT\n"
                         u"DTSTART:20070311T020000\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\n"
                         u"END:DAYLIGHT\n"
                         u"BEGIN:STANDARD\nTZOFFSETFROM:-0400\nTZOFFSETTO:-0500\nTZNAME:EST\n"
                         u"DTSTART:20071104T020000\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\n"
                         u"END:STANDARD\nEND:VTIMEZONE\n"_s;

// A weekly choir in New York since 2020, without an end: one week taken out, one moved.
// extraMaster goes into the master, extra after it.
QString choir(const QString& extraMaster = {}, const QString& extra = {})
{
    return u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//Series//EN\n"_s + kNewYork +
           u"BEGIN:VEVENT\nUID:choir-2020@example.org\nDTSTAMP:20240101T000000Z\n"
           u"SUMMARY:Choir\nDESCRIPTION:Bring the scores\nLOCATION:St. Mark's\n"
           u"X-CHOIR-VOICE:tenor\n"
           u"DTSTART;TZID=America/New_York:20200107T120000\n"
           u"DTEND;TZID=America/New_York:20200107T133000\n"
           u"RRULE:FREQ=WEEKLY;BYDAY=TU\n"
           u"EXDATE;TZID=America/New_York:20240611T120000\n"_s +
           extraMaster +
           u"BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:Choir\nTRIGGER:-PT30M\nEND:VALARM\n"
           u"END:VEVENT\n"
           u"BEGIN:VEVENT\nUID:choir-2020@example.org\nDTSTAMP:20240101T000000Z\n"
           u"RECURRENCE-ID;TZID=America/New_York:20240618T120000\n"
           u"SUMMARY:Choir (concert)\n"
           u"DTSTART;TZID=America/New_York:20240619T150000\n"
           u"DTEND;TZID=America/New_York:20240619T170000\n"
           u"END:VEVENT\n"_s +
           extra + u"END:VCALENDAR\n"_s;
}

// The Tuesdays from..to, both included.
int tuesdays(QDate from, QDate to)
{
    int n = 0;
    for (QDate day = from; day <= to; day = day.addDays(1))
        n += day.dayOfWeek() == Qt::Tuesday ? 1 : 0;
    return n;
}

QStringList rowsOf(const Diary& diary)
{
    // Each row becomes "day begin-end description". The days are ISO dates, so sorting the texts
    // sorts by day, then by time.
    QStringList rows;
    for (const AppointmentRow& row : diary.appointments())
        rows.append(row.day + u' ' + row.begin + u'-' + row.end + u' ' + row.desc);
    rows.sort();
    return rows;
}

// Rows as one text, which a failing comparison prints legibly.
std::string shown(const QStringList& rows)
{
    return rows.join(u'\n').toStdString();
}

// The values of a component's properties of that name, each as "params|value".
QStringList valuesOf(const QJsonObject& component, const QString& name)
{
    // The parser gives each property as [name, parameters object, value]. Parameters join as
    // "key=value" with ';', then '|' and the value, so a property without parameters reads
    // "|value", for example "|FREQ=WEEKLY;BYDAY=TU".
    QStringList values;
    for (const QJsonValue& property : component[u"properties"].toArray()) {
        const QJsonArray p = property.toArray();
        if (p[0].toString() != name)
            continue;
        QStringList params;
        const QJsonObject object = p[1].toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            params.append(it.key() + u'=' + it.value().toString());
        values.append(params.join(u';') + u'|' + p[2].toString());
    }
    return values;
}

class Series : public ::testing::Test
{
protected:
    void SetUp() override { diary = std::make_unique<Diary>(dir.file(u"DIARY.mdb"_s)); }

    // Each call writes to a new numbered file, so an earlier import's file is never overwritten.
    // The default today, 1 June 2024, fixes the window of occurrences.
    ex::ImportSummary import(const QString& text, QDate today = QDate(2024, 6, 1))
    {
        const QString path = dir.file(u"in%1.ics"_s.arg(++m_files));
        qm::test::writeCalendar(path, text);
        return importFile(path, today);
    }

    // Every import uses Berlin as the local zone, so the expected times below are New York times
    // shifted into Berlin time.
    ex::ImportSummary importFile(const QString& path, QDate today = QDate(2024, 6, 1),
                                 const Diary* into = nullptr)
    {
        ex::ImportOptions options;
        options.localZone = QTimeZone("Europe/Berlin");
        options.today = today;
        ex::ImportSummary summary =
            ex::importCalendar((into ? into : diary.get())->path(), path, options);
        EXPECT_TRUE(summary.ok) << summary.text().toStdString();
        return summary;
    }

    // A fixed stamp and the same local zone make each export predictable. The file is numbered
    // from the same counter as the imports, so names never clash.
    QString exported(const Diary& from, ex::ExportResult* told = nullptr)
    {
        const QString path = dir.file(u"out%1.ics"_s.arg(++m_files));
        ex::ExportOptions options;
        options.localZone = QTimeZone("Europe/Berlin");
        options.stamp = QDateTime(QDate(2024, 7, 1), QTime(8, 0), Qt::UTC);
        const ex::ExportResult result =
            ex::exportCalendar(from.path(), path, std::nullopt, options);
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        if (told)
            *told = result;
        return path;
    }

    // The components of the series in a file as the independent parser reads them.
    QList<QJsonObject> seriesIn(const QString& path)
    {
        QList<QJsonObject> found;
        for (const QJsonObject& c : qm::test::readWithIndependentParser(path)) {
            if (c[u"uid"].toString() == kUid)
                found.append(c);
        }
        return found;
    }

    // Changes or deletes (change empty) the first appointment of that day, as the day view does.
    void changeAppointment(const QString& day,
                           const std::function<void(qm::store::Recordset&)>& change = {})
    {
        // Walks the Appoint rows in their stored order and acts only on the first row with that
        // date. FAIL() ends just this helper, so the test goes on and is marked failed.
        auto source = qm::test::openSource(diary->path(), u"Appoint"_s);
        for (qm::store::Recordset& rows = source->recordset(); !rows.isEOF(); rows.MoveNext()) {
            if (rows.field(u"Date"_s).toString() != day)
                continue;
            if (change) {
                rows.Edit();
                change(rows);
                rows.Update();
            } else {
                rows.Delete();
            }
            return;
        }
        FAIL() << "no appointment on " << day.toStdString();
    }

    qm::test::TempDir dir;
    std::unique_ptr<Diary> diary;
    int m_files = 0;
};

TEST_F(Series, WeeklySeriesShowsOnlyInItsWindowAndGoesOutOnce)
{
    const ex::ImportSummary summary = import(choir());
    // June 2023 to June 2026: every Tuesday, less the one taken out; the moved one on its
    // Wednesday.
    const int expected = tuesdays(QDate(2023, 6, 1), QDate(2026, 6, 1)) - 1;
    EXPECT_EQ(summary.appointmentsAdded, expected) << summary.text().toStdString();
    EXPECT_TRUE(summary.text().contains(u"- 1 repeating event kept whole: its occurrences from "
                                        u"2023-06-01 to 2026-06-01 are in the diary."_s))
        << summary.text().toStdString();
    EXPECT_TRUE(summary.text().contains(u"1 description, 1 location, 1 alarm, 1 other property "
                                        u"kept with their appointments."_s))
        << summary.text().toStdString();
    const QStringList rows = rowsOf(*diary);
    ASSERT_EQ(rows.size(), expected);
    // 12:00 New York daylight time is 16:00 UTC, which is 18:00 in Berlin summer time. The first
    // Tuesday after Thursday 1 June 2023 is 6 June.
    EXPECT_EQ(rows.first(), u"2023-06-06 18:00-19:30 Choir"_s);
    EXPECT_EQ(rows.last(), u"2026-05-26 18:00-19:30 Choir"_s);
    EXPECT_TRUE(rows.contains(u"2024-06-04 18:00-19:30 Choir"_s));
    EXPECT_FALSE(rows.contains(u"2024-06-11 18:00-19:30 Choir"_s)) << "taken out";
    EXPECT_FALSE(rows.contains(u"2024-06-18 18:00-19:30 Choir"_s)) << "moved";
    // The moved occurrence, 15:00 in New York, is 19:00 UTC and 21:00 in Berlin.
    EXPECT_TRUE(rows.contains(u"2024-06-19 21:00-23:00 Choir (concert)"_s));
    // Once the diary holds a series, its user_version reads 3; a diary without one stays at 1, as
    // the extendSeries test checks.
    EXPECT_EQ(number(diary->path(), "PRAGMA user_version"), 3);

    // Read again, it is in the diary already.
    const ex::ImportSummary again = import(choir());
    EXPECT_EQ(again.appointmentsAdded, 0);
    EXPECT_EQ(shown(rowsOf(*diary)), shown(rows));

    ex::ExportResult told;
    const QString out = exported(*diary, &told);
    const QList<QJsonObject> components = qm::test::readWithIndependentParser(out);
    // Only the master and the override that came with the file go out; the occurrence rows
    // themselves are not written.
    ASSERT_EQ(components.size(), 2) << "the master and its override, no occurrence by itself";
    // The message counts what the file holds: the series once, none of its occurrences.
    EXPECT_EQ(told.appointments, 0);
    EXPECT_EQ(told.repeatingEvents, 1);
    EXPECT_TRUE(told.message.startsWith(
        u"Exported 0 appointments, 1 repeating event and 0 days with a note or a category to "_s))
        << told.message.toStdString();
    const QJsonObject master = components[0];
    const QJsonObject moved = components[1];
    EXPECT_EQ(master[u"uid"].toString(), kUid);
    EXPECT_EQ(valuesOf(master, u"RRULE"_s), QStringList{u"|FREQ=WEEKLY;BYDAY=TU"_s});
    EXPECT_EQ(valuesOf(master, u"EXDATE"_s),
              QStringList{u"TZID=America/New_York|20240611T120000"_s});
    EXPECT_EQ(valuesOf(master, u"DTSTART"_s),
              QStringList{u"TZID=America/New_York|20200107T120000"_s});
    EXPECT_EQ(valuesOf(master, u"LOCATION"_s), QStringList{u"|St. Mark's"_s});
    EXPECT_EQ(valuesOf(master, u"X-CHOIR-VOICE"_s), QStringList{u"|tenor"_s});
    EXPECT_EQ(master[u"description"].toString(), u"Bring the scores"_s);
    EXPECT_EQ(master[u"inner"].toArray().size(), 1) << "the alarm";
    EXPECT_EQ(moved[u"uid"].toString(), kUid);
    EXPECT_EQ(valuesOf(moved, u"RECURRENCE-ID"_s),
              QStringList{u"TZID=America/New_York|20240618T120000"_s});
    EXPECT_EQ(moved[u"dtstart"].toString(), u"2024-06-19T15:00:00-04:00"_s);
    EXPECT_TRUE(qm::test::contentLines(out).contains("TZID:America/New_York\r"))
        << "its zone goes with it";

    // Read into a fresh diary, the export gives the same rows.
    Diary fresh(dir.file(u"FRESH.mdb"_s));
    // Importing the export into a new diary with the same today must rebuild exactly the same
    // rows.
    importFile(out, QDate(2024, 6, 1), &fresh);
    EXPECT_EQ(shown(rowsOf(fresh)), shown(rows));
}

TEST_F(Series, ChangedOccurrenceGoesOutAsAnOverrideAndADeletedOneAsAnExdate)
{
    import(choir());
    // 19:00 Berlin summer time is 17:00 UTC and 13:00 New York daylight time, which becomes the
    // override's DTSTART below.
    changeAppointment(u"2024-06-25"_s, [](qm::store::Recordset& row) {
        row.setField(u"BeginTime"_s, u"19:00"_s);
        row.setField(u"EndTime"_s, u"21:00"_s);
        row.setField(u"Desc"_s, u"Choir (dress rehearsal)"_s);
    });
    // With no change given, the helper deletes the row, and the deletion goes out as a second
    // EXDATE.
    changeAppointment(u"2024-07-02"_s);
    // The override that came with the file, changed too.
    changeAppointment(u"2024-06-19"_s,
                      [](qm::store::Recordset& row) { row.setField(u"Desc"_s, u"Concert"_s); });
    const QStringList rows = rowsOf(*diary);

    const QString out = exported(*diary);
    const QList<QJsonObject> components = seriesIn(out);
    // The order is the master, the override it came with, then the new one for 25 June.
    ASSERT_EQ(components.size(), 3) << "the master, the override it had and a new one";
    EXPECT_EQ(valuesOf(components[0], u"EXDATE"_s),
              (QStringList{u"TZID=America/New_York|20240611T120000"_s,
                           u"TZID=America/New_York|20240702T120000"_s}));
    EXPECT_EQ(components[1][u"summary"].toString(), u"Concert"_s);
    EXPECT_EQ(valuesOf(components[1], u"RECURRENCE-ID"_s),
              QStringList{u"TZID=America/New_York|20240618T120000"_s});
    const QJsonObject rehearsal = components[2];
    EXPECT_EQ(valuesOf(rehearsal, u"RECURRENCE-ID"_s),
              QStringList{u"TZID=America/New_York|20240625T120000"_s});
    EXPECT_EQ(rehearsal[u"dtstart"].toString(), u"2024-06-25T13:00:00-04:00"_s);
    EXPECT_EQ(rehearsal[u"dtend"].toString(), u"2024-06-25T15:00:00-04:00"_s);
    EXPECT_EQ(rehearsal[u"summary"].toString(), u"Choir (dress rehearsal)"_s);
    EXPECT_TRUE(valuesOf(rehearsal, u"RRULE"_s).isEmpty());
    EXPECT_EQ(valuesOf(rehearsal, u"LOCATION"_s), QStringList{u"|St. Mark's"_s})
        << "an occurrence has the series' other properties";

    Diary fresh(dir.file(u"FRESH.mdb"_s));
    importFile(out, QDate(2024, 6, 1), &fresh);
    EXPECT_EQ(shown(rowsOf(fresh)), shown(rows));
}

TEST_F(Series, LaterVersionReplacesItsOccurrencesAndACancelledOneRemovesThem)
{
    import(choir());
    changeAppointment(u"2024-07-02"_s,
                      [](qm::store::Recordset& row) { row.setField(u"Desc"_s, u"Choir, mine"_s); });
    const int window = tuesdays(QDate(2023, 6, 1), QDate(2026, 6, 1));

    // An hour later from now on, and the week of 9 July called off.
    QString later =
        choir(u"SEQUENCE:1\n"_s, u"BEGIN:VEVENT\nUID:choir-2020@example.org\nSEQUENCE:1\n"
                                 u"RECURRENCE-ID;TZID=America/New_York:20240709T130000\n"
                                 u"STATUS:CANCELLED\nSUMMARY:Choir\n"
                                 u"DTSTART;TZID=America/New_York:20240709T130000\nEND:VEVENT\n"_s);
    // Moves the series an hour later, to 13:00 to 14:30 New York time, which is 19:00 to 20:30 in
    // Berlin. The EXDATE and RECURRENCE-ID shift too, so they still match occurrence start times.
    later.replace(u"T120000\nDTEND;TZID=America/New_York:20200107T133000"_s,
                  u"T130000\nDTEND;TZID=America/New_York:20200107T143000"_s);
    later.replace(u"EXDATE;TZID=America/New_York:20240611T120000"_s,
                  u"EXDATE;TZID=America/New_York:20240611T130000"_s);
    later.replace(u"RECURRENCE-ID;TZID=America/New_York:20240618T120000"_s,
                  u"RECURRENCE-ID;TZID=America/New_York:20240618T130000"_s);
    const ex::ImportSummary updated = import(later);
    EXPECT_EQ(updated.eventsUpdated, 1) << updated.text().toStdString();
    // The user changed 2 July and the later version changed it as well, which gives one
    // ChangedInBoth remark.
    EXPECT_EQ(updated.count(Kind::ChangedInBoth), 1) << updated.text().toStdString();
    QStringList rows = rowsOf(*diary);
    // The window's Tuesdays less the excluded 11 June and the cancelled 9 July, plus the user's
    // own 2 July row beside the series' new 2 July.
    EXPECT_EQ(rows.size(), window - 2 + 1) << "the user's own stays beside the later version";
    EXPECT_TRUE(rows.contains(u"2024-06-04 19:00-20:30 Choir"_s));
    EXPECT_FALSE(rows.contains(u"2024-06-04 18:00-19:30 Choir"_s));
    EXPECT_TRUE(rows.contains(u"2024-07-02 18:00-19:30 Choir, mine"_s));
    EXPECT_TRUE(rows.contains(u"2024-07-02 19:00-20:30 Choir"_s));
    EXPECT_FALSE(rows.contains(u"2024-07-09 19:00-20:30 Choir"_s)) << "a cancelled occurrence";

    // The earlier version read again changes nothing.
    EXPECT_EQ(import(choir()).appointmentsAdded, 0);
    EXPECT_EQ(shown(rowsOf(*diary)), shown(rows));

    // A cancelled master with SEQUENCE 2 removes every occurrence still linked to the series. Only
    // the row the user changed stays.
    const ex::ImportSummary cancelled =
        import(u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//Series//EN\n"_s + kNewYork +
               u"BEGIN:VEVENT\nUID:choir-2020@example.org\nSEQUENCE:2\nSTATUS:CANCELLED\n"
               u"SUMMARY:Choir\nDTSTART;TZID=America/New_York:20200107T130000\n"
               u"RRULE:FREQ=WEEKLY;BYDAY=TU\nEND:VEVENT\nEND:VCALENDAR\n"_s);
    EXPECT_EQ(cancelled.eventsCancelled, 1) << cancelled.text().toStdString();
    EXPECT_EQ(shown(rowsOf(*diary)), "2024-07-02 18:00-19:30 Choir, mine");
    EXPECT_EQ(cancelled.count(Kind::CancelledButChanged), 0)
        << "the row the user changed was no longer the series'";

    // Neither version brings it back.
    EXPECT_EQ(import(later).appointmentsAdded, 0);
    EXPECT_EQ(rowsOf(*diary).size(), 1);
}

TEST_F(Series, TimeMovingOnAddsTheNextOccurrencesOnce)
{
    import(choir());
    // An occurrence deleted here must not come back when the window moves on.
    changeAppointment(u"2024-06-04"_s);
    const int before = rowsOf(*diary).size();

    // A year on: the occurrences up to June 2027 are added; none twice, the deleted one not again.
    const ex::ImportSummary later = import(choir(), QDate(2025, 6, 1));
    EXPECT_EQ(later.appointmentsAdded, tuesdays(QDate(2026, 6, 2), QDate(2027, 6, 1)));
    const QStringList rows = rowsOf(*diary);
    // The total grows only by the added rows, so the earlier occurrences now before the window's
    // start stay.
    EXPECT_EQ(rows.size(), before + later.appointmentsAdded);
    EXPECT_EQ(rows.last(), u"2027-06-01 18:00-19:30 Choir"_s);
    EXPECT_FALSE(rows.contains(u"2024-06-04 18:00-19:30 Choir"_s));
    EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()).size(), rows.size());

    EXPECT_EQ(import(choir(), QDate(2025, 6, 1)).appointmentsAdded, 0);
}

TEST_F(Series, OpeningTheDiaryLaterAddsTheNextOccurrencesOnce)
{
    ex::ImportOptions options;
    options.localZone = QTimeZone("Europe/Berlin");
    options.today = QDate(2024, 6, 1);
    // A diary without repeating events is left as it is.
    EXPECT_EQ(ex::extendSeries(diary->path(), options), 0);
    EXPECT_EQ(number(diary->path(), "PRAGMA user_version"), 1);

    import(choir());
    EXPECT_EQ(ex::extendSeries(diary->path(), options), 0) << "opened the same day";
    // Deletes the last occurrence of the first window, 26 May 2026, which a later extension must
    // not add again.
    changeAppointment(u"2026-05-26"_s);
    const int before = rowsOf(*diary).size();

    // Six months on, the window ends 1 December 2026, so the Tuesdays from 2 June to that day are
    // added.
    options.today = QDate(2024, 12, 1);
    const int added = ex::extendSeries(diary->path(), options);
    EXPECT_EQ(added, tuesdays(QDate(2026, 6, 2), QDate(2026, 12, 1)));
    const QStringList rows = rowsOf(*diary);
    EXPECT_EQ(rows.size(), before + added);
    EXPECT_EQ(rows.last(), u"2026-12-01 18:00-19:30 Choir"_s);
    EXPECT_FALSE(rows.contains(u"2026-05-26 18:00-19:30 Choir"_s)) << "deleted by the user";
    EXPECT_EQ(ex::extendSeries(diary->path(), options), 0);
    EXPECT_EQ(shown(rowsOf(*diary)), shown(rows));
}

TEST_F(Series, EveryOccurrenceShowsAndFindsTheLocationAndDescriptionOfItsEvent)
{
    import(choir());
    const QList<AppointmentRow> rows = diary->appointments();
    QHash<QString, QString> all;
    {
        const ex::DiaryFile file(diary->path(), true);
        // Calls back once per appointment key with the details kept for it. One entry per row
        // shows every occurrence has details of its event.
        EXPECT_TRUE(ex::KeptDetails::forEachAppointment(
            file.connection(), [&](const QString& key, const ex::KeptDetails& details) {
                all.insert(key, details.location);
            }));
    }
    EXPECT_EQ(all.size(), rows.size());
    auto source = qm::test::openSource(diary->path(), u"Appoint"_s);
    // Looks up only the first and last occurrence, which must agree with the full walk above and
    // carry the master's description.
    const QHash<QString, ex::KeptDetails> some =
        ex::KeptDetails::ofAppointments(*source, {rows.first().key, rows.last().key});
    ASSERT_EQ(some.size(), 2);
    EXPECT_EQ(some.value(rows.first().key).location.toStdString(),
              all.value(rows.first().key).toStdString());
    EXPECT_EQ(some.value(rows.last().key).description.toStdString(), "Bring the scores");
}

TEST_F(Series, WeeklyAllDayEventWithoutAnEndShowsOnlyInTheWindow)
{
    // An all-day weekly event from Monday 6 January 2020 without an end becomes a note and a
    // category on each Monday in the window, not appointments.
    const ex::ImportSummary summary =
        import(u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//Series//EN\n"
               u"BEGIN:VEVENT\nUID:bins@example.org\nSUMMARY:Bins out\nCATEGORIES:Other\n"
               u"DTSTART;VALUE=DATE:20200106\nRRULE:FREQ=WEEKLY\nEND:VEVENT\nEND:VCALENDAR\n"_s);
    int mondays = 0;
    for (QDate day(2023, 6, 1); day <= QDate(2026, 6, 1); day = day.addDays(1))
        mondays += day.dayOfWeek() == Qt::Monday ? 1 : 0;
    EXPECT_EQ(summary.noteTextsAdded, mondays) << summary.text().toStdString();
    EXPECT_EQ(summary.categoriesSet, mondays);
    // 1 June 2023 was a Thursday, so the first Monday is 5 June. 1 June 2026, the window's last
    // day, is itself a Monday.
    EXPECT_EQ(diary->days().first().day, u"2023-06-05"_s);
    EXPECT_EQ(diary->days().last().day, u"2026-06-01"_s);
}

} // namespace
