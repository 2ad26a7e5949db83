// SPDX-License-Identifier: GPL-3.0-or-later
// Events from other programs kept whole: imported once by their UID wherever the user moves them,
// written back with everything the diary does not show and with what the user changed in the
// diary, told in the summary; a diary that never took such an event stays as it was.
#include "CalendarFiles.h"
#include "DiaryFixture.h"
#include "exchange/CalendarExport.h"
#include "exchange/CalendarImport.h"
#include "store/Recordset.h"
#include "tests/store/StoreFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using qm::test::AppointmentRow;
using qm::test::Diary;
using qm::test::number;
namespace ex = qm::exchange;

namespace
{

// The sample holds two events, as the check on original.size() requires: the design review, with
// an alarm, and the stand-up.
const QString kSample = QStringLiteral(QM_EXCHANGE_SAMPLES "/groupware-invitation.ics");
const QString kReviewUid = u"7f3c9a12-5b8e-4d21-9c0a-e4b7d6f1a238@groupware.example.org"_s;
const QString kStandUpUid = u"b41e0d77-23aa-4f8e-8d6c-90c2f5e1c704@groupware.example.org"_s;

// Changes the first row of a table that matches, as the windows store a change.
void changeRow(const QString& diary, const QString& table, const QString& field,
               const QString& value, const std::function<void(qm::store::Recordset&)>& change)
{
    // Walks the table's rows in order and hands the first whose field matches to change. That
    // callback must call Edit/Update or Delete itself. When no row matches, the test fails.
    auto source = qm::test::openSource(diary, table);
    for (qm::store::Recordset& rows = source->recordset(); !rows.isEOF(); rows.MoveNext()) {
        if (rows.field(field).toString() == value) {
            change(rows);
            return;
        }
    }
    FAIL() << "no row with " << value.toStdString();
}

// Gives 1 when the diary has a CalendarItems table and 0 when it has none; LIKE without wildcards
// matches the name in any letter case.
qint64 itemTables(const QString& path)
{
    return number(path, "SELECT count(*) FROM sqlite_master WHERE name LIKE 'CalendarItems' AND "
                        "type = 'table'");
}

class CalendarItems : public ::testing::Test
{
protected:
    void SetUp() override { diary = std::make_unique<Diary>(dir.file(u"DIARY.mdb"_s)); }

    // A fixed zone and a fixed today of 2024-06-01 keep the results the same on every run. The
    // series window in the summaries runs from a year before today to two years after, 2023-06-01
    // to 2026-06-01.
    ex::ImportSummary import(const QString& path)
    {
        ex::ImportOptions options;
        options.localZone = QTimeZone("Europe/Berlin");
        options.today = QDate(2024, 6, 1);
        ex::ImportSummary summary = ex::importCalendar(diary->path(), path, options);
        EXPECT_TRUE(summary.ok) << summary.text().toStdString();
        return summary;
    }

    // Every call writes to the same out.ics, so a path from an earlier call now holds the newest
    // export.
    QString exported()
    {
        return qm::test::exportStamped(diary->path(), dir.file(u"out.ics"_s),
                                       QTimeZone("Europe/Berlin"));
    }

    // The VEVENTs of a file by UID, as the independent parser reads them.
    static QHash<QString, QJsonObject> eventsOf(const QString& path)
    {
        // Keyed by UID, so components sharing a UID, such as a master and its override, keep only
        // the last one read.
        QHash<QString, QJsonObject> events;
        for (const QJsonObject& c : qm::test::readWithIndependentParser(path)) {
            if (c[u"kind"] == u"VEVENT"_s)
                events.insert(c[u"uid"].toString(), c);
        }
        return events;
    }

    // The properties of an event but those named, and its categories as a set: a file may give
    // several categories in one line or in one line each.
    static QJsonArray propertiesBut(const QJsonObject& event, const QSet<QString>& names)
    {
        // The kept properties stay in file order, so two events compare equal only when their
        // other properties come in the same order.
        QJsonArray kept;
        for (const QJsonValue& p : event[u"properties"].toArray()) {
            if (!names.contains(p.toArray()[0].toString()) &&
                p.toArray()[0].toString() != u"CATEGORIES"_s)
                kept.append(p);
        }
        return kept;
    }
    static QSet<QString> categoriesOf(const QJsonObject& event)
    {
        QSet<QString> set;
        for (const QJsonValue& c : event[u"categories"].toArray())
            set.insert(c.toString());
        return set;
    }

    qm::test::TempDir dir;
    std::unique_ptr<Diary> diary;
};

// One edit a user might make in the diary, run on a fresh import of the sample.
struct UserChange {
    // Label for SCOPED_TRACE.
    const char* what;
    // Edits the diary file at the given path.
    std::function<void(const QString& diary)> change;
    QSet<QString> changedProperties; // beside CATEGORIES, compared as a set
    // Extra checks on the exported review event, given the original for comparison.
    std::function<void(const QJsonObject& original, const QJsonObject& exported)> check;
};

TEST_F(CalendarItems, ForeignEventGoesOutWithAllItHeldAndWhatTheUserChanged)
{
    // For every case naming them, both stamps must carry the export's fixed time. The "nothing"
    // case names none, so its stamps must match the original.
    const QSet<QString> stamps = {u"DTSTAMP"_s, u"LAST-MODIFIED"_s};
    const QList<UserChange> cases = {
        {"nothing",
         [](const QString&) {},
         {},
         [](const QJsonObject& original, const QJsonObject& out) {
             EXPECT_EQ(out[u"dtstart"], original[u"dtstart"]);
             EXPECT_EQ(categoriesOf(out), categoriesOf(original));
         }},
        {"its text",
         [](const QString& path) {
             // A text change is expected to alter SUMMARY and the stamps only. SEQUENCE is not in
             // the set, so it must stay as it came.
             changeRow(path, u"Appoint"_s, u"Desc"_s, u"Design review"_s, [](auto& rows) {
                 rows.Edit();
                 rows.setField(u"Desc"_s, u"Design review, second round"_s);
                 rows.Update();
             });
         },
         stamps + QSet<QString>{u"SUMMARY"_s},
         [](const QJsonObject& original, const QJsonObject& out) {
             EXPECT_EQ(out[u"summary"], u"Design review, second round"_s);
             EXPECT_EQ(out[u"dtstart"], original[u"dtstart"]);
         }},
        {"its time",
         [](const QString& path) {
             // Moving the time changes DTSTART, DTEND and SEQUENCE; 16:00 in Berlin in March is
             // written with +01:00.
             changeRow(path, u"Appoint"_s, u"Desc"_s, u"Design review"_s, [](auto& rows) {
                 rows.Edit();
                 rows.setField(u"BeginTime"_s, u"16:00"_s);
                 rows.setField(u"EndTime"_s, u"17:15"_s);
                 rows.Update();
             });
         },
         stamps + QSet<QString>{u"DTSTART"_s, u"DTEND"_s, u"SEQUENCE"_s},
         [](const QJsonObject&, const QJsonObject& out) {
             // In the event's own zone, which is the diary's clock here.
             EXPECT_EQ(out[u"dtstart"], u"2024-03-12T16:00:00+01:00"_s);
             EXPECT_EQ(out[u"dtend"], u"2024-03-12T17:15:00+01:00"_s);
             EXPECT_EQ(out[u"summary"], u"Design review"_s);
             EXPECT_TRUE(out[u"properties"].toArray().contains(
                 QJsonArray{u"SEQUENCE"_s, QJsonObject(), u"3"_s}));
         }},
        {"its day's category",
         [](const QString& path) {
             // The new category is expected beside the two categories the summary counts as kept
             // with the event, with no fourth one.
             changeRow(path, u"Master"_s, u"Date"_s, u"2024-03-12"_s, [](auto& rows) {
                 rows.Edit();
                 rows.setField(u"StyleSet"_s, u"Vacation"_s);
                 rows.Update();
             });
         },
         stamps,
         [](const QJsonObject&, const QJsonObject& out) {
             EXPECT_EQ(categoriesOf(out),
                       (QSet<QString>{u"Vacation"_s, u"Architecture"_s, u"Q2 planning"_s}));
         }},
    };
    const QHash<QString, QJsonObject> original = eventsOf(kSample);
    ASSERT_EQ(original.size(), 2);
    int n = 0;
    for (const UserChange& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own diary file D1 to D4, so edits from earlier cases do not carry
        // over.
        diary = std::make_unique<Diary>(dir.file(u"D%1.mdb"_s.arg(++n)));
        import(kSample);
        c.change(diary->path());
        const QString path = exported();
        const QHash<QString, QJsonObject> out = eventsOf(path);

        // The foreign UIDs stay, and the event the user left alone goes out as it came.
        ASSERT_TRUE(out.contains(kReviewUid));
        ASSERT_TRUE(out.contains(kStandUpUid));
        // The stand-up is untouched, so even its DTSTAMP must equal the original.
        EXPECT_EQ(out[kStandUpUid][u"properties"], original[kStandUpUid][u"properties"]);

        const QJsonObject review = out[kReviewUid];
        // Apart from the properties the case expects to change, and the categories compared as a
        // set below, every property must match the original in value and order.
        EXPECT_EQ(propertiesBut(review, c.changedProperties),
                  propertiesBut(original[kReviewUid], c.changedProperties));
        EXPECT_EQ(review[u"inner"], original[kReviewUid][u"inner"]); // the alarm
        c.check(original[kReviewUid], review);
        for (const QString& name : c.changedProperties) {
            if (stamps.contains(name)) {
                EXPECT_TRUE(review[u"properties"].toArray().contains(
                    QJsonArray{name, QJsonObject(), u"20250102T030405Z"_s}))
                    << name.toStdString();
            }
        }
        // The zone the kept event names goes out with it.
        const QList<QByteArray> lines = qm::test::contentLines(path);
        EXPECT_TRUE(lines.contains("TZID:Europe/Berlin\r"));
    }
}

TEST_F(CalendarItems, EventsLeftAloneGoOutAsTheTextsTheyWereKeptAs)
{
    import(kSample);
    // The item of a moved event is written anew; the other's kept text goes out byte for byte.
    changeRow(diary->path(), u"Appoint"_s, u"Desc"_s, u"Stand-up"_s, [](auto& rows) {
        rows.Edit();
        rows.setField(u"BeginTime"_s, u"10:00"_s);
        rows.Update();
    });
    // Reads the text stored for each UID straight from the table, without going through the code
    // under test.
    QHash<QString, QByteArray> kept;
    sqlite3* db = nullptr;
    sqlite3_open_v2(diary->path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT uid, component FROM CalendarItems", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        kept.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))),
                    QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    ASSERT_EQ(kept.size(), 2);

    QFile file(exported());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray out = file.readAll();
    // The review is unchanged, so its stored bytes appear verbatim in the export. The stand-up was
    // rewritten, so its old text is absent. Both still go out, two VEVENTs in all.
    EXPECT_TRUE(out.contains(kept[kReviewUid]));
    EXPECT_FALSE(out.contains(kept[kStandUpUid]));
    EXPECT_EQ(out.count("BEGIN:VEVENT"), 2);
}

TEST_F(CalendarItems, EventIsTakenOnceByItsUidWhereverTheUserMovedIt)
{
    EXPECT_EQ(import(kSample).appointmentsAdded, 2);
    // Moving the review to another day checks that the next import matches it by UID, not by date.
    changeRow(diary->path(), u"Appoint"_s, u"Desc"_s, u"Design review"_s, [](auto& rows) {
        rows.Edit();
        rows.setField(u"Date"_s, u"2024-03-13"_s);
        rows.Update();
    });
    const QList<AppointmentRow> rows = diary->appointments();

    const ex::ImportSummary again = import(kSample);
    EXPECT_EQ(again.appointmentsAdded, 0);
    // Both events are reported as already in the diary. No "kept with" line appears, since nothing
    // new was kept.
    EXPECT_EQ(again.count(ex::ImportRemark::Kind::AlreadyInDiary), 2);
    EXPECT_FALSE(again.text().contains(u"kept with"_s)) << again.text().toStdString();
    EXPECT_EQ(diary->appointments(), rows);

    // Its own export, taken back, is the diary already too.
    EXPECT_EQ(import(exported()).appointmentsAdded, 0);
    EXPECT_EQ(diary->appointments(), rows);
}

TEST_F(CalendarItems, DeletedAppointmentGoesOutNoMoreAndComesBackOnTheNextImport)
{
    import(kSample);
    // Deleting the appointment row drops the event from the export; the next import of the sample
    // adds it once more.
    changeRow(diary->path(), u"Appoint"_s, u"Desc"_s, u"Design review"_s,
              [](auto& rows) { rows.Delete(); });
    const QHash<QString, QJsonObject> out = eventsOf(exported());
    EXPECT_FALSE(out.contains(kReviewUid));
    EXPECT_TRUE(out.contains(kStandUpUid));
    EXPECT_EQ(out.size(), 1);

    EXPECT_EQ(import(kSample).appointmentsAdded, 1);
    EXPECT_TRUE(eventsOf(exported()).contains(kReviewUid));
    // Two items, not three: re-adding the event does not add a second item for it.
    EXPECT_EQ(number(diary->path(), "SELECT count(*) FROM CalendarItems"), 2);
}

TEST_F(CalendarItems, OnlyADiaryThatTookAForeignEventGetsTheTableAndANewVersion)
{
    // This diary holds only its own appointment and note; its version is taken so it can be shown
    // unchanged later.
    diary->addAppointment(u"2024-03-05"_s, u"09:00"_s, u"10:00"_s, u"Own"_s,
                          u"2024-03-01 09:00:00"_s);
    diary->addDay(u"2024-03-05"_s, u"A note"_s, u"Event"_s);
    const qint64 version = number(diary->path(), "PRAGMA user_version");

    // Its own export, and that export taken into another diary, leave both as they were.
    const QString own = exported();
    Diary other(dir.file(u"OTHER.mdb"_s));
    ASSERT_TRUE(ex::importCalendar(other.path(), own).ok);
    // Neither the exporting diary nor the importing one gains the table or a new version.
    for (const QString& path : {diary->path(), other.path()}) {
        EXPECT_EQ(itemTables(path), 0) << path.toStdString();
        EXPECT_EQ(number(path, "PRAGMA user_version"), version);
    }

    import(kSample);
    EXPECT_EQ(itemTables(diary->path()), 1);
    // Taking a foreign event creates the table and sets the version to 2.
    EXPECT_EQ(number(diary->path(), "PRAGMA user_version"), 2);
    EXPECT_EQ(number(diary->path(), "SELECT count(*) FROM CalendarItems"), 2);
}

TEST_F(CalendarItems, SummaryTellsWhatWasKeptWithoutBeingShown)
{
    const ex::ImportSummary summary = import(kSample);
    const QStringList lines = summary.text().split(u'\n');
    ASSERT_GE(lines.size(), 2) << summary.text().toStdString();
    EXPECT_TRUE(lines[0].startsWith(u"Imported from "_s));
    // The counts are those the sample's two events give.
    EXPECT_TRUE(lines[0].endsWith(u": 2 appointments, 0 note texts and 1 day category."_s))
        << lines[0].toStdString();
    // The kept-but-not-shown line counts every kind of content the diary keeps without showing it.
    EXPECT_EQ(lines[1], u"- 1 description, 2 locations, 2 attendees, 1 organizer, 1 alarm, 1 link, "
                        u"2 other categories, 4 other properties kept with their appointments."_s);
}

TEST_F(CalendarItems, ItemsAndTheirTableAreMadeInTheImportsTransaction)
{
    // A diary another tool made refuses the second appointment: the first one's item, and the
    // table made for it, go with the rest of the import.
    const QString path = dir.file(u"REFUSING.mdb"_s);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE Appoint (Date DATETIME, BeginTime DATETIME, EndTime "
                           "DATETIME, Desc VARCHAR(50) CHECK (Desc <> 'Stand-up'), Picture "
                           "VARCHAR(50), TagVariant DATETIME);"
                           "CREATE TABLE Master (Date DATETIME, Notes LONGTEXT, StyleSet "
                           "VARCHAR(50)); PRAGMA user_version = 1",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const ex::ImportSummary summary = ex::importCalendar(path, kSample);
    // Nothing of the failed import stays: no appointment, no CalendarItems table and version 1. So
    // the table creation and the version change happen in the same transaction as the rows.
    EXPECT_FALSE(summary.ok);
    EXPECT_TRUE(summary.text().contains(u"Nothing was imported"_s)) << summary.text().toStdString();
    EXPECT_EQ(number(path, "SELECT count(*) FROM Appoint"), 0);
    EXPECT_EQ(itemTables(path), 0);
    EXPECT_EQ(number(path, "PRAGMA user_version"), 1);

    // The event it takes is kept in a table made then.
    const QString single = dir.file(u"single.ics"_s);
    // The DTSTART carries no zone.
    qm::test::writeCalendar(single, u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//Exchange//EN\n"
                                    u"BEGIN:VEVENT\nUID:one@example.org\nDTSTART:20240305T100000\n"
                                    u"SUMMARY:Taken\nEND:VEVENT\nEND:VCALENDAR\n"_s);
    EXPECT_TRUE(ex::importCalendar(path, single).ok);
    EXPECT_EQ(number(path, "SELECT count(*) FROM CalendarItems"), 1);
    EXPECT_EQ(number(path, "PRAGMA user_version"), 2);
}

// One incoming event: a label for the trace, the lines added to its VEVENT and checks on its
// export.
struct OwnOrNoUid {
    const char* why;
    QString properties;
    std::function<void(const QJsonObject& exported)> check;
};

TEST_F(CalendarItems, EventsOfOurOwnOrWithoutUidAreKeptForWhatTheDiaryCannotShow)
{
    const QList<OwnOrNoUid> cases = {
        {"our UID, a location added elsewhere",
         u"UID:appointment-20240301T090000@quillmere\nLOCATION:Cafe\n"_s,
         [](const QJsonObject& event) {
             EXPECT_EQ(event[u"uid"], u"appointment-20240301T090000@quillmere"_s);
         }},
        {"no UID", u"DESCRIPTION:Bring the keys\n"_s,
         [](const QJsonObject& event) {
             EXPECT_TRUE(event[u"uid"].toString().endsWith(u"@quillmere"_s));
         }},
    };
    int n = 0;
    for (const OwnOrNoUid& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh diary per case; in.ics is overwritten each time.
        diary = std::make_unique<Diary>(dir.file(u"O%1.mdb"_s.arg(++n)));
        const QString path = dir.file(u"in.ics"_s);
        qm::test::writeCalendar(path,
                                u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//Exchange//EN\n"
                                u"BEGIN:VEVENT\nDTSTART:20240305T100000\n"
                                u"DTEND:20240305T110000\nSUMMARY:Pick-up\n"_s +
                                    c.properties + u"END:VEVENT\nEND:VCALENDAR\n"_s);
        EXPECT_EQ(import(path).appointmentsAdded, 1);
        const QHash<QString, QJsonObject> events = eventsOf(exported());
        ASSERT_EQ(events.size(), 1);
        const QJsonObject event = events.begin().value();
        c.check(event);
        const QJsonArray written =
            qm::test::readWithIndependentParser(path)[0][u"properties"].toArray();
        for (const QJsonValue& p : written) {
            // DTSTAMP is the one input property allowed to differ in the export. Every other
            // property must appear there unchanged.
            if (p.toArray()[0] != u"DTSTAMP"_s) {
                EXPECT_TRUE(event[u"properties"].toArray().contains(p))
                    << p.toArray()[0].toString().toStdString();
            }
        }
        // Taken back, it is the diary's already.
        EXPECT_EQ(import(path).appointmentsAdded, 0);
    }
}

TEST_F(CalendarItems, TitleTooLongForAnAppointmentGoesOutWhole)
{
    // The title is longer than the appointment keeps, which each import reports as TitleShortened.
    const QString title = u"Quarterly review of the regional offices, their budgets and staff"_s;
    const QString path = dir.file(u"in.ics"_s);
    qm::test::writeCalendar(path, u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//Exchange//EN\n"
                                  u"BEGIN:VEVENT\nUID:long@example.org\nDTSTART:20240305T100000\n"
                                  u"LOCATION:Hall\nSUMMARY:"_s +
                                      title + u"\nEND:VEVENT\nEND:VCALENDAR\n"_s);
    // Taken now, and taken again by a diary that took the file before it kept events.
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before ? "imported before" : "imported now");
        diary = std::make_unique<Diary>(dir.file(before ? u"BEFORE.mdb"_s : u"NOW.mdb"_s));
        EXPECT_EQ(import(path).count(ex::ImportRemark::Kind::TitleShortened), 1);
        // Dropping the table makes the diary look as if it took the file before events were kept.
        // The second import adds no appointment, yet the export still carries the whole title and
        // location, so the event is kept anew.
        if (before) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(diary->path().toUtf8().constData(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, "DROP TABLE CalendarItems", nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
            EXPECT_EQ(import(path).appointmentsAdded, 0);
        }
        ASSERT_EQ(diary->appointments().size(), 1);
        EXPECT_NE(diary->appointments()[0].desc, title);
        const QJsonObject event = eventsOf(exported()).value(u"long@example.org"_s);
        EXPECT_EQ(event[u"summary"], title);
        EXPECT_TRUE(event[u"properties"].toArray().contains(
            QJsonArray{u"LOCATION"_s, QJsonObject(), u"Hall"_s}));
    }
}

// The all-day event comes without a UID and the weekly one with a UID. COUNT=3 on the weekly one
// gives three appointments, on 2, 9 and 16 April.
TEST_F(CalendarItems, SummaryTellsWhatAllDayAndRepeatingEventsHeldThatWasNotKept)
{
    const QString path = dir.file(u"in.ics"_s);
    qm::test::writeCalendar(path, uR"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Tests//Exchange//EN
BEGIN:VEVENT
DTSTART;VALUE=DATE:20240401
RRULE:FREQ=YEARLY;COUNT=1
SUMMARY:Easter Monday
DESCRIPTION:Offices closed
CATEGORIES:Vacation
END:VEVENT
BEGIN:VEVENT
UID:weekly@example.org
DTSTART:20240402T090000
DTEND:20240402T093000
RRULE:FREQ=WEEKLY;COUNT=3
SUMMARY:Weekly sync
LOCATION:Room 1
BEGIN:VALARM
ACTION:DISPLAY
DESCRIPTION:Soon
TRIGGER:-PT5M
END:VALARM
END:VEVENT
END:VCALENDAR
)"_s);
    const ex::ImportSummary summary = import(path);
    EXPECT_EQ(summary.appointmentsAdded, 3);
    const QStringList lines = summary.text().split(u'\n');
    // A heading line, then one line each for the series kept whole, the content kept with
    // appointments and what was not kept.
    ASSERT_EQ(lines.size(), 4) << summary.text().toStdString();
    // The repeating event is kept whole, with its location and alarm; the all-day series,
    // which came without a UID, is not.
    EXPECT_EQ(lines[1], u"- 1 repeating event kept whole: its occurrences from 2023-06-01 to "
                        u"2026-06-01 are in the diary."_s);
    EXPECT_EQ(lines[2], u"- 1 location, 1 alarm kept with their appointments."_s);
    // Only the description counts here: the all-day series had no UID, so its description was not
    // kept.
    EXPECT_EQ(lines[3], u"- 1 description of all-day and repeating events were not kept."_s);
}

} // namespace
