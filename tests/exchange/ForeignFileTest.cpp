// SPDX-License-Identifier: GPL-3.0-or-later
// Files in the styles other calendar programs write (samples/README.md), and files that are not
// calendars at all or broken ones: the good ones import as expected and only once, the bad ones
// are refused with a message that names the file, and nothing of them reaches the diary.
#include "CalendarFiles.h"
#include "DiaryFixture.h"
#include "exchange/CalendarExport.h"
#include "exchange/CalendarImport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::test::AppointmentRow;
using qm::test::DayRow;
namespace ex = qm::exchange;
using Kind = ex::ImportRemark::Kind;

namespace
{

// Joins a sample's file name onto the directory that the build passes in as QM_EXCHANGE_SAMPLES.
QString sample(const QString& name)
{
    return QDir(QStringLiteral(QM_EXCHANGE_SAMPLES)).filePath(name);
}

// The samples are of 2024: repeating events show from June 2023 to June 2026.
ex::ImportOptions berlin(QDate today = QDate(2024, 6, 1))
{
    ex::ImportOptions options;
    // The zone is set here and not taken from the machine, so the expected clock times below do
    // not depend on the zone of the machine that runs the tests.
    options.localZone = QTimeZone("Europe/Berlin");
    options.today = today;
    return options;
}

// One sample file and what importing it into an empty diary must give: the counts of appointments,
// note texts and categories that the summary reports, the remarks by kind, and a few appointment
// rows that must be among those written.
struct SampleCase {
    QString file;
    int appointments, notes, categories;
    // These counts must add up to the number of remarks, so a remark of a kind not listed fails
    // the case. For the desktop calendar sample, 1 + 1 + 2 gives 4.
    QList<std::pair<Kind, int>> remarks;
    QStringList someAppointments; // "day begin-end text"
};

// Each test gets its own temporary directory, and every diary and calendar file that a test writes
// is placed in it.
class ForeignFiles : public ::testing::Test
{
protected:
    qm::test::TempDir dir;
};

TEST_F(ForeignFiles, SamplesOfOtherProgramsImportOnceOnTheLocalClock)
{
    // Each case is imported into a fresh diary. The row lists are not complete: each listed row
    // only has to be present.
    const QList<SampleCase> cases = {
        {u"desktop-mail-client.ics"_s,
         5,
         1,
         0,
         {},
         {u"2024-01-10 10:00-11:30 Planning meeting"_s, u"2024-01-15 09:00-09:15 Team check-in"_s,
          u"2024-02-05 09:00-09:15 Team check-in"_s}},
        // A yearly birthday, on its three days from June 2023 to June 2026.
        {u"web-calendar.ics"_s,
         5,
         3,
         0,
         {},
         {u"2024-06-12 18:15-19:00 Dentist – check-up 🦷"_s,
          u"2024-06-19 19:00-20:30 Swimming (Wednesday this week)"_s,
          u"2024-06-25 18:30-20:00 Swimming"_s}},
        {u"desktop-calendar-app.ics"_s,
         1,
         0,
         0,
         {{Kind::CutAtMidnight, 1}, {Kind::NotKept, 1}, {Kind::OutsideYears, 2}},
         {u"2024-10-04 23:30-23:59 Flight JFK → BER"_s}},
        {u"phone-export-lf.ics"_s,
         2,
         7,
         7,
         {{Kind::CategoryKept, 1}},
         {u"2024-07-22 10:00-10:30 Call with Tokyo office"_s,
          u"2024-07-23 19:30-22:00 ארוחת ערב עם משפחת כהן"_s}},
        {u"memo-app-journal.ics"_s, 0, 2, 1, {{Kind::InvalidDate, 1}}, {}},
    };
    // n gives each case its own diary file, D1.mdb, D2.mdb and so on, so no case sees what an
    // earlier one imported.
    int n = 0;
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        qm::test::Diary diary(dir.file(u"D%1.mdb"_s.arg(++n)));
        const ex::ImportSummary summary =
            ex::importCalendar(diary.path(), sample(c.file), berlin());
        // If an import is refused, ASSERT leaves the whole test, so the cases after it are not run
        // either. The summary text is printed to show why.
        ASSERT_TRUE(summary.ok) << summary.text().toStdString();
        EXPECT_EQ(summary.appointmentsAdded, c.appointments) << summary.text().toStdString();
        EXPECT_EQ(summary.noteTextsAdded, c.notes) << summary.text().toStdString();
        EXPECT_EQ(summary.categoriesSet, c.categories) << summary.text().toStdString();
        // The lambda sums the expected counts and compares the total with all remarks given. The
        // total is 0 for the first two samples and 4 for the desktop calendar app.
        EXPECT_EQ(summary.remarks.size(), [&] {
            int total = 0;
            for (const auto& [kind, count] : c.remarks)
                total += count;
            return total;
        }()) << summary.text().toStdString();
        for (const auto& [kind, count] : c.remarks)
            EXPECT_EQ(summary.count(kind), count) << summary.text().toStdString();

        // Rows are written in the same "day begin-end text" form as someAppointments, so a plain
        // contains check can match them.
        QStringList rows;
        for (const AppointmentRow& row : diary.appointments())
            rows.append(row.day + u' ' + row.begin + u'-' + row.end + u' ' + row.desc);
        // Only presence is checked here; order and any further rows do not matter.
        for (const QString& expected : c.someAppointments)
            EXPECT_TRUE(rows.contains(expected)) << expected.toStdString() << " not among\n"
                                                 << rows.join(u'\n').toStdString();

        // The diary's rows are taken before the second import, so that import can be shown to
        // change neither table.
        const QList<AppointmentRow> appointments = diary.appointments();
        const QList<DayRow> days = diary.days();
        // Importing the same file again must add nothing and set no category, and both tables must
        // read exactly as before.
        const ex::ImportSummary again = ex::importCalendar(diary.path(), sample(c.file), berlin());
        EXPECT_EQ(again.appointmentsAdded + again.noteTextsAdded + again.categoriesSet, 0);
        EXPECT_EQ(diary.appointments(), appointments);
        EXPECT_EQ(diary.days(), days);
    }
}

// Two samples go into one diary. days() gives the rows in the order they were added, so the
// journal's March days come before the birthday, although the birthday is earlier in the month.
TEST_F(ForeignFiles, NotesFromSamplesReadAsTheirProgramsMeantThem)
{
    qm::test::Diary diary(dir.file(u"D.mdb"_s));
    ASSERT_TRUE(ex::importCalendar(diary.path(), sample(u"memo-app-journal.ics"_s), berlin()).ok);
    ASSERT_TRUE(ex::importCalendar(diary.path(), sample(u"web-calendar.ics"_s), berlin()).ok);
    const QList<DayRow> days = diary.days();
    // A day without a category reads as "<null>" in the third field. The note holds the entry's
    // text on several lines.
    EXPECT_EQ(days[0], (DayRow{u"2024-03-11"_s,
                               u"Monday\nSlept badly. Long walk at lunch; felt better.\n"
                               u"Ideas: repaint the kitchen, fix the bike."_s,
                               u"<null>"_s}));
    EXPECT_EQ(days[1], (DayRow{u"2024-03-12"_s, u"Board meeting ran late."_s, u"Meeting"_s}));
    // A yearly all-day event shows only from a year before today to two years after it.
    ASSERT_EQ(days.size(), 5);
    EXPECT_EQ(days[2], (DayRow{u"2024-03-03"_s, u"Anna's birthday"_s, u"<null>"_s}));
    EXPECT_EQ(days.last(), (DayRow{u"2026-03-03"_s, u"Anna's birthday"_s, u"<null>"_s}));
}

// Older Windows programs write their code page, not UTF-8: its letters, the euro sign, dashes and
// curly quotes arrive as they were meant, and the summary says how the file was read.
TEST_F(ForeignFiles, FileNotInUtf8IsReadAsWindows1252AndTheSummarySaysSo)
{
    // The sentence must appear as a whole line of the summary, which is why the text is split at
    // newlines below.
    const QString sentence = u"- The file was not UTF-8; it was read as Windows-1252."_s;
    qm::test::Diary diary(dir.file(u"D.mdb"_s));
    const ex::ImportSummary summary =
        ex::importCalendar(diary.path(), sample(u"planner-windows-1252.ics"_s), berlin());
    ASSERT_TRUE(summary.ok) << summary.text().toStdString();
    EXPECT_TRUE(summary.text().split(u'\n').contains(sentence)) << summary.text().toStdString();
    // This sample gives one appointment and one day note. Their texts show that letters, the euro
    // sign, the dash and the curly quotes were decoded from Windows-1252.
    ASSERT_EQ(diary.appointments().size(), 1);
    EXPECT_EQ(diary.appointments()[0].desc, u"Café with Renée – € 20 budget"_s);
    ASSERT_EQ(diary.days().size(), 1);
    EXPECT_EQ(diary.days()[0].notes, u"Crème brûlée for the “team”"_s);

    // What the diary keeps without showing it goes out as UTF-8, as it was meant too.
    const QString out = dir.file(u"out.ics"_s);
    ASSERT_TRUE(ex::exportCalendar(diary.path(), out).ok);
    // found makes sure the event was in the export at all, so a missing UID cannot pass the check
    // by being skipped.
    bool found = false;
    for (const QJsonObject& c : qm::test::readWithIndependentParser(out)) {
        if (c[u"uid"] == u"planner-20240402-0001@example.com"_s) {
            found = true;
            // Each property is compared as a triple of name, parameters and value; here it is the
            // location, with no parameters.
            EXPECT_TRUE(c[u"properties"].toArray().contains(
                QJsonArray{u"LOCATION"_s, QJsonObject(), u"Café „Zur Post“"_s}));
        }
    }
    EXPECT_TRUE(found);

    // A file in UTF-8 is read as it is, without the sentence.
    qm::test::Diary other(dir.file(u"O.mdb"_s));
    // A second, fresh diary keeps this control import apart from the first one.
    const ex::ImportSummary utf8 =
        ex::importCalendar(other.path(), sample(u"web-calendar.ics"_s), berlin());
    EXPECT_FALSE(utf8.text().contains(u"Windows-1252"_s)) << utf8.text().toStdString();
}

// Lines may end in CR LF, LF or CR alone; each way the calendar reads the same.
TEST_F(ForeignFiles, LinesEndingInAnyOfTheThreeWaysReadTheSame)
{
    // The LF sample is the source for all three line endings.
    QFile in(sample(u"phone-export-lf.ics"_s));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray lf = in.readAll();
    // The source must hold no CR. Replacing each LF then gives exactly the chosen ending, with no
    // doubled CR.
    ASSERT_FALSE(lf.contains('\r'));
    QList<QStringList> read;
    QList<QList<DayRow>> days;
    // The LF pass comes first, so read[0] and days[0] are what the other two passes are compared
    // with.
    for (const QByteArray& end : {QByteArray("\n"), QByteArray("\r\n"), QByteArray("\r")}) {
        SCOPED_TRACE(end.size() == 2 ? "CR LF" : end == "\r" ? "CR" : "LF");
        // The same calendar file is rewritten on each pass; Truncate drops the content of the
        // previous pass.
        const QString calendar = dir.file(u"ends.ics"_s);
        QFile out(calendar);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // lf is const and replace works in place, so a copy is changed.
        out.write(QByteArray(lf).replace("\n", end));
        out.close();
        // read.size() is 0, 1 and 2 in the three passes, which gives each ending its own empty
        // diary, E0 to E2.
        qm::test::Diary diary(dir.file(u"E%1.mdb"_s.arg(read.size())));
        const ex::ImportSummary summary = ex::importCalendar(diary.path(), calendar, berlin());
        EXPECT_TRUE(summary.ok) << summary.text().toStdString();
        // The sample gives two appointments, as in the table of the first test.
        EXPECT_EQ(summary.appointmentsAdded, 2) << summary.text().toStdString();
        QStringList rows;
        for (const AppointmentRow& row : diary.appointments())
            rows.append(row.day + u' ' + row.begin + u'-' + row.end + u' ' + row.desc);
        read.append(rows);
        days.append(diary.days());
    }
    EXPECT_EQ(read[1], read[0]);
    EXPECT_EQ(read[2], read[0]);
    EXPECT_EQ(days[1], days[0]);
    EXPECT_EQ(days[2], days[0]);
}

// A diary file's bytes, to show that a refused import left it exactly as it was.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST_F(ForeignFiles, BadFilesAreRefusedWholeWithAMessageNamingThem)
{
    // This is a calendar of two events with LF line ends, and the cut cases are built from it.
    // Dropping its last 30 characters removes END:VCALENDAR and END:VEVENT (25 characters with
    // their newlines) and 5 more, which leaves the second event's start as DTSTART:20240102T10.
    const QString calendar = u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//Bad//EN\n"
                             u"BEGIN:VEVENT\nUID:1\nSUMMARY:First\nDTSTART:20240101T100000\n"
                             u"END:VEVENT\nBEGIN:VEVENT\nUID:2\nSUMMARY:Second\n"
                             u"DTSTART:20240102T100000\nEND:VEVENT\nEND:VCALENDAR\n"_s;
    struct BadCase {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    // Each refusal is checked by a phrase from its message: files that never were calendars get
    // "is not an iCalendar file", and truncated ones get "may have been cut short". The binary
    // bytes are given an explicit length of 22, so the zero bytes inside them are kept.
    const QList<BadCase> cases = {
        {"plain text", "Dear diary,\nthis is not a calendar.\n", u"is not an iCalendar file"_s},
        {"a vCard", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEND:VCARD\r\n",
         u"is not an iCalendar file"_s},
        {"binary bytes", QByteArray("\x00\x01\x02SQLite format 3\x00\xff\xfe", 22),
         u"is not an iCalendar file"_s},
        {"empty", QByteArray(), u"is not an iCalendar file"_s},
        {"cut after the first event",
         calendar.left(calendar.indexOf(u"BEGIN:VEVENT\nUID:2"_s))
             .replace(u"\n"_s, u"\r\n"_s)
             .toUtf8(),
         u"may have been cut short"_s},
        {"cut inside a line", calendar.left(calendar.size() - 30).toUtf8(),
         u"may have been cut short"_s},
        {"only the beginning", "BEGIN:VCALENDAR\r\n", u"may have been cut short"_s},
    };
    // One diary serves all cases. Its single day row gives it content that each refused import
    // must leave unchanged, byte for byte.
    qm::test::Diary diary(dir.file(u"D.mdb"_s));
    diary.addDay(u"2024-01-01"_s, u"Keep me"_s, u"Event"_s);
    const QByteArray before = bytesOf(diary.path());
    // Each case overwrites bad.ics and imports it into the same diary, so a change left by any
    // earlier case would also show in the comparison.
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(u"bad.ics"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        const ex::ImportSummary summary = ex::importCalendar(diary.path(), path, berlin());
        EXPECT_FALSE(summary.ok);
        EXPECT_TRUE(summary.text().contains(c.message)) << summary.text().toStdString();
        // The message must name the file as the platform writes paths.
        EXPECT_TRUE(summary.text().contains(QDir::toNativeSeparators(path)));
        EXPECT_TRUE(summary.text().contains(u"Nothing was imported"_s));
        EXPECT_EQ(bytesOf(diary.path()), before);
    }
}

// The limit is 50 and the rule asks for 200 hourly repeats. The whole file is refused, not cut at
// 50, and the diary gets no appointment.
TEST_F(ForeignFiles, FileAskingForTooManyAdditionsIsRefusedWhole)
{
    ex::ImportOptions options = berlin();
    options.maxNewItems = 50;
    const QString path = dir.file(u"many.ics"_s);
    qm::test::writeCalendar(path, u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//Many//EN\n"
                                  u"BEGIN:VEVENT\nUID:m\nSUMMARY:Often\nDTSTART:20240101T100000\n"
                                  u"RRULE:FREQ=HOURLY;COUNT=200\nEND:VEVENT\nEND:VCALENDAR\n"_s);
    qm::test::Diary diary(dir.file(u"D.mdb"_s));
    const ex::ImportSummary summary = ex::importCalendar(diary.path(), path, options);
    EXPECT_FALSE(summary.ok);
    EXPECT_TRUE(summary.text().contains(u"would add more than 50"_s))
        << summary.text().toStdString();
    EXPECT_TRUE(diary.appointments().isEmpty());
}

// There are nine events. Events a to e have a bad or missing start or end, and f and g lie in far
// years. Each of these is left out with its own remark, while the rest of the file still imports.
TEST_F(ForeignFiles, BrokenDatesAndFarYearsAreLeftOutOneByOne)
{
    const QString path = dir.file(u"dates.ics"_s);
    qm::test::writeCalendar(
        path, u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//Dates//EN\n"
              u"BEGIN:VEVENT\nUID:a\nSUMMARY:Thirtieth of February\nDTSTART:20240230T100000\n"
              u"END:VEVENT\n"
              u"BEGIN:VEVENT\nUID:b\nSUMMARY:Twenty-five o'clock\nDTSTART:20240301T250000\n"
              u"END:VEVENT\n"
              u"BEGIN:VEVENT\nUID:c\nSUMMARY:Garbage start\nDTSTART:tomorrow\nEND:VEVENT\n"
              u"BEGIN:VEVENT\nUID:d\nSUMMARY:No start\nEND:VEVENT\n"
              u"BEGIN:VEVENT\nUID:e\nSUMMARY:End that does not exist\nDTSTART:20240301T100000\n"
              u"DTEND:20241340T100000\nEND:VEVENT\n"
              u"BEGIN:VEVENT\nUID:f\nSUMMARY:Gold rush\nDTSTART:18500101T100000\nEND:VEVENT\n"
              u"BEGIN:VEVENT\nUID:g\nSUMMARY:Far future\nDTSTART:23000101T100000Z\nEND:VEVENT\n"
              u"BEGIN:VEVENT\nUID:h\nSUMMARY:Never\nDTSTART:20240101T100000\n"
              u"RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30\nEND:VEVENT\n"
              u"BEGIN:VEVENT\nUID:i\nSUMMARY:Good one\nDTSTART:20240302T100000\n"
              u"DTEND:20240302T110000\nEND:VEVENT\n"
              u"END:VCALENDAR\n"_s);
    qm::test::Diary diary(dir.file(u"D.mdb"_s));
    const ex::ImportSummary summary = ex::importCalendar(diary.path(), path, berlin());
    // ok must still hold: the bad events are reported one by one and do not refuse the file.
    ASSERT_TRUE(summary.ok) << summary.text().toStdString();
    QStringList texts;
    for (const AppointmentRow& row : diary.appointments())
        texts.append(row.desc);
    // A rule libical cannot read leaves the event's first occurrence, with a remark; repeating
    // events are added after single ones.
    EXPECT_EQ(texts, (QStringList{u"Good one"_s, u"Never"_s}));
    // Events a to e split into 3 invalid dates and 2 without a start. Events f and g give the 2
    // outside the years, and h gives the one unreadable rule.
    EXPECT_EQ(summary.count(Kind::InvalidDate), 3) << summary.text().toStdString();
    EXPECT_EQ(summary.count(Kind::NoStart), 2) << summary.text().toStdString();
    EXPECT_EQ(summary.count(Kind::OutsideYears), 2) << summary.text().toStdString();
    EXPECT_EQ(summary.count(Kind::RepeatUnreadable), 1) << summary.text().toStdString();
}

TEST_F(ForeignFiles, ZoneWhoseRulesWouldNeverEndIsNotUsed)
{
    // libical would expand this zone second by second, for ever; the system's zone of the same
    // name serves instead.
    const QString path = dir.file(u"zone.ics"_s);
    // The file's own zone would give -05:00. The system zone is on daylight time in July, so 10:00
    // at -04:00 is 14:00 UTC, which is 16:00 in Berlin at +02:00.
    qm::test::writeCalendar(path, u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//Zone//EN\n"
                                  u"BEGIN:VTIMEZONE\nTZID:America/New_York\nBEGIN:STANDARD\n"
                                  u"DTSTART:20061029T020000\nRRULE:FREQ=SECONDLY\n"
                                  u"TZOFFSETFROM:-0400\nTZOFFSETTO:-0500\nEND:STANDARD\n"
                                  u"END:VTIMEZONE\n"
                                  u"BEGIN:VEVENT\nUID:z\nSUMMARY:Call\n"
                                  u"DTSTART;TZID=America/New_York:20240710T100000\n"
                                  u"DURATION:PT1H\nEND:VEVENT\nEND:VCALENDAR\n"_s);
    qm::test::Diary diary(dir.file(u"D.mdb"_s));
    const ex::ImportSummary summary = ex::importCalendar(diary.path(), path, berlin());
    ASSERT_TRUE(summary.ok) << summary.text().toStdString();
    ASSERT_EQ(diary.appointments().size(), 1);
    EXPECT_EQ(diary.appointments()[0].begin, u"16:00"_s);
}

// Both calls leave the options at their defaults; the message must name the diary path.
TEST_F(ForeignFiles, DiaryThatCannotBeUsedIsNamedInTheMessage)
{
    const QString calendar = sample(u"memo-app-journal.ics"_s);
    // NONE.mdb is never created, so this diary is missing rather than unreadable.
    const ex::ImportSummary missing = ex::importCalendar(dir.file(u"NONE.mdb"_s), calendar);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.text().contains(u"NONE.mdb was not found"_s))
        << missing.text().toStdString();

    const QString notADiary = dir.file(u"OTHER.mdb"_s);
    // writeCalendar is used here only to put plain text into a file with a diary's name.
    qm::test::writeCalendar(notADiary, u"just text"_s);
    const ex::ImportSummary other = ex::importCalendar(notADiary, calendar);
    EXPECT_FALSE(other.ok);
    EXPECT_TRUE(other.text().contains(u"not a database file"_s)) << other.text().toStdString();
}

} // namespace

// The calendars of a public iCalendar library's own tests, as Debian installs them with it
// (python3-icalendar, BSD-2-clause, see /usr/share/doc/python3-icalendar/copyright): files other
// people wrote, read as they stand. Each imports once or is refused whole.
constexpr auto kLibraryCalendars = "/usr/lib/python3/dist-packages/icalendar/tests";

// A file that imports is checked to import only once. A refused file must be refused whole, with a
// message and with the diary left unchanged.
TEST_F(ForeignFiles, CalendarsOfAPublicLibrarysTestsImportOnceOrAreRefusedWhole)
{
    const QStringList files =
        QDir(QString::fromUtf8(kLibraryCalendars)).entryList({u"*.ics"_s}, QDir::Files);
    // At least five files are required, so an absent or empty directory fails instead of passing
    // with no file checked.
    ASSERT_GE(files.size(), 5) << "python3-icalendar is installed by scripts/install-deps.sh";
    // The two whose content is checked exactly must be there and import: a check that finds no
    // file to check has checked nothing.
    const QStringList exact{u"encoding.ics"_s, u"recurrence.ics"_s};
    for (const QString& file : exact)
        ASSERT_TRUE(files.contains(file)) << file.toStdString() << " is missing";
    int n = 0;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString path = QDir(QString::fromUtf8(kLibraryCalendars)).filePath(file);
        // Each file gets a fresh diary, L1.mdb onward, so no file's rows count against another
        // file's second import.
        qm::test::Diary diary(dir.file(u"L%1.mdb"_s.arg(++n)));
        const QByteArray before = bytesOf(diary.path());
        // Their events are of 2010 to 2012.
        const ex::ImportOptions options = berlin(QDate(2012, 1, 1));
        const ex::ImportSummary summary = ex::importCalendar(diary.path(), path, options);
        if (!summary.ok) {
            // Only the two files checked exactly are required to import; any other may be refused.
            EXPECT_FALSE(exact.contains(file)) << summary.text().toStdString();
            EXPECT_FALSE(summary.text().isEmpty());
            EXPECT_EQ(bytesOf(diary.path()), before);
            continue;
        }
        const QList<AppointmentRow> appointments = diary.appointments();
        QStringList rows;
        for (const AppointmentRow& row : appointments)
            rows.append(row.day + u' ' + row.begin + u'-' + row.end + u' ' + row.desc);
        // What two of them hold, on the diary's clock (Berlin).
        if (file == u"encoding.ics"_s) {
            EXPECT_EQ(rows, QStringList{u"2010-10-10 12:00-14:00 Non-ASCII Test: ÄÖÜ äöü €"_s});
        }
        if (file == u"recurrence.ics"_s) {
            // A weekly series with five dates taken out; its title cut to the 50 characters an
            // appointment holds.
            const QString weekly = u" 10:00-18:00 A Recurring event with multiple exdates, one per "
                                   u"\u2026"_s;
            const auto has = [&](const QString& day) {
                return rows.contains(day + weekly);
            };
            // 2012-03-27 and 2012-06-26 are dates the series keeps; 2012-04-03 and 2012-05-29 are
            // two of its excluded dates.
            EXPECT_TRUE(has(u"2012-03-27"_s)) << rows.join(u'\n').toStdString();
            EXPECT_TRUE(has(u"2012-06-26"_s));
            EXPECT_FALSE(has(u"2012-04-03"_s)) << "an excluded date";
            EXPECT_FALSE(has(u"2012-05-29"_s)) << "an excluded date";
        }
        const QList<DayRow> days = diary.days();
        // The second import uses the same options, so the same window applies.
        const ex::ImportSummary again = ex::importCalendar(diary.path(), path, options);
        EXPECT_EQ(again.appointmentsAdded + again.noteTextsAdded + again.categoriesSet, 0)
            << again.text().toStdString();
        EXPECT_EQ(diary.appointments(), appointments);
        EXPECT_EQ(diary.days(), days);
    }
}
