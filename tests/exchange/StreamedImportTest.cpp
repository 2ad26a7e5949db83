// SPDX-License-Identifier: GPL-3.0-or-later
// A file is read a component at a time and written in parts inside one transaction: the diary
// ends the same whatever the size of the parts, a part's failure leaves nothing behind, and a
// file's size is no reason to refuse it.
#include "CalendarFiles.h"
#include "DiaryFixture.h"
#include "exchange/CalendarImport.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using namespace Qt::StringLiterals;
using qm::test::kOwnZone;
namespace ex = qm::exchange;

namespace
{

QString calendarOf(const QString& body)
{
    return u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//Streamed//EN\n"_s + body +
           u"END:VCALENDAR\n"_s;
}

const QString kWeekly = u"BEGIN:VEVENT\nUID:weekly\nSUMMARY:Choir\nDTSTART:20240102T190000\n"
                        u"DTEND:20240102T200000\nRRULE:FREQ=WEEKLY;COUNT=3\nEND:VEVENT\n"_s;
const QString kMoved = u"BEGIN:VEVENT\nUID:weekly\nRECURRENCE-ID:20240109T190000\n"
                       u"SUMMARY:Choir (moved)\nDTSTART:20240110T180000\nDTEND:20240110T190000\n"
                       u"END:VEVENT\n"_s;
// Other components between the ones that matter, so that with parts of one component they fall
// into different parts.
const QString kFiller = u"BEGIN:VTODO\nUID:todo\nSUMMARY:Filler\nEND:VTODO\n"_s;

QString journal(const QString& uid, const QString& day, const QString& text,
                const QString& category = {})
{
    return u"BEGIN:VJOURNAL\nUID:%1\nDTSTART;VALUE=DATE:%2\nDESCRIPTION:%3\n%4END:VJOURNAL\n"_s.arg(
        uid, day, text, category.isEmpty() ? QString() : u"CATEGORIES:"_s + category + u'\n');
}

struct PartCase {
    const char* name;
    QString body;
    // Rows the diary must hold whatever the parts are ("day begin-end text", "day: notes").
    QStringList appointments;
    QStringList days;
};

void PrintTo(const PartCase& c, std::ostream* os)
{
    *os << c.name;
}

struct Outcome {
    QList<qm::test::AppointmentRow> appointments;
    QList<qm::test::DayRow> days;
    qint64 items = 0;
    QString summary;
};

class StreamedImport : public ::testing::TestWithParam<PartCase>
{
protected:
    Outcome import(const QString& text, int partSize)
    {
        const QString path = dir.file(u"in%1.ics"_s.arg(++n));
        qm::test::writeCalendar(path, text);
        qm::test::Diary diary(dir.file(u"D%1.mdb"_s.arg(n)));
        ex::ImportOptions options;
        options.localZone = QTimeZone("Europe/Berlin");
        options.today = QDate(2024, 6, 1);
        options.partSize = partSize;
        const ex::ImportSummary summary = ex::importCalendar(diary.path(), path, options);
        EXPECT_TRUE(summary.ok) << summary.text().toStdString();
        return {diary.appointments(), diary.days(),
                qm::test::number(diary.path(), "SELECT count(*) FROM CalendarItems"),
                summary.text().replace(path, u"FILE"_s)};
    }

    qm::test::TempDir dir;
    int n = 0;
};

TEST_P(StreamedImport, PartsOfOneComponentLeaveTheDiaryAsTheWholeFileDoes)
{
    const PartCase& c = GetParam();
    const Outcome whole = import(calendarOf(c.body), 100000);
    const Outcome parts = import(calendarOf(c.body), 1);
    EXPECT_EQ(parts.appointments, whole.appointments);
    EXPECT_EQ(parts.days, whole.days);
    EXPECT_EQ(parts.items, whole.items);
    EXPECT_EQ(parts.summary, whole.summary);

    QStringList appointments, days;
    for (const qm::test::AppointmentRow& row : parts.appointments)
        appointments.append(row.day + u' ' + row.begin + u'-' + row.end + u' ' + row.desc);
    for (const qm::test::DayRow& row : parts.days)
        days.append(row.day + u": "_s + row.notes + u" ["_s + row.styleSet + u']');
    for (const QString& expected : c.appointments)
        EXPECT_TRUE(appointments.contains(expected)) << expected.toStdString() << " not among\n"
                                                     << appointments.join(u'\n').toStdString();
    for (const QString& expected : c.days)
        EXPECT_TRUE(days.contains(expected)) << expected.toStdString() << " not among\n"
                                             << days.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, StreamedImport,
    ::testing::Values(
        PartCase{"NoteOfOneDayInTwoComponents",
                 journal(u"note-1@elsewhere-a"_s, u"20240305"_s, u"First"_s) + kFiller +
                     journal(u"note-2@elsewhere-b"_s, u"20240305"_s, u"Second"_s),
                 {},
                 {u"2024-03-05: First\nSecond [<null>]"_s}},
        PartCase{"OverrideAfterItsMaster",
                 kWeekly + kFiller + kMoved,
                 {u"2024-01-02 19:00-20:00 Choir"_s, u"2024-01-10 18:00-19:00 Choir (moved)"_s,
                  u"2024-01-16 19:00-20:00 Choir"_s},
                 {}},
        PartCase{"OverrideBeforeItsMaster",
                 kMoved + kFiller + kWeekly,
                 {u"2024-01-02 19:00-20:00 Choir"_s, u"2024-01-10 18:00-19:00 Choir (moved)"_s,
                  u"2024-01-16 19:00-20:00 Choir"_s},
                 {}},
        PartCase{"ZoneAfterTheEventsThatNameIt",
                 u"BEGIN:VEVENT\nUID:zoned\nSUMMARY:Call\n"
                 u"DTSTART;TZID=Custom/Eastern:20240115T090000\n"
                 u"DTEND;TZID=Custom/Eastern:20240115T100000\nEND:VEVENT\n"_s +
                     kFiller + kOwnZone,
                 {u"2024-01-15 15:00-16:00 Call"_s},
                 {}},
        // The lines of kept all-day events come before the other note texts of their day, and
        // their categories before those of appointments, wherever the file has them.
        PartCase{"AllDayLinesAndCategoriesBeforeTheRest",
                 journal(u"note-20240305@quillmere"_s, u"20240305"_s, u"Own note"_s, u"Meeting"_s) +
                     kFiller +
                     u"BEGIN:VEVENT\nUID:holiday\nSUMMARY:Holiday\nCATEGORIES:Vacation\n"
                     u"DTSTART;VALUE=DATE:20240305\nEND:VEVENT\n"_s,
                 {},
                 {u"2024-03-05: Holiday\nOwn note [Vacation]"_s}},
        // One UID for an all-day event and a later timed one: the timed one is kept.
        PartCase{"OneUidTwice",
                 u"BEGIN:VEVENT\nUID:twice\nSUMMARY:All day\nDTSTART;VALUE=DATE:20240306\n"
                 u"END:VEVENT\n"_s +
                     kFiller +
                     u"BEGIN:VEVENT\nUID:twice\nSUMMARY:Timed\nDTSTART:20240306T100000\n"
                     u"DTEND:20240306T110000\nEND:VEVENT\n"_s,
                 {u"2024-03-06 10:00-11:00 Timed"_s},
                 {u"2024-03-06: All day [<null>]"_s}}),
    [](const ::testing::TestParamInfo<PartCase>& param) { return std::string(param.param.name); });

TEST(StreamedImportFailure, AFailureInALaterPartLeavesNothingBehind)
{
    qm::test::TempDir dir;
    QString body;
    for (int i = 1; i <= 6; ++i)
        body += u"BEGIN:VEVENT\nUID:e%1\nSUMMARY:Event %1\nDTSTART:202403%2T100000\nEND:VEVENT\n"_s
                    .arg(i)
                    .arg(i, 2, 10, QChar(u'0'));
    const QString path = dir.file(u"many.ics"_s);
    qm::test::writeCalendar(path, calendarOf(body));
    qm::test::Diary diary(dir.file(u"D.mdb"_s));
    ex::ImportOptions options;
    options.partSize = 2;
    options.maxNewItems = 5;
    const ex::ImportSummary summary = ex::importCalendar(diary.path(), path, options);
    EXPECT_FALSE(summary.ok);
    EXPECT_TRUE(summary.text().contains(u"would add more than 5"_s))
        << summary.text().toStdString();
    EXPECT_TRUE(diary.appointments().isEmpty());
}

// A file in the Windows-1252 code page is known as such only at its end: a repeating event whose
// UID is not ASCII still takes the component that replaces one of its occurrences.
TEST(StreamedImportCodePage, SeriesWithAUidOutsideAsciiKeepsItsOverride)
{
    qm::test::TempDir dir;
    const QString path = dir.file(u"cp1252.ics"_s);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray text = calendarOf(kMoved + kWeekly).toUtf8();
        text.replace("UID:weekly", "UID:w\xE9"
                                   "ekly"); // é in Windows-1252
        text.replace("\n", "\r\n");
        file.write(text);
    }
    qm::test::Diary diary(dir.file(u"D.mdb"_s));
    ex::ImportOptions options;
    options.localZone = QTimeZone("Europe/Berlin");
    options.today = QDate(2024, 6, 1);
    const ex::ImportSummary summary = ex::importCalendar(diary.path(), path, options);
    ASSERT_TRUE(summary.ok) << summary.text().toStdString();
    EXPECT_TRUE(summary.readAsWindows1252);
    EXPECT_EQ(summary.appointmentsAdded, 3) << summary.text().toStdString();
    EXPECT_EQ(summary.seriesKept, 1) << summary.text().toStdString();
    QStringList rows;
    for (const qm::test::AppointmentRow& row : diary.appointments())
        rows.append(row.day + u' ' + row.begin + u' ' + row.desc);
    EXPECT_TRUE(rows.contains(u"2024-01-10 18:00 Choir (moved)"_s))
        << rows.join(u'\n').toStdString();
}

// Sizes: a file over what could once be imported whole, and a cap a caller sets.
class BigFiles : public ::testing::Test
{
protected:
    // A calendar of events with long folded descriptions, size bytes in all.
    QString write(const QString& name, qint64 size, int descriptionLines = 1000)
    {
        const QString path = dir.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//Big//EN\r\n");
        QByteArray description = "DESCRIPTION:Long";
        for (int i = 0; i < descriptionLines; ++i)
            description += "\r\n " + QByteArray(72, 'x');
        description += "\r\n";
        for (int i = 0; events == 0 || file.size() < size; ++i) {
            file.write("BEGIN:VEVENT\r\nUID:big-" + QByteArray::number(i) +
                       "\r\nSUMMARY:Big\r\nDTSTART:20240101T100000\r\n");
            file.write(description);
            file.write("END:VEVENT\r\n");
            ++events;
        }
        file.write("END:VCALENDAR\r\n");
        return path;
    }

    qm::test::TempDir dir;
    int events = 0;
};

TEST_F(BigFiles, AFileOverThirtyTwoMegabytesImports)
{
    const QString path = write(u"big.ics"_s, 33 * 1024 * 1024);
    qm::test::Diary diary(dir.file(u"D.mdb"_s));
    const ex::ImportSummary summary = ex::importCalendar(diary.path(), path);
    ASSERT_TRUE(summary.ok) << summary.text().toStdString();
    EXPECT_EQ(summary.appointmentsAdded, events);
    EXPECT_EQ(summary.kept.descriptions, events);
}

TEST_F(BigFiles, AFileOverTheCapACallerSetsIsRefusedBeforeItIsRead)
{
    const QString path = write(u"capped.ics"_s, 2 * 1024 * 1024 + 1);
    qm::test::Diary diary(dir.file(u"D.mdb"_s));
    ex::ImportOptions options;
    options.maxFileBytes = 1024 * 1024;
    const ex::ImportSummary summary = ex::importCalendar(diary.path(), path, options);
    EXPECT_FALSE(summary.ok);
    EXPECT_TRUE(summary.text().contains(u"is 2.0 MB; files of up to 1 MB can be imported"_s))
        << summary.text().toStdString();
    EXPECT_TRUE(diary.appointments().isEmpty());
}

// No calendar needs one item of tens of megabytes: it is refused, as a whole file that big was.
TEST_F(BigFiles, AnItemOverThirtyTwoMegabytesIsRefused)
{
    const QString path = write(u"one.ics"_s, 1, 33 * 1024 * 1024 / 75);
    ASSERT_EQ(events, 1);
    qm::test::Diary diary(dir.file(u"D.mdb"_s));
    const ex::ImportSummary summary = ex::importCalendar(diary.path(), path);
    EXPECT_FALSE(summary.ok);
    EXPECT_TRUE(summary.text().contains(u"holds a line or an item of more than 32 MB"_s))
        << summary.text().toStdString();
    EXPECT_TRUE(diary.appointments().isEmpty());
}

} // namespace

namespace
{

// Reading a big diary's export into that diary tells every appointment as there already: the
// summary counts them all and keeps a thousand of each kind to name.
TEST(ImportRemarks, ManyOfAKindAreCountedAndAThousandKept)
{
    ex::ImportSummary summary;
    summary.ok = true;
    for (int i = 0; i < 1500; ++i)
        summary.remark({ex::ImportRemark::Kind::AlreadyInDiary, u"Day %1"_s.arg(i)});
    summary.remark({ex::ImportRemark::Kind::CutAtMidnight, u"Late"_s});
    ex::ImportSummary later;
    for (int i = 0; i < 1200; ++i)
        later.remark({ex::ImportRemark::Kind::AlreadyInDiary, u"Other %1"_s.arg(i)});
    summary.addRemarksOf(later);
    EXPECT_EQ(summary.count(ex::ImportRemark::Kind::AlreadyInDiary), 2700);
    EXPECT_EQ(summary.count(ex::ImportRemark::Kind::CutAtMidnight), 1);
    EXPECT_EQ(summary.remarks.size(), 2001);
    EXPECT_TRUE(summary.text().contains(
        u"2700 appointments were in the diary already and were not added again (Day 0; Day 1; "
        u"Day 2; …)"_s))
        << summary.text().toStdString();
}

} // namespace

namespace
{

// The program's own import of a file shaped as its export of a big diary (a note a day and a
// dozen appointments), in a child process: its peak memory does not grow with the file. The file
// is 8 MB; QM_IMPORT_MEMORY_MB asks for another size (100 for the size of the benchmarks'
// diary), and the figures are printed.
struct ChildRun {
    int status = -1;
    double seconds = 0;
    double peakMb = 0;
};

// The peak is the child's as the system counts it, which starts from the memory of the process
// that started it (this test's, small when the test runs alone, as ctest runs it).
ChildRun runProgram(const QStringList& arguments)
{
    QList<QByteArray> bytes{QByteArray(QM_PROGRAM)};
    for (const QString& argument : arguments)
        bytes.append(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    ChildRun run;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return run;
    rusage usage{};
    int status = 0;
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.seconds = double(timer.elapsed()) / 1000.0;
    run.peakMb = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    return run;
}

TEST(ProgramImport, MemoryDoesNotGrowWithTheFile)
{
    const qint64 megabytes = qEnvironmentVariableIsSet("QM_IMPORT_MEMORY_MB")
                                 ? qEnvironmentVariableIntValue("QM_IMPORT_MEMORY_MB")
                                 : 8;
    qm::test::TempDir dir;
    const QString path = dir.file(u"export.ics"_s);
    int appointments = 0;
    qint64 key = 0;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//Export//EN\r\n");
        const QDateTime firstKey(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        QByteArray text;
        for (QDate day(1990, 1, 1); file.size() < megabytes * 1024 * 1024; day = day.addDays(1)) {
            const QByteArray date = day.toString(u"yyyyMMdd").toLatin1();
            text = "BEGIN:VJOURNAL\r\nUID:note-" + date +
                   "@quillmere\r\nDTSTAMP:20261214T120000Z\r\nDTSTART;VALUE=DATE:" + date +
                   "\r\nDESCRIPTION:The note of a day\\, with words enough to be a note of a few "
                   "hundred\r\n  characters as notes are: lorem ipsum dolor sit amet\r\n"
                   "CATEGORIES:Meeting\r\nEND:VJOURNAL\r\n";
            // A file bigger than the diary's years repeats keys of none of them: its days past
            // 2100 are left out.
            const bool inYears = day.year() <= 2100;
            for (int i = 0; i < 12; ++i, ++key) {
                appointments += inYears ? 1 : 0;
                const QByteArray keyText =
                    firstKey.addSecs(key).toString(u"yyyyMMdd'T'HHmmss").toLatin1();
                const QByteArray hour = QByteArray::number(8 + i % 10).rightJustified(2, '0');
                text += "BEGIN:VEVENT\r\nUID:appointment-" + keyText +
                        "@quillmere\r\nDTSTAMP:20261214T120000Z\r\nDTSTART:" + date + "T" + hour +
                        "0000\r\nDTEND:" + date + "T" + hour + "3000\r\nSUMMARY:Appointment " +
                        QByteArray::number(i) + " of " + date + "\r\nEND:VEVENT\r\n";
            }
            file.write(text);
        }
        file.write("END:VCALENDAR\r\n");
    }
    qm::test::Diary diary(dir.file(u"D.mdb"_s));
    const ChildRun empty = runProgram({u"--import-ics"_s, diary.path(), path});
    ASSERT_EQ(empty.status, 0);
    const qint64 rows = qm::test::number(diary.path(), "SELECT count(*) FROM Appoint");
    EXPECT_EQ(rows, appointments);
    const ChildRun again = runProgram({u"--import-ics"_s, diary.path(), path});
    ASSERT_EQ(again.status, 0);
    EXPECT_EQ(qm::test::number(diary.path(), "SELECT count(*) FROM Appoint"), rows);
    std::printf("%lld MB, %d appointments: into an empty diary %.1f s, peak %.0f MB; into itself "
                "%.1f s, peak %.0f MB\n",
                megabytes, appointments, empty.seconds, empty.peakMb, again.seconds, again.peakMb);
    // Under AddressSanitizer its shadow memory would be measured too.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(empty.peakMb, 150);
    EXPECT_LT(again.peakMb, 150);
#endif
}

} // namespace
