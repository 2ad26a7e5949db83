// SPDX-License-Identifier: GPL-3.0-or-later
// The built program doing its command-line tasks on real files, with no display to open a window
// on: what it prints, where, and its exit code.
#include "store/DatabaseLock.h"
#include "store/StoreError.h"
#include "tests/exchange/DiaryFixture.h"
#include "tests/support/DamagedFiles.h"
#include "tests/support/RadicaleServer.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using qm::test::AppointmentRow;
using qm::test::DayRow;

namespace
{

// Result of one run of the program: its exit code and everything it wrote to standard output and
// to standard error, decoded as text. The exit code stays -1 only if the process gives none.
struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The program as a script runs it: no display, no standard input. inChild runs in the new process
// before the program starts.
ProgramRun quillmere(const QStringList& arguments, const std::function<void()>& inChild = {},
                     const QList<std::pair<QString, QString>>& variables = {})
{
    // A fresh process for each run, so no state carries from one task to the next.
    QProcess process;
    // The modifier runs in the forked child before the program is executed, so limits or a umask
    // set there apply to the program alone and not to the test process.
    if (inChild)
        process.setChildProcessModifier(inChild);
    // Starts from the test's own environment and removes every variable a Qt program could use to
    // find a display, so the program has to act as it would in a script with no screen.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // Extra variables go in after the display variables are removed, so a caller could add one of
    // those back. The sync test uses this to supply a password and a session-bus address.
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    process.setProcessEnvironment(environment);
    // With standard input on the null device, any attempt by the program to ask a question at the
    // terminal reads end of file at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QString::fromUtf8(QM_PROGRAM), arguments);
    // Waits up to 60 seconds. If the wait fails, the error string shows whether the program could
    // not start or timed out.
    EXPECT_TRUE(process.waitForFinished(60000)) << process.errorString().toStdString();
    // A crash or a signal counts as a failure even when the exit code looks fine. This matters for
    // the file-size case, where the default SIGXFSZ action would kill the program.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// Export with a date range, then import into an empty diary, then import once more to show that
// nothing is added twice.
TEST(WindowlessTask, ADiaryGoesOutAndIntoAnotherWithoutAWindow)
{
    qm::test::TempDir dir;
    qm::test::Diary from(dir.file(u"FROM.mdb"_s));
    from.addDay(u"2025-03-05"_s, u"Dentist, then lunch; bring the forms"_s, u"Meeting"_s);
    from.addAppointment(u"2025-03-05"_s, u"09:30"_s, u"10:00"_s, u"Dentist"_s,
                        u"2025-03-01 08:00:00"_s);
    from.addAppointment(u"2024-12-31"_s, u"20:00"_s, u"23:59"_s, u"Last year's party"_s,
                        u"2024-12-01 08:00:00"_s);
    const QString calendar = dir.file(u"2025.ics"_s);

    // The range covers only 2025, so the appointment on 2024-12-31 stays out. That leaves 1
    // appointment and 1 day with a note and category in the summary.
    const ProgramRun out = quillmere({u"--export-ics"_s, from.path(), calendar, u"--from"_s,
                                      u"2025-01-01"_s, u"--to"_s, u"2025-12-31"_s});
    EXPECT_EQ(out.exitCode, 0) << out.err.toStdString();
    EXPECT_EQ(out.out, u"Exported 1 appointment and 1 day with a note or a category to "_s +
                           calendar + u".\n"_s);
    EXPECT_TRUE(out.err.isEmpty()) << out.err.toStdString();

    qm::test::Diary to(dir.file(u"TO.mdb"_s));
    const ProgramRun in = quillmere({u"--import-ics"_s, to.path(), calendar});
    EXPECT_EQ(in.exitCode, 0) << in.err.toStdString();
    // Only the start of the output is checked, because the import summary may continue after this
    // sentence.
    EXPECT_TRUE(in.out.startsWith(u"Imported from "_s + calendar +
                                  u": 1 appointment, 1 note text and 1 day category."_s))
        << in.out.toStdString();
    EXPECT_TRUE(in.err.isEmpty()) << in.err.toStdString();
    const QList<DayRow> days{
        {u"2025-03-05"_s, u"Dentist, then lunch; bring the forms"_s, u"Meeting"_s}};
    EXPECT_EQ(to.days(), days);
    // An ASSERT rather than an EXPECT, so that indexing [0] on the next line never runs on an
    // empty list.
    ASSERT_EQ(to.appointments().size(), 1);
    EXPECT_EQ(to.appointments()[0].desc, u"Dentist"_s);

    // Again: nothing is added twice, and the summary says why.
    const ProgramRun again = quillmere({u"--import-ics"_s, to.path(), calendar});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.out.contains(u"1 appointment was in the diary already"_s))
        << again.out.toStdString();
    EXPECT_EQ(to.days(), days);
    EXPECT_EQ(to.appointments().size(), 1);
}

// Each bad input must give an empty standard output and a message starting with "quillmere: ". It
// must also leave the diary as it was and create no output file.
TEST(WindowlessTask, AFailureIsToldOnStandardErrorAndChangesNothing)
{
    qm::test::TempDir dir;
    qm::test::Diary diary(dir.file(u"DIARY.mdb"_s));
    diary.addDay(u"2025-03-05"_s, u"kept"_s, u"Event"_s);
    const QString text = dir.file(u"notes.txt"_s);
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Just a note, no calendar.\n");
    file.close();

    // Exit code 1 stands for a task that failed on its files, and 2 for a command line the program
    // rejects. The err field is a prefix, not the whole message.
    const struct {
        const char* intent;
        QStringList arguments;
        int exitCode;
        QString err;
    } cases[] = {
        {"a file that is no calendar",
         {u"--import-ics"_s, diary.path(), text},
         1,
         u"quillmere: "_s},
        {"a diary that is no database",
         {u"--export-ics"_s, text, dir.file(u"out.ics"_s)},
         1,
         u"quillmere: Nothing was exported: "_s},
        {"a wrong command line",
         {u"--import-ics"_s, diary.path()},
         2,
         u"quillmere: --import-ics takes 2 files"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
        const ProgramRun run = quillmere(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith(c.err)) << run.err.toStdString();
        // The diary is checked again after every case, so a failing case that wrote into it is
        // caught at that case and does not hide inside a later one.
        EXPECT_EQ(diary.days(), (QList<DayRow>{{u"2025-03-05"_s, u"kept"_s, u"Event"_s}}));
        EXPECT_TRUE(diary.appointments().isEmpty());
        // out.ics is the target only of the second case, but it is checked after every case, so no
        // case may leave it behind.
        EXPECT_FALSE(QFile::exists(dir.file(u"out.ics"_s)));
    }
}

// An import writes nothing into a diary that is damaged or that another copy has open, by
// whatever name that copy opened it.
TEST(WindowlessTask, AnImportLeavesADamagedDiaryOrOneOpenElsewhereByteForByte)
{
    // The calendar file is made by the program's own export from a separate diary. The block scope
    // closes FROM before the diaries under test are made.
    qm::test::TempDir dir;
    const QString calendar = dir.file(u"in.ics"_s);
    {
        qm::test::Diary from(dir.file(u"FROM.mdb"_s));
        from.addAppointment(u"2025-03-05"_s, u"09:30"_s, u"10:00"_s, u"Dentist"_s,
                            u"2025-03-01 08:00:00"_s);
        ASSERT_EQ(quillmere({u"--export-ics"_s, from.path(), calendar}).exitCode, 0);
    }
    // Reading fails quietly into an empty array. A missing file and an empty file therefore
    // compare as equal.
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    qm::test::Diary damaged(dir.file(u"DAMAGED.mdb"_s));
    damaged.addDay(u"2025-03-05"_s, u"kept"_s, u"Event"_s);
    // Damages the stored pages after the day is written, so the file has real content to preserve.
    qm::test::damageAPage(damaged.path());

    qm::test::Diary held(dir.file(u"HELD.mdb"_s));
    held.addDay(u"2025-03-05"_s, u"kept"_s, u"Event"_s);
    // The lock is taken through a symbolic link to HELD.mdb, while the import below names the real
    // path. The program must therefore recognise that both names refer to the same file.
    const QString link = dir.file(u"LINK.mdb"_s);
    ASSERT_TRUE(QFile::link(held.path(), link));
    qm::store::DatabaseLock otherCopy(link);
    // The test process itself holds the lock. That is why the expected message contains this
    // process's pid.
    ASSERT_EQ(otherCopy.tryLock(), qm::store::DatabaseLock::Outcome::Held);

    const struct {
        const char* intent;
        QString diary;
        QString err;
    } cases[] = {
        {"a diary with a damaged page", damaged.path(),
         u"quillmere: Nothing was imported: "_s + qm::store::damagedFileText(damaged.path())},
        {"a diary another copy opened through a link", held.path(),
         u"quillmere: The file "_s + QDir::toNativeSeparators(held.path()) +
             u" is already open in another copy of Quillmere (process %1 on host "_s.arg(
                 QCoreApplication::applicationPid())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
        // Byte-for-byte snapshot taken just before the run. The comparison after the run proves
        // that no page, header or journal change reached the file.
        const QByteArray before = bytesOf(c.diary);
        const ProgramRun run = quillmere({u"--import-ics"_s, c.diary, calendar});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith(c.err)) << run.err.toStdString();
        EXPECT_EQ(bytesOf(c.diary), before);
    }
}

// A diary whose last change was cut short by a crash reads as it was before that change.
TEST(WindowlessTask, ExportsReadADiaryWhoseLastChangeWasCutShort)
{
    qm::test::TempDir dir;
    // The copy made below is taken while a change is in progress, so a rollback journal lies
    // beside it.
    qm::test::Diary diary(dir.file(u"DIARY.mdb"_s));
    diary.addDay(u"2025-03-05"_s, u"kept"_s, u"Event"_s);
    const QString copy = dir.file(u"COPY.mdb"_s);
    qm::test::copyMidChange(diary.path(), copy);
    // Precondition: without the journal file this test would not exercise recovery at all.
    ASSERT_TRUE(QFile::exists(copy + u"-journal"_s));

    const QString calendar = dir.file(u"out.ics"_s);
    const ProgramRun ics = quillmere({u"--export-ics"_s, copy, calendar});
    EXPECT_EQ(ics.exitCode, 0) << ics.err.toStdString();
    EXPECT_EQ(ics.out, u"Exported 0 appointments and 1 day with a note or a category to "_s +
                           calendar + u".\n"_s);
    // The export consumed the journal. The rows then match the original diary, so the copy was
    // rolled back to its state before the change.
    EXPECT_FALSE(QFile::exists(copy + u"-journal"_s));
    EXPECT_EQ(qm::test::dayRows(copy), qm::test::dayRows(diary.path()));

    // A second interrupted copy is made, because COPY.mdb has already been recovered and would no
    // longer test the PDF path.
    qm::test::copyMidChange(diary.path(), dir.file(u"AGAIN.mdb"_s));
    const ProgramRun pdf = quillmere({u"--export-pdf"_s, dir.file(u"AGAIN.mdb"_s),
                                      dir.file(u"out.pdf"_s), u"--day"_s, u"2025-03-05"_s});
    EXPECT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
}

// A file of another program reads the same, whichever task finds out.
TEST(WindowlessTask, AFileThatIsNoDiaryIsToldInTheSameWordsByEveryTask)
{
    qm::test::TempDir dir;
    const QString songs = dir.file(u"SONGS.mdb"_s);
    {
        // Creates a valid SQLite database that holds only a songs table, so it opens as a database
        // but lacks the diary's Master table.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(songs).constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE songs (title TEXT)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const QString calendar = dir.file(u"in.ics"_s);
    {
        QFile file(calendar);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A calendar with no events, so the import case has no reason to fail on the calendar
        // side.
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//T//EN\r\nEND:VCALENDAR\r\n");
    }
    // The expected wording comes from the same function the store uses, so this test follows any
    // change to the text.
    const QString words = qm::store::tableMissingText(songs, u"Master"_s);
    for (const QStringList& arguments :
         {QStringList{u"--export-ics"_s, songs, dir.file(u"out.ics"_s)},
          QStringList{u"--import-ics"_s, songs, calendar},
          QStringList{u"--export-pdf"_s, songs, dir.file(u"out.pdf"_s), u"--year"_s, u"2025"_s}}) {
        SCOPED_TRACE(arguments[0].toStdString());
        const ProgramRun run = quillmere(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(words)) << run.err.toStdString();
    }
}

} // namespace

// One run per kind of page selection. Each must produce a real PDF without any display.
TEST(WindowlessTask, APdfOfAMonthAYearOrADayIsWrittenWithoutADisplay)
{
    qm::test::TempDir dir;
    qm::test::Diary diary(dir.file(u"DIARY.mdb"_s));
    diary.addDay(u"2025-03-05"_s, u"Dentist, then lunch"_s, u"Meeting"_s);
    diary.addAppointment(u"2025-03-05"_s, u"09:30"_s, u"10:00"_s, u"Dentist"_s,
                         u"2025-03-01 08:00:00"_s);

    const struct {
        const char* intent;
        QStringList pages;
    } cases[] = {
        {"a month", {u"--month"_s, u"2025-03"_s}},
        {"a year", {u"--year"_s, u"2025"_s}},
        {"a day", {u"--day"_s, u"2025-03-05"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
        // The output name comes from the intent with spaces turned into dashes, for example "a
        // month" becomes a-month.pdf. Each case therefore writes its own file.
        const QString pdf = dir.file(QString::fromLatin1(c.intent).replace(u' ', u'-') + u".pdf"_s);
        const ProgramRun run =
            quillmere(QStringList{u"--export-pdf"_s, diary.path(), pdf} + c.pages);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(pdf)) << run.out.toStdString();
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        EXPECT_TRUE(content.startsWith("%PDF-"));
        // Must be more than 1000 bytes, so that a bare PDF header with no page content fails.
        EXPECT_GT(content.size(), 1000);
    }
}

// Bad page options are refused as command-line errors (exit 2). A file that is not a database
// fails as a task (exit 1). No PDF may appear in either case.
TEST(WindowlessTask, APdfOfWrongPagesOrOfNoDatabaseIsRefused)
{
    qm::test::TempDir dir;
    qm::test::Diary diary(dir.file(u"DIARY.mdb"_s));
    const QString text = dir.file(u"notes.txt"_s);
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Just a note, no database.\n");
    file.close();
    const QString pdf = dir.file(u"out.pdf"_s);

    const struct {
        const char* intent;
        QStringList arguments;
        int exitCode;
        QString err;
    } cases[] = {
        {"a month that does not exist",
         {u"--export-pdf"_s, diary.path(), pdf, u"--month"_s, u"2025-13"_s},
         2,
         u"quillmere: \"2025-13\" after --month is not a month"_s},
        {"a year outside the calendar",
         {u"--export-pdf"_s, diary.path(), pdf, u"--year"_s, u"2101"_s},
         2,
         u"quillmere: 2101 lies outside the calendar"_s},
        {"no pages asked for", {u"--export-pdf"_s, diary.path(), pdf}, 2, u"quillmere: "_s},
        {"a database that is none",
         {u"--export-pdf"_s, text, pdf, u"--day"_s, u"2025-03-05"_s},
         1,
         u"quillmere: "_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
        const ProgramRun run = quillmere(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith(c.err)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

namespace
{

// Gives an empty array when the file cannot be opened, so a file that vanished compares equal to
// an empty one.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists only regular files ending in .partial, hidden ones included, since a temporary file beside
// a target may start with a dot.
QStringList leftoversIn(const QString& folder)
{
    return QDir(folder).entryList({u"*.partial"_s}, QDir::Files | QDir::Hidden);
}

// Keeps the permission bits together with setuid, setgid and sticky. It returns 0 when stat fails,
// which a test cannot tell apart from a mode of 0.
mode_t permissionsOf(const QString& path)
{
    struct stat info {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A diary whose export is far larger than a few kilobytes.
void fill(qm::test::Diary& diary)
{
    // 28 days in February 2025, each with a note and four half-hour appointments from 08:00 to
    // 11:30, for 112 appointments in all.
    for (int day = 1; day <= 28; ++day) {
        const QString date = u"2025-02-%1"_s.arg(day, 2, 10, QLatin1Char('0'));
        diary.addDay(date, u"A note long enough to take some room on the page, day %1"_s.arg(day),
                     u"Event"_s);
        for (int hour = 8; hour < 12; ++hour)
            diary.addAppointment(date, u"%1:00"_s.arg(hour, 2, 10, QLatin1Char('0')),
                                 u"%1:30"_s.arg(hour, 2, 10, QLatin1Char('0')),
                                 u"Appointment at %1"_s.arg(hour),
                                 u"2025-01-01 %1:%2:00"_s.arg(hour, 2, 10, QLatin1Char('0'))
                                     .arg(day, 2, 10, QLatin1Char('0')));
    }
}

// February 2025, the month that fill() covers, so the PDF has content to lay out.
const QStringList kPdfPages{u"--month"_s, u"2025-02"_s};

} // namespace

// A disk that fills up midway, or a device that takes nothing: the program says why and fails,
// and the file that was there before is left as it was, with no temporary file beside it.
TEST(WindowlessTask, AnExportThatCannotBeWrittenSaysWhyAndKeepsTheEarlierFile)
{
    // Valid exports are written first. Each failing run below must leave exactly these bytes in
    // place.
    qm::test::TempDir dir;
    qm::test::Diary diary(dir.file(u"DIARY.mdb"_s));
    fill(diary);
    const QString ics = dir.file(u"OUT.ics"_s);
    const QString pdf = dir.file(u"OUT.pdf"_s);
    ASSERT_EQ(quillmere({u"--export-ics"_s, diary.path(), ics}).exitCode, 0);
    ASSERT_EQ(quillmere(QStringList{u"--export-pdf"_s, diary.path(), pdf} + kPdfPages).exitCode, 0);
    const QByteArray icsBefore = bytesOf(ics);
    const QByteArray pdfBefore = bytesOf(pdf);
    // Both earlier files must be larger than 12 KiB, so an 8 KiB limit can only be hit partway
    // through writing.
    ASSERT_GT(icsBefore.size(), 12288);
    ASSERT_GT(pdfBefore.size(), 12288);

    // No file of the program may grow beyond 8 KiB, as on a disk with that much room left.
    const auto diskFillsUp = [] {
        // SIGXFSZ is ignored so that writing past the limit fails with an error the program can
        // report, instead of the signal ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limits are both 8192 bytes. The program cannot raise them, and they apply
        // to every file it writes, temporary ones included.
        const rlimit limit{8192, 8192};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    const struct {
        const char* intent;
        QStringList arguments;
        std::function<void()> inChild;
        QString reason;
    } cases[] = {
        {"a calendar on a disk that fills up",
         {u"--export-ics"_s, diary.path(), ics},
         diskFillsUp,
         u"the file would be larger than the system allows"_s},
        {"a PDF on a disk that fills up",
         QStringList{u"--export-pdf"_s, diary.path(), pdf} + kPdfPages, diskFillsUp,
         u"the file would be larger than the system allows"_s},
        {"a calendar on a full device",
         {u"--export-ics"_s, diary.path(), u"/dev/full"_s},
         {},
         u"the disk is full"_s},
        {"a PDF on a full device",
         QStringList{u"--export-pdf"_s, diary.path(), u"/dev/full"_s} + kPdfPages,
         {},
         u"the disk is full"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
        const ProgramRun run = quillmere(c.arguments, c.inChild);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith(u"quillmere: "_s)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
        // Both earlier exports are compared in every case, so a failed calendar export must not
        // touch the PDF and the other way round.
        EXPECT_EQ(bytesOf(ics), icsBefore);
        EXPECT_EQ(bytesOf(pdf), pdfBefore);
        // No .partial file may be left in the folder after any failure.
        EXPECT_EQ(leftoversIn(dir.path()), QStringList());
        struct stat device {
        };
        ASSERT_EQ(::stat("/dev/full", &device), 0);
        // Checks that /dev/full is still a character device after the case, so the failed export
        // did not replace the device with a file.
        EXPECT_TRUE(S_ISCHR(device.st_mode)) << "the device was replaced";
    }
}

TEST(WindowlessTask, AnExportIsNoMoreReadableThanItsDiaryAndTidiesAKilledOne)
{
    qm::test::TempDir dir;
    qm::test::Diary diary(dir.file(u"DIARY.mdb"_s));
    diary.addDay(u"2025-03-05"_s, u"Private"_s, u"Event"_s);
    // Runs in the child. With umask 022 a plainly created file would be 0644, so any narrower
    // result comes from the program.
    const auto ordinaryUmask = [] {
        ::umask(022);
    };
    const struct {
        const char* intent;
        mode_t diary;
        // In these cases the result is never wider than the diary's mode, and never wider than the
        // earlier file's mode when one exists.
        mode_t earlier; // 0: no earlier file
        mode_t expected;
    } cases[] = {
        {"a new file from a private diary", 0600, 0, 0600},
        {"a new file from a diary its group reads", 0640, 0, 0640},
        {"a file everyone read from a private diary", 0600, 0644, 0600},
        {"a file only its owner read from a diary everyone reads", 0644, 0600, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
        // The diary's mode is set again in each case, because cases change it in both directions.
        ASSERT_EQ(::chmod(QFile::encodeName(diary.path()).constData(), c.diary), 0);
        for (const QString& name : {u"OUT.ics"_s, u"OUT.pdf"_s}) {
            const QString target = dir.file(name);
            // Any target left by the previous case is removed, so "no earlier file" really holds.
            QFile::remove(target);
            if (c.earlier) {
                QFile earlier(target);
                ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
                earlier.close();
                ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), c.earlier), 0);
            }
            // What an export that was killed midway left.
            const QString killed = target + u".Ab12Cd.partial"_s;
            QFile partial(killed);
            ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
            partial.close();

            const QStringList arguments =
                name.endsWith(u".ics"_s)
                    ? QStringList{u"--export-ics"_s, diary.path(), target}
                    : QStringList{u"--export-pdf"_s, diary.path(), target} + kPdfPages;
            const ProgramRun run = quillmere(arguments, ordinaryUmask);
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(permissionsOf(target), c.expected) << name.toStdString();
            EXPECT_FALSE(QFile::exists(killed)) << name.toStdString();
        }
    }
}

// Runs without a task need a window. With no display the program must fail with exactly one line
// on standard error.
TEST(WindowlessTask, AWindowWithoutADisplayIsToldOnOneLine)
{
    qm::test::TempDir dir;
    qm::test::Diary diary(dir.file(u"DIARY.mdb"_s));
    const struct {
        const char* intent;
        QStringList arguments;
    } cases[] = {
        {"the About window", {}},
        {"a diary to open in the calendar window", {diary.path()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
        const ProgramRun run = quillmere(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith(u"quillmere: there is no display to open a window on"_s))
            << run.err.toStdString();
        // Exactly one newline, so the program adds no further messages or trace output.
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
    }
}

namespace
{

// Skipped when the calendar server is not installed. Otherwise a local server is started for this
// test only.
TEST(WindowlessTask, TwoDiariesAreKeptInStepThroughACalendarServer)
{
    if (!qm::test::RadicaleServer::installed())
        GTEST_SKIP() << qm::test::RadicaleServer::kNotInstalled;
    qm::test::RadicaleServer server;
    ASSERT_TRUE(server.running()) << server.failure().toStdString();
    qm::test::TempDir dir;
    qm::test::Diary a(dir.file(u"A.mdb"_s));
    // A holds one day and one appointment, and B holds one day on another date. The counts of
    // items sent and received follow from these.
    a.addDay(u"2026-12-14"_s, u"Dentist at nine"_s, u"Meeting"_s);
    a.addAppointment(u"2026-12-15"_s, u"10:00"_s, u"11:00"_s, u"Call Bob"_s,
                     u"2026-12-01 08:30:00"_s);
    qm::test::Diary b(dir.file(u"B.mdb"_s));
    b.addDay(u"2026-12-20"_s, u"Flight to Oslo"_s, u"Vacation"_s);
    // No keychain to fall back on: the password comes from the environment alone.
    const QList<std::pair<QString, QString>> withPassword{
        {u"QUILLMERE_SYNC_PASSWORD"_s, server.password()},
        {u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent/quillmere-test-bus"_s}};
    const QStringList account{u"--server"_s, server.rootUrl().toString(), u"--user"_s,
                              server.user()};

    const ProgramRun first =
        quillmere(QStringList{u"--sync"_s, a.path()} + account, {}, withPassword);
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    // A sends its day and its appointment, and the server is still empty.
    EXPECT_EQ(first.out, u"Sync: 2 items sent, 0 received.\n"_s);
    const ProgramRun second =
        quillmere(QStringList{u"--sync"_s, b.path()} + account, {}, withPassword);
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    // B sends its day and receives A's two items.
    EXPECT_EQ(second.out, u"Sync: 1 item sent, 2 received.\n"_s);
    // The account is kept in the diary: no options needed any more.
    const ProgramRun third = quillmere({u"--sync"_s, a.path()}, {}, withPassword);
    // A now receives only B's day and has nothing new to send.
    EXPECT_EQ(third.out, u"Sync: 0 items sent, 1 received.\n"_s) << third.err.toStdString();
    // Rows are sorted by day before comparing, so the order in which each diary returns them does
    // not matter.
    const auto byDay = [](QList<DayRow> rows) {
        std::sort(rows.begin(), rows.end(),
                  [](const DayRow& x, const DayRow& y) { return x.day < y.day; });
        return rows;
    };
    EXPECT_EQ(byDay(a.days()), byDay(b.days()));
    EXPECT_EQ(a.days().size(), 2);
    EXPECT_EQ(b.appointments().size(), 1);
    // The password must not be found anywhere in either diary file's bytes, even though the
    // account was stored there.
    for (const QString& path : {a.path(), b.path()}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(server.password().toUtf8()));
    }

    // A wrong password fails as a task (exit 1), and the message must not repeat the password it
    // was given.
    const ProgramRun wrong = quillmere(
        {u"--sync"_s, a.path()}, {},
        {{u"QUILLMERE_SYNC_PASSWORD"_s, u"not-the-password"_s},
         {u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent/quillmere-test-bus"_s}});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.startsWith(u"quillmere: "_s)) << wrong.err.toStdString();
    EXPECT_FALSE(wrong.err.contains(u"not-the-password"_s));

    // With no password variable and no keychain, the message names the variable to set.
    const ProgramRun none = quillmere(
        {u"--sync"_s, a.path()}, {},
        {{u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent/quillmere-test-bus"_s}});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains(u"QUILLMERE_SYNC_PASSWORD"_s)) << none.err.toStdString();

    qm::test::Diary c(dir.file(u"C.mdb"_s));
    // A diary that never synced, run with no account options, is refused as a command-line error
    // (exit 2).
    const ProgramRun noAccount = quillmere({u"--sync"_s, c.path()});
    EXPECT_EQ(noAccount.exitCode, 2);
    EXPECT_TRUE(noAccount.err.contains(u"the diary has no sync account yet"_s))
        << noAccount.err.toStdString();
}

} // namespace
