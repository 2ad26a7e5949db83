// SPDX-License-Identifier: GPL-3.0-or-later
// An event from another program keeps its own time zone: the diary shows it on the machine's
// clock, and when the user moves it there it goes out again in its own zone, with that zone's
// VTIMEZONE, at the wall time that is the same instant; read back, it is where the user put it.
#include "CalendarFiles.h"
#include "DiaryFixture.h"
#include "exchange/CalendarExport.h"
#include "exchange/CalendarImport.h"
#include "store/Recordset.h"
#include "tests/store/StoreFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <ctime>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::test::AppointmentRow;
using qm::test::Diary;
namespace ex = qm::exchange;

namespace
{

// The machine's zone for the length of a test, as the TZ variable sets it.
class MachineZone
{
public:
    explicit MachineZone(const char* zone)
        : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~MachineZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    MachineZone(const MachineZone&) = delete;
    MachineZone& operator=(const MachineZone&) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

QStringList rowsOf(const Diary& diary)
{
    QStringList rows;
    for (const AppointmentRow& row : diary.appointments())
        rows.append(row.day + u' ' + row.begin + u'-' + row.end + u' ' + row.desc);
    return rows;
}

// Sets an appointment's times as the day view stores a change.
void setTimes(const QString& diary, const QString& desc, const QString& begin, const QString& end)
{
    auto source = qm::test::openSource(diary, u"Appoint"_s);
    for (qm::store::Recordset& rows = source->recordset(); !rows.isEOF(); rows.MoveNext()) {
        if (rows.field(u"Desc"_s).toString() == desc) {
            rows.Edit();
            rows.setField(u"BeginTime"_s, begin);
            rows.setField(u"EndTime"_s, end);
            rows.Update();
            return;
        }
    }
    FAIL() << "no appointment " << desc.toStdString();
}

QString exportOf(const Diary& diary, const QString& path)
{
    const ex::ExportResult result = ex::exportCalendar(diary.path(), path, std::nullopt, {});
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    return path;
}

QJsonObject eventOf(const QString& path, const QString& uid)
{
    for (const QJsonObject& c : qm::test::readWithIndependentParser(path)) {
        if (c[u"uid"] == uid)
            return c;
    }
    ADD_FAILURE() << "no event " << uid.toStdString();
    return {};
}

const QString kNewYork = u"BEGIN:VTIMEZONE\nTZID:America/New_York\n"
                         u"BEGIN:DAYLIGHT\nTZOFFSETFROM:-0500\nTZOFFSETTO:-0400\nTZNAME:EDT\n"
                         u"DTSTART:20070311T020000\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\n"
                         u"END:DAYLIGHT\n"
                         u"BEGIN:STANDARD\nTZOFFSETFROM:-0400\nTZOFFSETTO:-0500\nTZNAME:EST\n"
                         u"DTSTART:20071104T020000\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\n"
                         u"END:STANDARD\nEND:VTIMEZONE\n"_s;

struct ZoneCase {
    const char* what;
    QString zones;           // the file's VTIMEZONEs
    QString start, end;      // its DTSTART and DTEND lines
    QString shown;           // the appointment on the machine's clock
    QByteArray movedStart;   // DTSTART once the user moved it an hour later
    QString movedInstant;    // that start as an instant, when it is one
    QByteArray zoneGoingOut; // the TZID line of the VTIMEZONE that goes out with it
};

class KeptZones : public ::testing::Test
{
protected:
    qm::test::TempDir dir;
};

TEST_F(KeptZones, MovedEventGoesOutInItsOwnZoneAtTheSameInstant)
{
    // 12 March 2024: New York is on summer time already (-4), Berlin not yet (+1).
    const MachineZone berlin("Europe/Berlin");
    const QList<ZoneCase> cases = {
        {"a zone the file describes", kNewYork, u"DTSTART;TZID=America/New_York:20240312T140000"_s,
         u"DTEND;TZID=America/New_York:20240312T150000"_s, u"2024-03-12 19:00-20:00 Call"_s,
         "DTSTART;TZID=America/New_York:20240312T150000", u"2024-03-12T19:00:00Z"_s,
         "TZID:America/New_York"},
        {"a zone the file names only", QString(),
         u"DTSTART;TZID=America/New_York:20240312T140000"_s,
         u"DTEND;TZID=America/New_York:20240312T150000"_s, u"2024-03-12 19:00-20:00 Call"_s,
         "DTSTART;TZID=America/New_York:20240312T150000", u"2024-03-12T19:00:00Z"_s,
         "TZID:America/New_York"},
        {"UTC", QString(), u"DTSTART:20240312T180000Z"_s, u"DTEND:20240312T190000Z"_s,
         u"2024-03-12 19:00-20:00 Call"_s, "DTSTART:20240312T190000Z", u"2024-03-12T19:00:00Z"_s,
         QByteArray()},
        {"floating", QString(), u"DTSTART:20240312T190000"_s, u"DTEND:20240312T200000"_s,
         u"2024-03-12 19:00-20:00 Call"_s, "DTSTART:20240312T200000", QString(), QByteArray()},
    };
    int n = 0;
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        const QString in = dir.file(u"in%1.ics"_s.arg(n));
        qm::test::writeCalendar(
            in, u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//Zones//EN\n"_s + c.zones +
                    u"BEGIN:VEVENT\nUID:call@example.org\n"
                    u"DTSTAMP:20240301T120000Z\nSEQUENCE:1\n"_s +
                    c.start + u'\n' + c.end +
                    u"\nSUMMARY:Call\nLOCATION:Line 2\nEND:VEVENT\n"
                    u"END:VCALENDAR\n"_s);
        Diary diary(dir.file(u"D%1.mdb"_s.arg(n)));
        const ex::ImportSummary summary = ex::importCalendar(diary.path(), in);
        ASSERT_TRUE(summary.ok) << summary.text().toStdString();
        EXPECT_EQ(rowsOf(diary), QStringList{c.shown});

        // Left alone, it goes out as it came.
        const QList<QByteArray> unchanged =
            qm::test::contentLines(exportOf(diary, dir.file(u"same%1.ics"_s.arg(n))));
        EXPECT_TRUE(unchanged.contains(c.start.toUtf8() + '\r'));
        EXPECT_TRUE(unchanged.contains(c.end.toUtf8() + '\r'));

        setTimes(diary.path(), u"Call"_s, u"20:00"_s, u"21:00"_s);
        const QString out = exportOf(diary, dir.file(u"out%1.ics"_s.arg(n)));
        const QList<QByteArray> lines = qm::test::contentLines(out);
        EXPECT_TRUE(lines.contains(c.movedStart + '\r'))
            << QByteArrayList(lines).join('\n').toStdString();
        EXPECT_EQ(lines.count("BEGIN:VTIMEZONE\r"), c.zoneGoingOut.isEmpty() ? 0 : 1);
        if (!c.zoneGoingOut.isEmpty()) {
            EXPECT_TRUE(lines.contains(c.zoneGoingOut + '\r'));
        }

        // Another program finds the same instant, and the diary reads it back where it was put.
        const QJsonObject event = eventOf(out, u"call@example.org"_s);
        if (!c.movedInstant.isEmpty()) {
            EXPECT_EQ(QDateTime::fromString(event[u"dtstart"].toString(), Qt::ISODate)
                          .toUTC()
                          .toString(Qt::ISODate),
                      c.movedInstant);
        }
        EXPECT_TRUE(event[u"properties"].toArray().contains(
            QJsonArray{u"LOCATION"_s, QJsonObject(), u"Line 2"_s}));
        Diary back(dir.file(u"B%1.mdb"_s.arg(n)));
        ASSERT_TRUE(ex::importCalendar(back.path(), out).ok);
        EXPECT_EQ(rowsOf(back), QStringList{u"2024-03-12 20:00-21:00 Call"_s});
    }
}

TEST_F(KeptZones, ZonesNamedTheWindowsWayAreTheOnesTheirFileDescribes)
{
    // "Customized Time Zone" is known by its VTIMEZONE alone (+05:45 all year).
    const MachineZone berlin("Europe/Berlin");
    Diary diary(dir.file(u"D.mdb"_s));
    const QString sample =
        QDir(QStringLiteral(QM_EXCHANGE_SAMPLES)).filePath(u"desktop-mail-client-zones.ics"_s);
    ASSERT_TRUE(ex::importCalendar(diary.path(), sample).ok);
    EXPECT_EQ(rowsOf(diary), (QStringList{u"2024-06-12 15:00-16:00 Budget call"_s,
                                          u"2024-06-13 11:15-12:15 Supplier visit"_s}));

    setTimes(diary.path(), u"Budget call"_s, u"16:00"_s, u"17:30"_s);
    setTimes(diary.path(), u"Supplier visit"_s, u"12:15"_s, u"13:15"_s);
    const QString out = exportOf(diary, dir.file(u"out.ics"_s));
    const QList<QByteArray> lines = qm::test::contentLines(out);
    const QByteArray all = QByteArrayList(lines).join('\n');
    for (const QByteArray& line :
         {QByteArray("DTSTART;TZID=Eastern Standard Time:20240612T100000\r"),
          QByteArray("DTEND;TZID=Eastern Standard Time:20240612T113000\r"),
          QByteArray("DTSTART;TZID=Customized Time Zone:20240613T160000\r"),
          QByteArray("DTEND;TZID=Customized Time Zone:20240613T170000\r"),
          QByteArray("TZID:Eastern Standard Time\r"), QByteArray("TZID:Customized Time Zone\r")})
        EXPECT_EQ(lines.count(line), 1) << line.toStdString() << " in\n" << all.toStdString();

    Diary back(dir.file(u"B.mdb"_s));
    ASSERT_TRUE(ex::importCalendar(back.path(), out).ok);
    EXPECT_EQ(rowsOf(back), (QStringList{u"2024-06-12 16:00-17:30 Budget call"_s,
                                         u"2024-06-13 12:15-13:15 Supplier visit"_s}));
}

} // namespace
