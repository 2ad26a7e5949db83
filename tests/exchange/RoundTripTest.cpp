// SPDX-License-Identifier: GPL-3.0-or-later
// Export and import together: a diary written to iCalendar and read into an empty diary gives
// back every appointment, note and category; the file reads the same with an independent parser;
// importing a file twice adds nothing the second time.
#include "CalendarFiles.h"
#include "DiaryFixture.h"
#include "exchange/CalendarExport.h"
#include "exchange/CalendarImport.h"
#include "store/Connection.h"
#include "tests/support/OrdinaryUser.h"

#include <QDir>
#include <QJsonArray>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using qm::test::AppointmentRow;
using qm::test::DayRow;
using qm::test::Diary;
namespace ex = qm::exchange;

namespace
{

// Each case pairs a day, a begin and an end time, a description and the appointment's key, and
// `why` names the case in failure output. The emoji case counts characters, not UTF-16 units:
// "Party " is 6, then 2 emoji and 42 balloons, giving 50 characters in 94 UTF-16 units.
struct TrickyAppointment {
    const char* why;
    QString day, begin, end, desc, key;
};

// Days and texts that a writer or a reader easily gets wrong.
const QList<TrickyAppointment> kAppointments = {
    {"first day of the years", u"1990-01-01"_s, u"00:00"_s, u"00:30"_s, u"New year"_s,
     u"1995-06-01 08:00:00"_s},
    {"last day, ending at 23:59", u"2100-12-31"_s, u"23:30"_s, u"23:59"_s, u"Last half hour"_s,
     u"2024-01-02 03:04:05"_s},
    {"29 February", u"2024-02-29"_s, u"12:00"_s, u"13:00"_s, u"Leap day"_s,
     u"2024-02-01 12:00:00"_s},
    {"commas, semicolons, backslash", u"2024-03-05"_s, u"09:00"_s, u"10:30"_s,
     u"Lunch; then, maybe \\ coffee: yes"_s, u"2024-03-01 09:00:00"_s},
    {"emoji filling all 50 characters", u"2024-03-05"_s, u"11:00"_s, u"11:30"_s,
     u"Party 🎉🎂"_s + QString(u"🎈"_s).repeated(42), u"2024-03-01 09:00:01"_s},
    {"right-to-left text", u"2024-03-06"_s, u"14:00"_s, u"15:00"_s, u"פגישה עם דני"_s,
     u"2024-03-01 09:00:02"_s},
    {"times with seconds", u"2024-03-07"_s, u"08:15:30"_s, u"08:45:10"_s, u"Seconds"_s,
     u"2024-03-01 09:00:03"_s},
    {"key at midnight", u"2024-03-08"_s, u"16:00"_s, u"16:30"_s, u"Midnight key"_s,
     u"2024-03-08"_s},
    {"empty text", u"2024-03-09"_s, u"10:00"_s, u"10:30"_s, u""_s, u"2024-03-01 09:00:04"_s},
};

// Notes and category are QVariant so that a null variant stands for a missing value, apart from an
// empty string.
struct TrickyDay {
    const char* why;
    QString day;
    QVariant notes, styleSet;
};

// Four of these days also carry appointments in kAppointments, so a note and appointments share a
// day in the file. The last note repeats a phrase with four letters outside ASCII twenty times.
// Its line far exceeds the fold width, and some folds can land inside a two-byte character.
const QList<TrickyDay> kDays = {
    {"multi-line note with a category", u"2024-02-29"_s,
     u"First line\nSecond line\n\nAfter an empty line\n"_s, u"Event"_s},
    {"commas and semicolons", u"1990-01-01"_s, u"a,b;c\\d \"quoted\""_s, u"Meeting"_s},
    {"category without a note", u"2100-12-31"_s, QVariant(), u"Vacation"_s},
    {"note without a category", u"2024-03-05"_s, u"Only a note"_s, QVariant()},
    {"emoji and right-to-left", u"2024-07-04"_s, u"Fireworks 🎆 and مرحبا بالعالم"_s, u"Other"_s},
    {"a long line that must be folded", u"2000-01-01"_s,
     QString(u"Ünïcödé words, folded at octets; "_s).repeated(20) + u"end"_s, u"Event"_s},
};

class RoundTrip : public ::testing::Test
{
protected:
    // Each test gets a new source diary holding every tricky appointment and day. `calendar` is
    // only a path here: no file exists there until an export writes one, and the refusal test
    // relies on that.
    void SetUp() override
    {
        source = std::make_unique<Diary>(dir.file(u"SOURCE.mdb"_s));
        for (const TrickyAppointment& a : kAppointments)
            source->addAppointment(a.day, a.begin, a.end, a.desc, a.key);
        for (const TrickyDay& d : kDays)
            source->addDay(d.day, d.notes, d.styleSet);
        calendar = dir.file(u"diary.ics"_s);
    }

    // Takes the list by value and returns it sorted by key, so two diaries compare equal whatever
    // order their rows come back in. Every key in kAppointments is distinct, so the order is total
    // for the fixture's rows.
    static QList<AppointmentRow> byKey(QList<AppointmentRow> rows)
    {
        std::sort(rows.begin(), rows.end(),
                  [](const AppointmentRow& a, const AppointmentRow& b) { return a.key < b.key; });
        return rows;
    }

    // A day as the calendar window shows it: no note and an empty note look the same.
    static QList<DayRow> shown(QList<DayRow> rows)
    {
        // A field reading "<null>" is cleared, so a day whose note or category is null compares
        // equal to one where it is empty, as the calendar window shows them.
        for (DayRow& row : rows) {
            if (row.notes == u"<null>"_s)
                row.notes.clear();
            if (row.styleSet == u"<null>"_s)
                row.styleSet.clear();
        }
        // std::sort is not stable, so two rows of one day could compare in either order; kDays has
        // one row per day.
        std::sort(rows.begin(), rows.end(),
                  [](const DayRow& a, const DayRow& b) { return a.day < b.day; });
        return rows;
    }

    // Declared before `source`, so the directory outlives the diary file inside it when the
    // fixture is destroyed.
    qm::test::TempDir dir;
    std::unique_ptr<Diary> source;
    QString calendar;
};

TEST_F(RoundTrip, EmptyDiaryGetsBackEveryAppointmentNoteAndCategory)
{
    // Exports the whole diary, since no range is given; the counts must match the fixture exactly.
    const ex::ExportResult exported = ex::exportCalendar(source->path(), calendar);
    ASSERT_TRUE(exported.ok) << exported.message.toStdString();
    EXPECT_EQ(exported.appointments, kAppointments.size());
    EXPECT_EQ(exported.days, kDays.size());

    // A second diary at a new path receives the import, so every row it ends with came from the
    // file.
    Diary target(dir.file(u"TARGET.mdb"_s));
    const ex::ImportSummary imported = ex::importCalendar(target.path(), calendar);
    ASSERT_TRUE(imported.ok) << imported.text().toStdString();
    // An empty remarks list means the reader found nothing in the file to warn about or skip.
    EXPECT_TRUE(imported.remarks.isEmpty()) << imported.text().toStdString();
    EXPECT_EQ(imported.appointmentsAdded, kAppointments.size());

    EXPECT_EQ(byKey(target.appointments()), byKey(source->appointments()));
    EXPECT_EQ(shown(target.days()), shown(source->days()));
}

TEST_F(RoundTrip, SecondImportOfTheSameFileAddsNothing)
{
    ASSERT_TRUE(ex::exportCalendar(source->path(), calendar).ok);
    Diary target(dir.file(u"TARGET.mdb"_s));
    ASSERT_TRUE(ex::importCalendar(target.path(), calendar).ok);
    const QList<AppointmentRow> appointments = target.appointments();
    const QList<DayRow> days = target.days();

    // The second import must recognise every event: one AlreadyInDiary remark per appointment,
    // nine in all, and no row or day changed.
    const ex::ImportSummary again = ex::importCalendar(target.path(), calendar);
    ASSERT_TRUE(again.ok) << again.text().toStdString();
    EXPECT_EQ(again.appointmentsAdded, 0);
    EXPECT_EQ(again.noteTextsAdded, 0);
    EXPECT_EQ(again.categoriesSet, 0);
    EXPECT_EQ(again.count(ex::ImportRemark::Kind::AlreadyInDiary), kAppointments.size());
    EXPECT_EQ(target.appointments(), appointments);
    EXPECT_EQ(target.days(), days);

    // The diary the file came from holds it all already, too.
    const QList<AppointmentRow> own = source->appointments();
    // Importing back into the diary the file was written from matches every appointment as well.
    EXPECT_EQ(ex::importCalendar(source->path(), calendar).appointmentsAdded, 0);
    EXPECT_EQ(source->appointments(), own);
}

TEST_F(RoundTrip, IndependentParserReadsEveryComponentAsWritten)
{
    // A fixed stamp makes every DTSTAMP predictable: the date and time passed here must come back
    // from the parser as "2025-01-02T03:04:05+00:00".
    ASSERT_TRUE(ex::exportCalendar(source->path(), calendar, std::nullopt,
                                   {QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC)})
                    .ok);
    const QList<QJsonObject> components = qm::test::readWithIndependentParser(calendar);

    QSet<QString> uids;
    int events = 0, journals = 0;
    for (const QJsonObject& c : components) {
        const QString uid = c[u"uid"].toString();
        // UIDs must be unique across all components, events and journals alike.
        EXPECT_FALSE(uids.contains(uid)) << "UID twice: " << uid.toStdString();
        uids.insert(uid);
        EXPECT_EQ(c[u"dtstamp"].toString(), u"2025-01-02T03:04:05+00:00"_s);
        if (c[u"kind"] == u"VEVENT"_s) {
            ++events;
            // Two appointments fall on 2024-03-05, so the match needs both the summary and the
            // date prefix of DTSTART.
            const auto a = std::find_if(kAppointments.begin(), kAppointments.end(),
                                        [&](const TrickyAppointment& t) {
                                            return c[u"summary"].toString() == t.desc &&
                                                   c[u"dtstart"].toString().startsWith(t.day);
                                        });
            ASSERT_NE(a, kAppointments.end()) << "unexpected " << uid.toStdString();
            // Floating times: no offset after the clock time.
            EXPECT_EQ(c[u"dtstart"].toString(),
                      a->day + u'T' + (a->begin.size() == 5 ? a->begin + u":00"_s : a->begin))
                << a->why;
            EXPECT_EQ(c[u"dtend"].toString(),
                      a->day + u'T' + (a->end.size() == 5 ? a->end + u":00"_s : a->end))
                << a->why;
        } else {
            ++journals;
            const auto d = std::find_if(kDays.begin(), kDays.end(), [&](const TrickyDay& t) {
                return c[u"dtstart"].toString() == t.day;
            });
            ASSERT_NE(d, kDays.end()) << "unexpected " << uid.toStdString();
            // For a day without a note both sides read as an empty string: a null QVariant
            // converts to an empty QString, and a missing JSON key converts to one too.
            EXPECT_EQ(c[u"description"].toString(), d->notes.toString()) << d->why;
            const QJsonArray expected =
                d->styleSet.isNull() ? QJsonArray() : QJsonArray{d->styleSet.toString()};
            EXPECT_EQ(c[u"categories"].toArray(), expected) << d->why;
        }
    }
    // Together with the unique-UID check, these counts show that each fixture row is written
    // exactly once.
    EXPECT_EQ(events, kAppointments.size());
    EXPECT_EQ(journals, kDays.size());
}

TEST_F(RoundTrip, FileIsFoldedIntoShortLinesOfWholeCharacters)
{
    ASSERT_TRUE(ex::exportCalendar(source->path(), calendar).ok);
    // Lines are split on LF, so each must still end in the CR of a CRLF pair. The length check
    // drops that CR, leaving the 75-octet limit of iCalendar.
    for (const QByteArray& line : qm::test::contentLines(calendar)) {
        ASSERT_TRUE(line.endsWith('\r')) << "a line without CRLF: " << line.toStdString();
        EXPECT_LE(line.size() - 1, 75) << line.toStdString();
        // A fold never splits a UTF-8 sequence: each line decodes on its own.
        EXPECT_EQ(QString::fromUtf8(line).toUtf8(), line) << line.toStdString();
    }
}

TEST_F(RoundTrip, UidsStayTheSameOnEveryExportAndForAnyRange)
{
    // A second appointment with the key of the "Lunch" row, on the same day, so two rows now share
    // that key.
    source->addAppointment(u"2024-03-05"_s, u"17:00"_s, u"18:00"_s, u"Same key, same day"_s,
                           u"2024-03-01 09:00:00"_s);
    // Each call overwrites the same calendar file and maps summaries to UIDs. The summaries are
    // distinct, so no entry is lost.
    const auto uidsOf = [&](std::optional<ex::DayRange> range) {
        EXPECT_TRUE(ex::exportCalendar(source->path(), calendar, range).ok);
        QMap<QString, QString> uids; // summary -> UID
        for (const QJsonObject& c : qm::test::readWithIndependentParser(calendar)) {
            if (c[u"kind"] == u"VEVENT"_s)
                uids.insert(c[u"summary"].toString(), c[u"uid"].toString());
        }
        return uids;
    };
    const QMap<QString, QString> whole = uidsOf(std::nullopt);
    // The UID is built from the key. "2024-03-01 09:00:00" becomes
    // "appointment-20240301T090000@quillmere", the second row with that key gains "-2", and a key
    // with only a date reads as midnight, T000000.
    EXPECT_EQ(whole.value(u"Lunch; then, maybe \\ coffee: yes"_s),
              u"appointment-20240301T090000@quillmere"_s);
    EXPECT_EQ(whole.value(u"Same key, same day"_s), u"appointment-20240301T090000-2@quillmere"_s);
    EXPECT_EQ(whole.value(u"Midnight key"_s), u"appointment-20240308T000000@quillmere"_s);

    const QMap<QString, QString> march =
        uidsOf(ex::DayRange{QDate(2024, 3, 5), QDate(2024, 3, 31)});
    // From 5 to 31 March: three appointments on the 5th plus one each on the 6th, 7th, 8th and
    // 9th, seven in all.
    EXPECT_EQ(march.size(), 7);
    // A range export must give each event the same UID as the whole export, so the "-2" suffix
    // does not change with the range.
    for (auto it = march.begin(); it != march.end(); ++it)
        EXPECT_EQ(it.value(), whole.value(it.key())) << it.key().toStdString();
}

// Rows sharing a key are numbered in the order they were added, whatever their days, their
// times or the range: the first row added keeps the plain UID, an item kept for the key included.
TEST_F(RoundTrip, RowsSharingAKeyAreNumberedInTheOrderTheyWereAdded)
{
    const QString key = u"2023-05-01 10:00:00"_s;
    // Adding order and day order differ: the first row added has the latest day and the third row
    // the earliest time. This shows that numbering follows only the order of adding.
    source->addAppointment(u"2023-05-20"_s, u"15:00"_s, u"16:00"_s, u"Added first"_s, key);
    source->addAppointment(u"2023-05-10"_s, u"09:00"_s, u"10:00"_s, u"Added second"_s, key);
    source->addAppointment(u"2023-05-10"_s, u"08:00"_s, u"09:00"_s, u"Added third"_s, key);
    source->addAppointment(u"2023-05-15"_s, u"12:00"_s, u"13:00"_s, u"A key of its own"_s,
                           u"2023-05-01 10:00:01"_s);
    const QString uid = u"appointment-20230501T100000"_s;
    const QMap<QString, QString> expected{
        {u"Added first"_s, uid + u"@quillmere"_s},
        {u"Added second"_s, uid + u"-2@quillmere"_s},
        {u"Added third"_s, uid + u"-3@quillmere"_s},
        {u"A key of its own"_s, u"appointment-20230501T100001@quillmere"_s}};
    // The second range ends on 15 May, so it leaves out "Added first" on the 20th, yet the rows
    // after it keep "-2" and "-3".
    const struct {
        const char* why;
        std::optional<ex::DayRange> range;
        QStringList summaries;
    } cases[] = {
        {"the whole diary", std::nullopt, expected.keys()},
        {"a range without the first row added",
         ex::DayRange{QDate(2023, 5, 1), QDate(2023, 5, 15)},
         {u"A key of its own"_s, u"Added second"_s, u"Added third"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(ex::exportCalendar(source->path(), calendar, c.range).ok);
        QMap<QString, QString> uids; // summary -> UID
        // Only the four rows added here are collected; the whole-diary export also holds every
        // kAppointments event.
        for (const QJsonObject& component : qm::test::readWithIndependentParser(calendar)) {
            if (component[u"kind"] == u"VEVENT"_s &&
                expected.contains(component[u"summary"].toString()))
                uids.insert(component[u"summary"].toString(), component[u"uid"].toString());
        }
        EXPECT_EQ(uids.keys(), c.summaries);
        for (const QString& summary : c.summaries)
            EXPECT_EQ(uids.value(summary), expected.value(summary)) << summary.toStdString();
    }
}

TEST_F(RoundTrip, RowsSharingAKeyComeBackAsRowsWithKeysOfTheirOwn)
{
    source->addAppointment(u"2024-03-05"_s, u"17:00"_s, u"18:00"_s, u"Same key, same day"_s,
                           u"2024-03-01 09:00:00"_s);
    ASSERT_TRUE(ex::exportCalendar(source->path(), calendar).ok);
    Diary target(dir.file(u"TARGET.mdb"_s));
    ASSERT_TRUE(ex::importCalendar(target.path(), calendar).ok);

    const QList<AppointmentRow> rows = target.appointments();
    // Nine fixture appointments plus the one sharing the "Lunch" key.
    ASSERT_EQ(rows.size(), kAppointments.size() + 1);
    QSet<QString> keys;
    for (const AppointmentRow& row : rows)
        keys.insert(row.key);
    // Two source rows shared a key, yet every imported row has a key of its own.
    EXPECT_EQ(keys.size(), rows.size());
    // A second import still recognises both rows, even though their keys in the target differ from
    // the source.
    EXPECT_EQ(ex::importCalendar(target.path(), calendar).appointmentsAdded, 0);
}

TEST_F(RoundTrip, RangeExportsOnlyItsDaysAndTheFirstRowOfADay)
{
    // A second row of a day is not what the calendar window shows; it is not exported.
    source->addDay(u"2024-02-29"_s, u"A second row"_s, u"Other"_s);
    // The range 29 February to 5 March takes three appointments: the leap-day one and two on 5
    // March. It takes two kDays rows; the days of 1990, 2000, 2100 and July 2024 fall outside it.
    ASSERT_TRUE(ex::exportCalendar(source->path(), calendar,
                                   ex::DayRange{QDate(2024, 2, 29), QDate(2024, 3, 5)})
                    .ok);
    Diary target(dir.file(u"TARGET.mdb"_s));
    ASSERT_TRUE(ex::importCalendar(target.path(), calendar).ok);

    QStringList appointmentDays, noteDays;
    for (const AppointmentRow& row : target.appointments())
        appointmentDays.append(row.day);
    for (const DayRow& row : target.days()) {
        noteDays.append(row.day);
        EXPECT_NE(row.notes, u"A second row"_s);
    }
    EXPECT_EQ(appointmentDays, (QStringList{u"2024-02-29"_s, u"2024-03-05"_s, u"2024-03-05"_s}));
    EXPECT_EQ(noteDays, (QStringList{u"2024-02-29"_s, u"2024-03-05"_s}));
}

TEST_F(RoundTrip, ExportRefusesToWriteOverTheDiaryOrABackwardRange)
{
    // The diary's raw bytes before the attempt, to show that a refused export leaves the file
    // untouched.
    const QByteArray before = [&] {
        QFile file(source->path());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    const ex::ExportResult overDiary = ex::exportCalendar(source->path(), source->path());
    EXPECT_FALSE(overDiary.ok);
    EXPECT_TRUE(overDiary.message.contains(u"over the diary file"_s))
        << overDiary.message.toStdString();
    QFile file(source->path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);

    // A range whose start is after its end must fail before any file is created at the calendar
    // path.
    const ex::ExportResult backward = ex::exportCalendar(
        source->path(), calendar, ex::DayRange{QDate(2024, 2, 1), QDate(2024, 1, 1)});
    EXPECT_FALSE(backward.ok);
    EXPECT_FALSE(QFile::exists(calendar));
}

} // namespace

// A diary another program keeps in WAL mode: reading it for an export makes the engine's log
// files, which a reader cannot take away as the last writer would.
TEST(ExportOfAWalDiary, LeavesNoLogFilesBehindButThoseOfAnotherConnection)
{
    // The read-only mode set below stops writes only for a user bound by file permissions, so the
    // test insists on running as one.
    qm::test::OrdinaryUser user;
    ASSERT_TRUE(user.active()) << "cannot run as an ordinary user";
    qm::test::TempDir dir;
    Diary diary(dir.file(u"DIARY.mdb"_s));
    diary.addDay(u"2024-03-05"_s, u"In the log's file"_s, u"Event"_s);
    const QByteArray path = QFile::encodeName(diary.path());
    sqlite3* other = nullptr;
    // WAL mode is set through a separate connection and stays recorded in the database file after
    // that connection closes.
    ASSERT_EQ(sqlite3_open(path.constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    // Mode 0444 makes the diary unwritable, so the export reads a WAL database it cannot write to.
    ASSERT_EQ(::chmod(path.constData(), 0444), 0);
    // QDir's name order puts "DIARY.mdb" before "OUT.ics"; any "-wal" or "-shm" file left behind
    // would make the list longer.
    const QStringList alone{u"DIARY.mdb"_s, u"OUT.ics"_s};

    const ex::ExportResult result = ex::exportCalendar(diary.path(), dir.file(u"OUT.ics"_s));
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(u"1 day with"_s)) << result.message.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), alone);

    // While another connection reads the diary, its log files are its own and stay.
    ASSERT_EQ(sqlite3_open_v2(path.constData(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM Master", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_TRUE(ex::exportCalendar(diary.path(), dir.file(u"OUT.ics"_s)).ok);
    EXPECT_TRUE(QFile::exists(diary.path() + u"-shm"_s));
    // The other connection must still be able to read after the export has finished.
    EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM Master", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
}

// Each step of a statement has a bound on its time, but reading a diary in order sorts all of its
// rows in one step, which takes as long as the diary is large: a large diary on a busy machine
// must not be refused as if its file froze the engine.
TEST(ExportOfALargeDiary, IsNotStoppedByTheBoundOnOneStepWhileItsRowsAreSorted)
{
    qm::test::TempDir dir;
    Diary diary(dir.file(u"LARGE.mdb"_s));
    diary.addDay(u"2024-03-05"_s, u"The exported day"_s, u"Event"_s);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(diary.path()).constData(), &raw), SQLITE_OK);
    // Adds 200,000 appointments spread over 40,000 days from 1990-01-01. Reading them in order
    // takes one long sorting step.
    ASSERT_EQ(sqlite3_exec(raw,
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                           "i < 200000) INSERT INTO Appoint (Date, BeginTime, EndTime, Desc, "
                           "TagVariant) SELECT date('1990-01-01', '+' || (i % 40000) || ' days'), "
                           "printf('%02d:00', i % 24), NULL, 'Row ' || i, 'k' || i FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);

    const auto limit = qm::store::Connection::stepTimeLimit();
    // Twenty milliseconds is short enough that the sort would trip a limit applied per step. The
    // old value is restored before the assertions, so a failing ASSERT, which returns at once,
    // cannot leave the short limit in force.
    qm::store::Connection::setStepTimeLimit(std::chrono::milliseconds(20));
    // One day is written out; every row is still read in order to find it.
    const ex::ExportResult result = ex::exportCalendar(
        diary.path(), dir.file(u"OUT.ics"_s), ex::DayRange{QDate(2024, 3, 5), QDate(2024, 3, 5)});
    qm::store::Connection::setStepTimeLimit(limit);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(u"1 day with"_s)) << result.message.toStdString();
}
