// SPDX-License-Identifier: GPL-3.0-or-later
// The diary's exports as other programs read them, and their files as the diary takes them back:
// python3-icalendar, calcurse and khal as Debian ships them (scripts/install-deps.sh installs
// them). Each program runs in a scratch folder of its own, with its own HOME and XDG folders, on a
// fixed zone and for a bounded time; a test is skipped only when its program is not installed.
#include "CalendarFiles.h"
#include "DiaryFixture.h"
#include "exchange/CalendarExport.h"
#include "exchange/CalendarImport.h"
#include "store/Recordset.h"
#include "tests/store/StoreFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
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
        return qm::test::exportStamped(diary->path(), dir.file(name), QTimeZone(kZone));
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

// A list of JSON values as one line each, for a comparison that shows where they part.
std::string lines(const QJsonArray& values)
{
    std::string text;
    for (const QJsonValue& value : values)
        text +=
            QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString() + '\n';
    return text;
}

// A parameter of an event's first property of a name, as python3-icalendar reads it.
QString parameter(const QJsonObject& event, const QString& property, const QString& name)
{
    for (const QJsonValue& p : event[u"properties"].toArray()) {
        if (p.toArray()[0] == property)
            return p.toArray()[1].toObject()[name].toString();
    }
    return QString();
}

// A zone's parts as lines, with INTERVAL=1, which every rule has unless it says otherwise, left
// out of its rules.
std::string rules(const QJsonArray& zone)
{
    std::string text = lines(zone);
    for (std::size_t at; (at = text.find(";INTERVAL=1;")) != std::string::npos;)
        text.erase(at, std::string_view(";INTERVAL=1").size());
    return text;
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

// -- python3-icalendar ---------------------------------------------------------------------------

// An event as a groupware server sends it, with everything the diary does not show: parameters
// it does not know, quoted parameter values with separators, two alarms, a component of the
// server's own, categories beyond the four over two lines, and a zone of its own VTIMEZONE.
const QString kEverything = uR"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Example Groupware//Team Calendar 5.2//EN
BEGIN:VTIMEZONE
TZID:America/New_York
X-LIC-LOCATION:America/New_York
BEGIN:DAYLIGHT
TZOFFSETFROM:-0500
TZOFFSETTO:-0400
TZNAME:EDT
DTSTART:19700308T020000
RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU
END:DAYLIGHT
BEGIN:STANDARD
TZOFFSETFROM:-0400
TZOFFSETTO:-0500
TZNAME:EST
DTSTART:19701101T020000
RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU
END:STANDARD
END:VTIMEZONE
BEGIN:VEVENT
UID:everything-3f1c9a@groupware.example.org
DTSTAMP:20240301T101500Z
CREATED:20240228T080000Z
LAST-MODIFIED:20240301T101500Z
SEQUENCE:4
DTSTART;TZID=America/New_York:20240312T090000
DTEND;TZID=America/New_York:20240312T103000
SUMMARY;LANGUAGE=en:Board meeting
DESCRIPTION;ALTREP="cid:agenda@example.org":Agenda:\n1. Figures\n2. Plans\, la
 ter; if time allows
LOCATION;X-GW-MAP="https://maps.example.org/?q=hq":HQ\, floor 3\; east wing
CLASS:PRIVATE
URL:https://groupware.example.org/events/everything-3f1c9a
STATUS:CONFIRMED
TRANSP:OPAQUE
PRIORITY:1
GEO:40.7128;-74.006
RESOURCES:Projector,Whiteboard
ORGANIZER;CN="Holt, Maren";SENT-BY="mailto:assistant@example.org":mailto:maren
 .holt@example.org
ATTENDEE;CN=Jonas Vehr;CUTYPE=INDIVIDUAL;ROLE=REQ-PARTICIPANT;PARTSTAT=TENTAT
 IVE;RSVP=TRUE;DELEGATED-FROM="mailto:boss@example.org";X-GW-SEAT=14:mailto:jo
 nas.vehr@example.org
ATTENDEE;CUTYPE=ROOM;CN=Room 3.01;PARTSTAT=ACCEPTED:mailto:room301@example.org
CATEGORIES:Meeting,Board
CATEGORIES:Finance
X-GW-COLOR:#3a7bd5
X-GW-FLAGS;X-GW-SCOPE=team;X-GW-NOTE="a; b, c":urgent
BEGIN:VALARM
ACTION:DISPLAY
DESCRIPTION:Board meeting in an hour
TRIGGER;RELATED=START:-PT1H
END:VALARM
BEGIN:VALARM
ACTION:EMAIL
SUMMARY:Reminder
DESCRIPTION:Board meeting tomorrow
ATTENDEE:mailto:maren.holt@example.org
TRIGGER;VALUE=DATE-TIME:20240311T140000Z
END:VALARM
BEGIN:X-GW-NOTES
X-GW-TEXT:Ask about the travel budget
BEGIN:X-GW-PAGE
X-GW-TEXT;X-GW-LANG=en:Second page
END:X-GW-PAGE
END:X-GW-NOTES
BEGIN:VLOCATION
UID:hq-floor-3@example.org
NAME:HQ floor 3
END:VLOCATION
END:VEVENT
END:VCALENDAR
)"_s;

TEST_F(OtherPrograms, ForeignEventGoesOutAsItCamePropertyByProperty)
{
    const QString in = dir.file(u"in.ics"_s);
    qm::test::writeCalendar(in, kEverything);
    import(in);
    ASSERT_EQ(shown(), "2024-03-12 14:00-15:30 Board meeting\n");
    const QString out = exported();

    const QJsonObject original = eventsOf(in).value(u"everything-3f1c9a@groupware.example.org"_s);
    const QJsonObject event = eventsOf(out).value(u"everything-3f1c9a@groupware.example.org"_s);
    ASSERT_FALSE(event.isEmpty()) << "the UID did not stay";
    // The same instant on the same wall clock of the same zone.
    EXPECT_EQ(event[u"dtstart"], u"2024-03-12T09:00:00-04:00"_s);
    EXPECT_EQ(event[u"dtend"], u"2024-03-12T10:30:00-04:00"_s);
    // Every property with every parameter, and the alarms and the server's own component; the
    // categories may come on one line or on several.
    // RESOURCES:a,b and a line for each are the same; python3-icalendar reads the first as one
    // text.
    const auto comparable = [](const QJsonObject& e) {
        QJsonArray rest;
        QStringList resources;
        for (const QJsonValue& p : e[u"properties"].toArray()) {
            if (p.toArray()[0] == u"RESOURCES"_s)
                resources += p.toArray()[2].toString().split(u"\\,"_s);
            else if (p.toArray()[0] != u"CATEGORIES"_s)
                rest.append(p);
        }
        resources.sort();
        rest.append(QJsonArray::fromStringList(resources));
        return rest;
    };
    EXPECT_EQ(lines(comparable(event)), lines(comparable(original)));
    EXPECT_EQ(lines(event[u"inner"].toArray()), lines(original[u"inner"].toArray()));
    QStringList categories = event[u"categories"].toVariant().toStringList();
    categories.sort();
    EXPECT_EQ(categories, (QStringList{u"Board"_s, u"Finance"_s, u"Meeting"_s}));
    // A component inside the server's own one, which python3-icalendar reads no further.
    const QList<QByteArray> written = qm::test::contentLines(out);
    const qsizetype page = written.indexOf("BEGIN:X-GW-PAGE\r");
    ASSERT_GT(page, 0);
    EXPECT_EQ(written.mid(page - 1, 4),
              (QList<QByteArray>{"X-GW-TEXT:Ask about the travel budget\r", "BEGIN:X-GW-PAGE\r",
                                 "X-GW-TEXT;X-GW-LANG=en:Second page\r", "END:X-GW-PAGE\r"}));
    // Moved in the diary, it goes out with them still.
    {
        auto source = qm::test::openSource(diary->path(), u"Appoint"_s);
        qm::store::Recordset& rows = source->recordset();
        rows.Edit();
        rows.setField(u"BeginTime"_s, u"16:00"_s);
        rows.setField(u"EndTime"_s, u"17:00"_s);
        rows.Update();
    }
    const QJsonObject moved =
        eventsOf(exported(u"moved.ics"_s)).value(u"everything-3f1c9a@groupware.example.org"_s);
    EXPECT_EQ(moved[u"dtstart"], u"2024-03-12T11:00:00-04:00"_s);
    EXPECT_EQ(lines(moved[u"inner"].toArray()), lines(original[u"inner"].toArray()));

    // The zone goes out with the file's own rules.
    const QHash<QString, QJsonArray> zones = qm::test::zonesWithIndependentParser(out);
    EXPECT_EQ(rules(zones.value(u"America/New_York"_s)),
              rules(qm::test::zonesWithIndependentParser(in).value(u"America/New_York"_s)));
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

// -- khal ----------------------------------------------------------------------------------------

// A khal of its own in a scratch folder: one calendar in a vdir there, on the tests' zone.
class Khal
{
public:
    explicit Khal(const QString& folder) : m_folder(folder), m_program(::installed(u"khal"_s))
    {
        QDir(folder).mkpath(u"calendar"_s);
        QFile config(QDir(folder).filePath(u"config"_s));
        if (!config.open(QIODevice::WriteOnly))
            ADD_FAILURE() << "no khal configuration in " << folder.toStdString();
        config.write(QStringLiteral("[calendars]\n[[diary]]\npath = %1/calendar\ntype = calendar\n"
                                    "[locale]\nlocal_timezone = %2\ndefault_timezone = %2\n"
                                    "timeformat = %H:%M\ndateformat = %Y-%m-%d\n"
                                    "longdateformat = %Y-%m-%d\n"
                                    "datetimeformat = %Y-%m-%d %H:%M\n"
                                    "longdatetimeformat = %Y-%m-%d %H:%M\n"
                                    "[sqlite]\npath = %1/khal.db\n")
                         .arg(folder, QString::fromLatin1(kZone))
                         .toUtf8());
    }

    bool isInstalled() const { return !m_program.isEmpty(); }

    bool import(const QString& path)
    {
        return run(m_folder, m_program,
                   {u"-c"_s, config(), u"import"_s, u"--batch"_s, u"-a"_s, u"diary"_s, path})
            .ok;
    }

    // The events between two days as khal shows them on its clock, one line each as the diary
    // shows appointments: "day begin-end title".
    std::string list(const QString& from, const QString& to)
    {
        const Finished listed = run(m_folder, m_program,
                                    {u"-c"_s, config(), u"list"_s, u"--format"_s,
                                     u"{start-date} {start-time}-{end-time} {title}"_s,
                                     u"--day-format"_s, QString(), from, to});
        QByteArray lines = listed.out;
        lines.replace("\n\n", "\n");
        return lines.startsWith('\n') ? lines.mid(1).toStdString() : lines.toStdString();
    }

    // The file khal keeps an event in, found by its UID.
    QString fileOf(const QString& uid) const
    {
        return QDir(m_folder).filePath(u"calendar/"_s + uid + u".ics"_s);
    }

private:
    QString config() const { return QDir(m_folder).filePath(u"config"_s); }

    QString m_folder;
    QString m_program;
};

TEST_F(OtherPrograms, KhalShowsEveryAppointmentOfTheExportWhereTheDiaryDoes)
{
    Khal khal(dir.file(u"khal"_s));
    if (!khal.isInstalled())
        GTEST_SKIP() << "khal is not installed (scripts/install-deps.sh installs it)";
    fillDiary();
    ASSERT_TRUE(khal.import(exported()));

    // Sorted by time, as khal lists them.
    EXPECT_EQ(khal.list(u"2024-03-01"_s, u"2024-08-01"_s), "2024-03-05 09:00-10:00 Dentist\n"
                                                           "2024-03-05 14:30-15:00 Call Anna\n"
                                                           "2024-03-12 14:00-15:30 Design review\n"
                                                           "2024-03-14 09:00-09:30 Stand-up\n"
                                                           "2024-07-20 18:00-23:30 Summer party\n");
    // The foreign events keep their UID, zone and wall clock in khal's own files.
    const QJsonObject review =
        eventsOf(khal.fileOf(u"7f3c9a12-5b8e-4d21-9c0a-e4b7d6f1a238@groupware.example.org"_s))
            .value(u"7f3c9a12-5b8e-4d21-9c0a-e4b7d6f1a238@groupware.example.org"_s);
    EXPECT_EQ(review[u"dtstart"], u"2024-03-12T14:00:00+01:00"_s);
    EXPECT_EQ(parameter(review, u"DTSTART"_s, u"TZID"_s), u"Europe/Berlin"_s);
}

TEST_F(OtherPrograms, EventsInZonesNamedTheWindowsWayGoOutAtTheirInstant)
{
    import(kWindowsZones);
    ASSERT_EQ(shown(), "2024-06-12 15:00-16:00 Budget call\n"
                       "2024-06-13 11:15-12:15 Supplier visit\n");
    const QString out = exported();

    // python3-icalendar: the zone's name, its rules and the wall clock as they came.
    const QHash<QString, QJsonObject> events = eventsOf(out);
    const QHash<QString, QJsonObject> original = eventsOf(kWindowsZones);
    for (const QString& uid : {kBudgetCallUid, kSupplierVisitUid}) {
        SCOPED_TRACE(uid.toStdString());
        ASSERT_TRUE(events.contains(uid));
        EXPECT_EQ(lines(events[uid][u"properties"].toArray()),
                  lines(original[uid][u"properties"].toArray()));
    }
    EXPECT_EQ(events[kBudgetCallUid][u"dtstart"], u"2024-06-12T09:00:00-04:00"_s);
    EXPECT_EQ(events[kSupplierVisitUid][u"dtstart"], u"2024-06-13T15:00:00+05:45"_s);
    const QHash<QString, QJsonArray> zones = qm::test::zonesWithIndependentParser(out);
    const QHash<QString, QJsonArray> originalZones =
        qm::test::zonesWithIndependentParser(kWindowsZones);
    for (const QString& zone : {u"Eastern Standard Time"_s, u"Customized Time Zone"_s})
        EXPECT_EQ(rules(zones.value(zone)), rules(originalZones.value(zone))) << zone.toStdString();

    // khal, on Berlin's clock.
    Khal khal(dir.file(u"khal"_s));
    if (!khal.isInstalled())
        GTEST_SKIP() << "khal is not installed (scripts/install-deps.sh installs it)";
    ASSERT_TRUE(khal.import(out));
    EXPECT_EQ(khal.list(u"2024-06-01"_s, u"2024-07-01"_s), shown());
}

} // namespace
