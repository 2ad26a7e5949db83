// The built program doing its command-line tasks on real files, with no display to open a window
// on: what it prints, where, and its exit code.
#include "store/DatabaseLock.h"
#include "store/StoreError.h"
#include "tests/exchange/DiaryFixture.h"
#include "tests/support/DamagedFiles.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using qm::test::AppointmentRow;
using qm::test::DayRow;

namespace
{

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The program as a script runs it: no display, no standard input.
ProgramRun quillmere(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QString::fromUtf8(QM_PROGRAM), arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << process.errorString().toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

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

    const ProgramRun out = quillmere({u"--export-ics"_s, from.path(), calendar, u"--from"_s,
                                      u"2025-01-01"_s, u"--to"_s, u"2025-12-31"_s});
    EXPECT_EQ(out.exitCode, 0) << out.err.toStdString();
    EXPECT_EQ(out.out, u"Exported 1 appointment and 1 day with a note or a category to "_s +
                           calendar + u".\n"_s);
    EXPECT_TRUE(out.err.isEmpty()) << out.err.toStdString();

    qm::test::Diary to(dir.file(u"TO.mdb"_s));
    const ProgramRun in = quillmere({u"--import-ics"_s, to.path(), calendar});
    EXPECT_EQ(in.exitCode, 0) << in.err.toStdString();
    EXPECT_TRUE(in.out.startsWith(u"Imported from "_s + calendar +
                                  u": 1 appointment, 1 note text and 1 day category."_s))
        << in.out.toStdString();
    EXPECT_TRUE(in.err.isEmpty()) << in.err.toStdString();
    const QList<DayRow> days{
        {u"2025-03-05"_s, u"Dentist, then lunch; bring the forms"_s, u"Meeting"_s}};
    EXPECT_EQ(to.days(), days);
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
        EXPECT_EQ(diary.days(), (QList<DayRow>{{u"2025-03-05"_s, u"kept"_s, u"Event"_s}}));
        EXPECT_TRUE(diary.appointments().isEmpty());
        EXPECT_FALSE(QFile::exists(dir.file(u"out.ics"_s)));
    }
}

// An import writes nothing into a diary that is damaged or that another copy has open, by
// whatever name that copy opened it.
TEST(WindowlessTask, AnImportLeavesADamagedDiaryOrOneOpenElsewhereByteForByte)
{
    qm::test::TempDir dir;
    const QString calendar = dir.file(u"in.ics"_s);
    {
        qm::test::Diary from(dir.file(u"FROM.mdb"_s));
        from.addAppointment(u"2025-03-05"_s, u"09:30"_s, u"10:00"_s, u"Dentist"_s,
                            u"2025-03-01 08:00:00"_s);
        ASSERT_EQ(quillmere({u"--export-ics"_s, from.path(), calendar}).exitCode, 0);
    }
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    qm::test::Diary damaged(dir.file(u"DAMAGED.mdb"_s));
    damaged.addDay(u"2025-03-05"_s, u"kept"_s, u"Event"_s);
    qm::test::damageAPage(damaged.path());

    qm::test::Diary held(dir.file(u"HELD.mdb"_s));
    held.addDay(u"2025-03-05"_s, u"kept"_s, u"Event"_s);
    const QString link = dir.file(u"LINK.mdb"_s);
    ASSERT_TRUE(QFile::link(held.path(), link));
    qm::store::DatabaseLock otherCopy(link);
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
    qm::test::Diary diary(dir.file(u"DIARY.mdb"_s));
    diary.addDay(u"2025-03-05"_s, u"kept"_s, u"Event"_s);
    const QString copy = dir.file(u"COPY.mdb"_s);
    qm::test::copyMidChange(diary.path(), copy);
    ASSERT_TRUE(QFile::exists(copy + u"-journal"_s));

    const QString calendar = dir.file(u"out.ics"_s);
    const ProgramRun ics = quillmere({u"--export-ics"_s, copy, calendar});
    EXPECT_EQ(ics.exitCode, 0) << ics.err.toStdString();
    EXPECT_EQ(ics.out, u"Exported 0 appointments and 1 day with a note or a category to "_s +
                           calendar + u".\n"_s);
    EXPECT_FALSE(QFile::exists(copy + u"-journal"_s));
    EXPECT_EQ(qm::test::dayRows(copy), qm::test::dayRows(diary.path()));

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
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(songs).constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE songs (title TEXT)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const QString calendar = dir.file(u"in.ics"_s);
    {
        QFile file(calendar);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//T//EN\r\nEND:VCALENDAR\r\n");
    }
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
        EXPECT_GT(content.size(), 1000);
    }
}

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
