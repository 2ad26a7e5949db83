// SPDX-License-Identifier: GPL-3.0-or-later
// An event imported before, read again in a later version: its appointment changes in place, or
// goes when the event is cancelled; an appointment the user changed meanwhile stays as the user
// left it; a file that lacks an event removes nothing.
#include "CalendarFiles.h"
#include "DiaryFixture.h"
#include "exchange/CalendarExport.h"
#include "exchange/CalendarImport.h"
#include "store/Recordset.h"
#include "tests/store/StoreFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::test::AppointmentRow;
using qm::test::Diary;
namespace ex = qm::exchange;
using Kind = ex::ImportRemark::Kind;

namespace
{

const QString kVisit = uR"(BEGIN:VEVENT
UID:visit@example.org
DTSTAMP:20240301T100000Z
LAST-MODIFIED:20240301T100000Z
SEQUENCE:1
DTSTART:20240305T100000
DTEND:20240305T110000
SUMMARY:Site visit
LOCATION:Gate 4
CATEGORIES:Meeting
END:VEVENT
)"_s;

const QString kLunch = uR"(BEGIN:VEVENT
UID:lunch@example.org
DTSTAMP:20240301T100000Z
DTSTART:20240307T120000
DTEND:20240307T130000
SUMMARY:Lunch with Ada
END:VEVENT
)"_s;

const QString kCall = uR"(BEGIN:VEVENT
UID:call@example.org
DTSTAMP:20240301T100000Z
DTSTART:20240308T160000
DTEND:20240308T163000
SUMMARY:Call the bank
END:VEVENT
)"_s;

QString calendar(const QStringList& events)
{
    return u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//Exchange//EN\n"_s +
           events.join(QString()) + u"END:VCALENDAR\n"_s;
}

// An event with some of its lines replaced: each "NAME:value" given takes the place of the line
// of that name, or is added when the event has none ("NAME" alone takes the line away).
QString changed(QString event, const QStringList& lines)
{
    QStringList out = event.split(u'\n');
    for (const QString& line : lines) {
        const QString name = line.section(u':', 0, 0);
        const auto at = std::find_if(out.begin(), out.end(), [&](const QString& l) {
            return l.section(u':', 0, 0) == name;
        });
        if (at == out.end())
            out.insert(out.size() - 2, line); // before END:VEVENT
        else if (line.contains(u':'))
            *at = line;
        else
            out.erase(at);
    }
    return out.join(u'\n');
}

class EventUpdates : public ::testing::Test
{
protected:
    void SetUp() override { diary = std::make_unique<Diary>(dir.file(u"DIARY.mdb"_s)); }

    ex::ImportSummary import(const QString& text)
    {
        const QString path = dir.file(u"in%1.ics"_s.arg(++files));
        qm::test::writeCalendar(path, text);
        ex::ImportOptions options;
        options.localZone = QTimeZone("Europe/Berlin");
        options.today = QDate(2024, 3, 1);
        ex::ImportSummary summary = ex::importCalendar(diary->path(), path, options);
        EXPECT_TRUE(summary.ok) << summary.text().toStdString();
        return summary;
    }

    // The UIDs of the diary's export with each event's properties.
    QHash<QString, QJsonObject> exported()
    {
        const QString path = dir.file(u"out.ics"_s);
        const ex::ExportResult result = ex::exportCalendar(diary->path(), path, std::nullopt, {});
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        QHash<QString, QJsonObject> events;
        for (const QJsonObject& c : qm::test::readWithIndependentParser(path)) {
            if (c[u"kind"] == u"VEVENT"_s)
                events.insert(c[u"uid"].toString(), c);
        }
        return events;
    }

    void editFirstAppointment(const QString& field, const QString& value)
    {
        auto source = qm::test::openSource(diary->path(), u"Appoint"_s);
        qm::store::Recordset& rows = source->recordset();
        rows.Edit();
        rows.setField(field, value);
        rows.Update();
    }

    qm::test::TempDir dir;
    std::unique_ptr<Diary> diary;
    int files = 0;
};

struct LaterFile {
    const char* what;
    QString event;
    // The appointment afterwards (under the key of the first import, or none), and the day's
    // category.
    std::optional<AppointmentRow> row;
    QString category;
    int updated = 0, cancelled = 0, alreadyInDiary = 0, leftOut = 0;
    QString location; // the LOCATION the export writes
};

TEST_F(EventUpdates, KeptEventReadAgainIsReplacedOnlyByALaterVersion)
{
    const auto row = [](const char* day, const char* begin, const char* end, const char* text) {
        return AppointmentRow{QString::fromLatin1(day),
                              QString::fromLatin1(begin),
                              QString::fromLatin1(end),
                              QString::fromLatin1(text),
                              QString(),
                              QString()};
    };
    const QList<LaterFile> cases = {
        {"a higher SEQUENCE, moved and renamed",
         changed(kVisit, {u"SEQUENCE:2"_s, u"DTSTART:20240306T140000"_s, u"DTEND:20240306T153000"_s,
                          u"SUMMARY:Site visit (moved)"_s, u"LOCATION:Gate 7"_s}),
         row("2024-03-06", "14:00", "15:30", "Site visit (moved)"), u"Meeting"_s, 1, 0, 0, 0,
         u"Gate 7"_s},
        {"the same SEQUENCE changed later, another category",
         changed(kVisit, {u"LAST-MODIFIED:20240302T080000Z"_s, u"DTSTART:20240305T090000"_s,
                          u"CATEGORIES:Vacation"_s, u"LOCATION:Gate 7"_s}),
         row("2024-03-05", "09:00", "11:00", "Site visit"), u"Vacation"_s, 1, 0, 0, 0, u"Gate 7"_s},
        {"the same SEQUENCE stamped later, without LAST-MODIFIED",
         changed(kVisit, {u"LAST-MODIFIED"_s, u"DTSTAMP:20240302T080000Z"_s,
                          u"SUMMARY:Site visit, north gate"_s}),
         row("2024-03-05", "10:00", "11:00", "Site visit, north gate"), u"Meeting"_s, 1, 0, 0, 0,
         u"Gate 4"_s},
        {"a lower SEQUENCE changed later",
         changed(kVisit, {u"SEQUENCE:0"_s, u"LAST-MODIFIED:20240309T080000Z"_s,
                          u"SUMMARY:Old plan"_s, u"LOCATION:Gate 7"_s}),
         row("2024-03-05", "10:00", "11:00", "Site visit"), u"Meeting"_s, 0, 0, 1, 0, u"Gate 4"_s},
        {"the same version with other content",
         changed(kVisit, {u"DTSTART:20240305T080000"_s, u"LOCATION:Gate 7"_s}),
         row("2024-03-05", "10:00", "11:00", "Site visit"), u"Meeting"_s, 0, 0, 1, 0, u"Gate 4"_s},
        {"cancelled in a later version", changed(kVisit, {u"SEQUENCE:2"_s, u"STATUS:CANCELLED"_s}),
         std::nullopt, u"Meeting"_s, 0, 1, 0, 0, QString()},
        {"cancelled in an earlier version",
         changed(kVisit, {u"SEQUENCE:0"_s, u"STATUS:CANCELLED"_s}),
         row("2024-03-05", "10:00", "11:00", "Site visit"), u"Meeting"_s, 0, 0, 0, 1, u"Gate 4"_s},
    };
    int n = 0;
    for (const LaterFile& c : cases) {
        SCOPED_TRACE(c.what);
        diary = std::make_unique<Diary>(dir.file(u"D%1.mdb"_s.arg(++n)));
        ASSERT_EQ(import(calendar({kVisit})).appointmentsAdded, 1);
        const QString key = diary->appointments().value(0).key;

        const ex::ImportSummary summary = import(calendar({c.event}));
        EXPECT_EQ(summary.appointmentsAdded, 0);
        EXPECT_EQ(summary.eventsUpdated, c.updated);
        EXPECT_EQ(summary.eventsCancelled, c.cancelled);
        EXPECT_EQ(summary.count(Kind::AlreadyInDiary), c.alreadyInDiary);
        EXPECT_EQ(summary.count(Kind::Cancelled), c.leftOut);
        const QList<AppointmentRow> rows = diary->appointments();
        if (c.row) {
            ASSERT_EQ(rows.size(), 1);
            AppointmentRow expected = *c.row;
            expected.key = key;
            expected.picture = rows[0].picture;
            EXPECT_EQ(rows[0], expected);
        } else {
            EXPECT_TRUE(rows.isEmpty());
        }
        ASSERT_FALSE(diary->days().isEmpty());
        EXPECT_EQ(diary->days()[0].styleSet, c.category);

        // The export writes the version the diary holds, or nothing of a cancelled event; an
        // earlier version read once more changes nothing.
        const QHash<QString, QJsonObject> out = exported();
        EXPECT_EQ(out.contains(u"visit@example.org"_s), c.row.has_value());
        if (c.row) {
            EXPECT_EQ(out[u"visit@example.org"_s][u"summary"].toString(), c.row->desc);
            EXPECT_TRUE(out[u"visit@example.org"_s][u"properties"].toArray().contains(
                QJsonArray{u"LOCATION"_s, QJsonObject(), c.location}));
        }
        const ex::ImportSummary again = import(calendar({kVisit}));
        EXPECT_EQ(again.appointmentsAdded + again.eventsUpdated + again.eventsCancelled, 0);
        EXPECT_EQ(diary->appointments(), rows);
    }
}

TEST_F(EventUpdates, AppointmentTheUserChangedStaysBesideTheLaterVersion)
{
    import(calendar({kVisit}));
    editFirstAppointment(u"Desc"_s, u"Site visit, bring boots"_s);
    const AppointmentRow mine = diary->appointments().value(0);

    const QString later = changed(
        kVisit, {u"SEQUENCE:2"_s, u"DTSTART:20240305T113000"_s, u"DTEND:20240305T123000"_s});
    const ex::ImportSummary summary = import(calendar({later}));
    EXPECT_EQ(summary.eventsUpdated, 0);
    EXPECT_EQ(summary.count(Kind::ChangedInBoth), 1);
    EXPECT_TRUE(summary.text().contains(u"\n- 1 event changed in both places: both versions kept "
                                        u"(2024-03-05: Site visit)."_s))
        << summary.text().toStdString();
    const QList<AppointmentRow> rows = diary->appointments();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], mine);
    EXPECT_EQ(rows[1].begin, u"11:30"_s);
    EXPECT_EQ(rows[1].desc, u"Site visit"_s);
    EXPECT_NE(rows[1].key, mine.key);

    // The later version goes out under the event's UID, the user's appointment under one of the
    // diary's own; neither is taken twice.
    const QHash<QString, QJsonObject> out = exported();
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[u"visit@example.org"_s][u"dtstart"], u"2024-03-05T11:30:00"_s);
    EXPECT_EQ(import(calendar({later})).appointmentsAdded, 0);
    EXPECT_EQ(diary->appointments(), rows);

    // Called off after all: the user's appointment stays, the later version goes.
    const ex::ImportSummary cancelled =
        import(calendar({changed(later, {u"SEQUENCE:3"_s, u"STATUS:CANCELLED"_s})}));
    EXPECT_EQ(cancelled.eventsCancelled, 1);
    EXPECT_EQ(diary->appointments(), QList<AppointmentRow>{mine});
}

TEST_F(EventUpdates, UsersChangeThatWentOutAndCameBackIsNoLongerAConflict)
{
    import(calendar({kVisit}));
    editFirstAppointment(u"BeginTime"_s, u"10:30"_s);
    const QList<AppointmentRow> rows = diary->appointments();

    // The diary's own export of the change, taken back: the diary has it already.
    const QString path = dir.file(u"own.ics"_s);
    ASSERT_TRUE(ex::exportCalendar(diary->path(), path, std::nullopt, {}).ok);
    ex::ImportOptions options;
    options.localZone = QTimeZone("Europe/Berlin");
    const ex::ImportSummary back = ex::importCalendar(diary->path(), path, options);
    EXPECT_EQ(back.appointmentsAdded, 0);
    EXPECT_EQ(back.count(Kind::AlreadyInDiary), 1);
    EXPECT_FALSE(back.text().contains(u"kept with"_s)) << back.text().toStdString();
    EXPECT_EQ(diary->appointments(), rows);

    // A version made after it elsewhere changes the appointment in place.
    const ex::ImportSummary later = import(calendar({changed(
        kVisit, {u"SEQUENCE:5"_s, u"DTSTART:20240305T150000"_s, u"DTEND:20240305T160000"_s})}));
    EXPECT_EQ(later.eventsUpdated, 1);
    ASSERT_EQ(diary->appointments().size(), 1);
    EXPECT_EQ(diary->appointments()[0].begin, u"15:00"_s);
    EXPECT_EQ(diary->appointments()[0].key, rows[0].key);
}

TEST_F(EventUpdates, CancelledEventTheUserChangedKeepsItsAppointment)
{
    import(calendar({kVisit}));
    editFirstAppointment(u"BeginTime"_s, u"10:15"_s);
    const QList<AppointmentRow> rows = diary->appointments();

    const ex::ImportSummary summary =
        import(calendar({changed(kVisit, {u"SEQUENCE:2"_s, u"STATUS:CANCELLED"_s})}));
    EXPECT_EQ(summary.eventsCancelled, 0);
    EXPECT_TRUE(summary.text().contains(u"\n- 1 cancelled event was changed in the diary: its "
                                        u"appointment was kept (2024-03-05: Site visit)."_s))
        << summary.text().toStdString();
    EXPECT_EQ(diary->appointments(), rows);
    // It is the diary's own now: it goes out under a UID of the diary's.
    const QHash<QString, QJsonObject> out = exported();
    ASSERT_EQ(out.size(), 1);
    EXPECT_FALSE(out.contains(u"visit@example.org"_s));
}

TEST_F(EventUpdates, FileThatLacksAnEventRemovesNothingAndTheSummaryCountsTheChanges)
{
    import(calendar({kVisit, kLunch, kCall}));
    editFirstAppointment(u"Desc"_s, u"Site visit, bring boots"_s);

    // Two later versions and a cancellation; the visit is not in the file at all.
    const ex::ImportSummary summary =
        import(calendar({changed(kLunch, {u"SEQUENCE:1"_s, u"SUMMARY:Lunch with Ada and Jonas"_s}),
                         changed(kCall, {u"SEQUENCE:1"_s, u"STATUS:CANCELLED"_s}),
                         changed(kCall, {u"UID:unknown@example.org"_s, u"STATUS:CANCELLED"_s})}));
    const QStringList lines = summary.text().split(u'\n');
    ASSERT_GE(lines.size(), 3) << summary.text().toStdString();
    EXPECT_TRUE(lines[0].endsWith(u": 0 appointments, 0 note texts and 0 day categories."_s));
    EXPECT_EQ(lines[1], u"- 1 event updated, 1 cancelled."_s);
    EXPECT_EQ(lines[2], u"- 1 cancelled event was left out (Call the bank, 2024-03-08)."_s);

    QStringList texts;
    for (const AppointmentRow& row : diary->appointments())
        texts.append(row.desc);
    EXPECT_EQ(texts, (QStringList{u"Site visit, bring boots"_s, u"Lunch with Ada and Jonas"_s}));

    // Counted alone, and in the plural.
    EXPECT_EQ(import(calendar({changed(kLunch, {u"SEQUENCE:2"_s})})).text().split(u'\n').value(1),
              u"- 1 event updated."_s);
    diary = std::make_unique<Diary>(dir.file(u"OTHER.mdb"_s));
    import(calendar({kLunch, kCall}));
    EXPECT_EQ(import(calendar({changed(kLunch, {u"SEQUENCE:1"_s, u"STATUS:CANCELLED"_s}),
                               changed(kCall, {u"SEQUENCE:1"_s, u"STATUS:CANCELLED"_s})}))
                  .text()
                  .split(u'\n')
                  .value(1),
              u"- 2 events cancelled."_s);
}

// The same event twice in one file (a calendar exported twice into one file, say) is taken as if
// the second copy came in a file of its own after the first: the same copy is in the diary
// already, a later version updates the first, an earlier or an equal one changes nothing. Into an
// empty diary and into one that holds the event already.
TEST_F(EventUpdates, EventTwiceInOneFileIsTakenAsIfReadAgain)
{
    const QString later =
        changed(kVisit, {u"SEQUENCE:2"_s, u"DTSTART:20240306T140000"_s, u"DTEND:20240306T153000"_s,
                         u"SUMMARY:Site visit (moved)"_s, u"LOCATION:Gate 7"_s});
    const QString own = uR"(BEGIN:VEVENT
UID:appointment-20240301T090000@quillmere
DTSTAMP:20240301T100000Z
DTSTART:20240309T090000
DTEND:20240309T093000
SUMMARY:Dentist
END:VEVENT
)"_s;
    const QString weekly = uR"(BEGIN:VEVENT
UID:choir@example.org
DTSTAMP:20240301T100000Z
DTSTART:20240305T190000
DTEND:20240305T210000
RRULE:FREQ=WEEKLY;COUNT=4
SUMMARY:Choir
END:VEVENT
)"_s;
    const QString holiday = uR"(BEGIN:VEVENT
UID:holiday@example.org
DTSTAMP:20240301T100000Z
DTSTART;VALUE=DATE:20240311
DTEND;VALUE=DATE:20240313
SUMMARY:Spring break
CATEGORIES:Vacation
END:VEVENT
)"_s;
    // An exported event's properties but its stamp, which tells when the export ran.
    const auto properties = [](const QJsonObject& event) {
        QJsonArray kept;
        for (const QJsonValue& p : event[u"properties"].toArray()) {
            if (p.toArray().first() != u"DTSTAMP"_s)
                kept.append(p);
        }
        return QJsonDocument(kept).toJson().toStdString();
    };
    struct Twice {
        const char* what;
        QString first, second;
    };
    const QList<Twice> cases = {
        {"the same event", kVisit, kVisit},
        {"a later version after the first", kVisit, later},
        {"an earlier version after a later one", later, kVisit},
        {"the same version with other content", kVisit,
         changed(kVisit, {u"DTSTART:20240305T080000"_s, u"LOCATION:Gate 7"_s})},
        {"the diary's own event", own, own},
        {"a repeating event", weekly, weekly},
        {"an all-day event", holiday, holiday},
    };
    int n = 0;
    for (const Twice& c : cases) {
        SCOPED_TRACE(c.what);
        const QString both = calendar({c.first, kLunch, c.second});
        // What the two copies leave when each comes in a file of its own.
        diary = std::make_unique<Diary>(dir.file(u"A%1.mdb"_s.arg(++n)));
        const ex::ImportSummary first = import(calendar({c.first, kLunch}));
        const ex::ImportSummary second = import(calendar({c.second}));
        const QList<AppointmentRow> rows = diary->appointments();
        const QList<qm::test::DayRow> days = diary->days();
        const QHash<QString, QJsonObject> out = exported();

        diary = std::make_unique<Diary>(dir.file(u"B%1.mdb"_s.arg(n)));
        const ex::ImportSummary summary = import(both);
        EXPECT_EQ(summary.appointmentsAdded, first.appointmentsAdded);
        EXPECT_EQ(summary.eventsUpdated, second.eventsUpdated);
        EXPECT_EQ(diary->appointments(), rows);
        EXPECT_EQ(diary->days(), days);
        for (const char* uid : {"visit@example.org", "appointment-20240301T090000@quillmere"}) {
            const QString name = QString::fromLatin1(uid);
            EXPECT_EQ(properties(exported().value(name)), properties(out.value(name))) << uid;
        }
        // Read again, and into a diary that held the first copy already: nothing changes.
        const ex::ImportSummary again = import(both);
        EXPECT_EQ(again.appointmentsAdded + again.eventsUpdated, 0);
        EXPECT_EQ(diary->appointments(), rows);

        diary = std::make_unique<Diary>(dir.file(u"C%1.mdb"_s.arg(n)));
        import(calendar({c.first, kLunch}));
        import(both);
        EXPECT_EQ(diary->appointments(), rows);
        EXPECT_EQ(diary->days(), days);
    }
}

} // namespace
