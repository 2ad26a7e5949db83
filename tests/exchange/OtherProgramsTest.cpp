// SPDX-License-Identifier: GPL-3.0-or-later
// The diary's exports as other programs read them, and their files as the diary takes them back:
// python3-icalendar, calcurse and khal as Debian ships them (scripts/install-deps.sh installs
// them). Each program runs in a scratch folder of its own, with its own HOME and XDG folders, on a
// fixed zone and for a bounded time; a test is skipped only when its program is not installed.
#include "CalendarFiles.h"
#include "DiaryFixture.h"
#include "exchange/CalendarExport.h"
#include "exchange/CalendarImport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::test::AppointmentRow;
using qm::test::Diary;
namespace ex = qm::exchange;
using Kind = ex::ImportRemark::Kind;

namespace
{

const QString kGroupware = QStringLiteral(QM_EXCHANGE_SAMPLES "/groupware-invitation.ics");
const QString kWindowsZones = QStringLiteral(QM_EXCHANGE_SAMPLES "/desktop-mail-client-zones.ics");
const QString kBudgetCallUid =
    u"040000008200E00074C5B7101A82E00800000000C4D7E2A19FB1DA010000000000000000100000009E4A7C2B1D"
    u"0F4E3A8B6C5D4E3F2A1B0C"_s;
const QString kSupplierVisitUid =
    u"040000008200E00074C5B7101A82E00800000000D5E8F3B2A0C2DA01000000000000000010000000AF5B8D3C2E"
    u"1A5F4B9C7D6E5F4A3B2C1D"_s;

// The zone of the diary's clock and of every program's in these tests.
constexpr const char* kZone = "Europe/Berlin";

// A Debian program by its name; empty when it is not installed.
QString installed(const QString& name)
{
    return QStandardPaths::findExecutable(name, {u"/usr/bin"_s});
}

struct Finished {
    bool ok = false;
    QByteArray out;
};

// Runs a program in a folder of its own that is also its HOME, with nothing of the user's
// environment, on the tests' zone; fails the test when it does not end well within its time.
Finished run(const QString& folder, const QString& program, const QStringList& arguments)
{
    const QDir home(folder);
    for (const char* sub : {".config", ".local/share", ".cache", "runtime"})
        home.mkpath(QString::fromLatin1(sub));
    QProcessEnvironment environment;
    environment.insert(u"HOME"_s, folder);
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u".config"_s));
    environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u".local/share"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, home.filePath(u".cache"_s));
    environment.insert(u"XDG_RUNTIME_DIR"_s, home.filePath(u"runtime"_s));
    environment.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
    environment.insert(u"LANG"_s, u"C.UTF-8"_s);
    environment.insert(u"TZ"_s, QString::fromLatin1(kZone));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    const bool ended = process.waitForFinished(30000);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    Finished finished;
    finished.out = process.readAllStandardOutput();
    finished.ok = ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    EXPECT_TRUE(finished.ok) << program.toStdString() << ' ' << arguments.join(u' ').toStdString()
                             << (ended ? "" : " timed out") << ":\n"
                             << finished.out.toStdString()
                             << process.readAllStandardError().toStdString();
    return finished;
}

class OtherPrograms : public ::testing::Test
{
protected:
    void SetUp() override { diary = std::make_unique<Diary>(dir.file(u"DIARY.mdb"_s)); }

    ex::ImportSummary import(const QString& path)
    {
        ex::ImportOptions options;
        options.localZone = QTimeZone(kZone);
        ex::ImportSummary summary = ex::importCalendar(diary->path(), path, options);
        EXPECT_TRUE(summary.ok) << summary.text().toStdString();
        return summary;
    }

    QString exported(const QString& name = u"out.ics"_s)
    {
        const QString path = dir.file(name);
        ex::ExportOptions options;
        options.stamp = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
        options.localZone = QTimeZone(kZone);
        const ex::ExportResult result =
            ex::exportCalendar(diary->path(), path, std::nullopt, options);
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        return path;
    }

    // A diary with the user's own appointments, a noted and marked day, and events taken from
    // another program in a zone of their own and in UTC.
    void fillDiary()
    {
        diary->addAppointment(u"2024-03-05"_s, u"09:00"_s, u"10:00"_s, u"Dentist"_s,
                              u"2024-03-01 09:00:00"_s);
        diary->addAppointment(u"2024-03-05"_s, u"14:30"_s, u"15:00"_s, u"Call Anna"_s,
                              u"2024-03-01 09:05:00"_s);
        diary->addAppointment(u"2024-07-20"_s, u"18:00"_s, u"23:30"_s, u"Summer party"_s,
                              u"2024-03-01 09:10:00"_s);
        diary->addDay(u"2024-03-05"_s, u"Bring the insurance card"_s, u"Other"_s);
        import(kGroupware);
    }

    // Every appointment as a line "day begin-end text", in the order they were added.
    std::string shown() const
    {
        QString rows;
        for (const AppointmentRow& row : diary->appointments())
            rows += row.day + u' ' + row.begin + u'-' + row.end + u' ' + row.desc + u'\n';
        return rows.toStdString();
    }

    qm::test::TempDir dir;
    std::unique_ptr<Diary> diary;
};

// The events of a file by UID, as python3-icalendar reads them.
QHash<QString, QJsonObject> eventsOf(const QString& path)
{
    QHash<QString, QJsonObject> events;
    for (const QJsonObject& c : qm::test::readWithIndependentParser(path)) {
        if (c[u"kind"] == u"VEVENT"_s)
            events.insert(c[u"uid"].toString(), c);
    }
    return events;
}

// -- An event without a UID is the appointment it equals --------------------------------------

struct WithoutUid {
    const char* what;
    QString properties;
    int added;
};

TEST_F(OtherPrograms, EventWithoutUidEqualToAnAppointmentOfItsDayIsThatAppointment)
{
    // Programs that drop UIDs give the diary's own appointments back without them.
    const QList<WithoutUid> cases = {
        {"same day, times and title", u"DTSTART:20240305T090000\nDTEND:20240305T100000\n"_s, 0},
        {"the end given as a duration", u"DTSTART:20240305T090000\nDURATION:PT1H\n"_s, 0},
        {"in UTC", u"DTSTART:20240305T080000Z\nDTEND:20240305T090000Z\n"_s, 0},
        {"another end", u"DTSTART:20240305T090000\nDTEND:20240305T103000\n"_s, 1},
        {"another day", u"DTSTART:20240306T090000\nDTEND:20240306T100000\n"_s, 1},
        {"another title",
         u"DTSTART:20240305T090000\nDTEND:20240305T100000\nSUMMARY:Dentist "
         u"(check-up)\n"_s,
         1},
        {"a UID of its own names an event of its own",
         u"UID:elsewhere@example.org\nDTSTART:20240305T090000\nDTEND:20240305T100000\n"_s, 1},
    };
    int n = 0;
    for (const WithoutUid& c : cases) {
        SCOPED_TRACE(c.what);
        diary = std::make_unique<Diary>(dir.file(u"U%1.mdb"_s.arg(++n)));
        diary->addAppointment(u"2024-03-05"_s, u"09:00"_s, u"10:00"_s, u"Dentist"_s,
                              u"2024-03-01 09:00:00"_s);
        const QString path = dir.file(u"in.ics"_s);
        const QString title =
            c.properties.contains(u"SUMMARY"_s) ? QString() : u"SUMMARY:Dentist\n"_s;
        qm::test::writeCalendar(path, u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//Other//EN\n"
                                      u"BEGIN:VEVENT\n"_s +
                                          title + c.properties + u"END:VEVENT\nEND:VCALENDAR\n"_s);
        const ex::ImportSummary summary = import(path);
        EXPECT_EQ(summary.appointmentsAdded, c.added);
        EXPECT_EQ(summary.count(Kind::AlreadyInDiary), 1 - c.added);
        EXPECT_EQ(diary->appointments().size(), 1 + c.added);
    }
}

// -- calcurse ------------------------------------------------------------------------------------

TEST_F(OtherPrograms, DiaryThroughCalcurseAndBackAddsNothingTwice)
{
    const QString calcurse = installed(u"calcurse"_s);
    if (calcurse.isEmpty())
        GTEST_SKIP() << "calcurse is not installed (scripts/install-deps.sh installs it)";
    // calcurse reads a TZID as a name of the zone database and ignores the file's VTIMEZONE: a
    // zone named the Windows way would come back on UTC's clock, so only zones it knows go in.
    fillDiary();
    const std::string rows = shown();
    const qsizetype appointments = diary->appointments().size();
    const QList<qm::test::DayRow> days = diary->days();
    ASSERT_EQ(appointments, 5);

    const QString home = dir.file(u"calcurse"_s);
    const QStringList folders = {u"-D"_s, home + u"/data"_s, u"-C"_s, home + u"/config"_s};
    QDir().mkpath(home + u"/data"_s);
    QDir().mkpath(home + u"/config"_s);
    ASSERT_TRUE(run(home, calcurse, folders + QStringList{u"-q"_s, u"-i"_s, exported()}).ok);
    const Finished back = run(home, calcurse, folders + QStringList{u"-xical"_s});
    ASSERT_TRUE(back.ok);
    const QString path = dir.file(u"back.ics"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(back.out);
    file.close();

    // calcurse gives every appointment back, but without its UID (its alarms' TRIGGER, "-P300S",
    // is no duration python3-icalendar reads, so the file is looked at line by line).
    qsizetype events = 0;
    for (const QByteArray& line : qm::test::contentLines(path)) {
        events += line.trimmed() == "BEGIN:VEVENT";
        EXPECT_FALSE(line.startsWith("UID")) << line.toStdString();
    }
    EXPECT_EQ(events, appointments) << back.out.toStdString();

    const ex::ImportSummary summary = import(path);
    EXPECT_EQ(summary.appointmentsAdded, 0) << summary.text().toStdString();
    EXPECT_EQ(summary.count(Kind::AlreadyInDiary), appointments);
    EXPECT_EQ(shown(), rows);
    EXPECT_EQ(diary->days(), days);
}

} // namespace
