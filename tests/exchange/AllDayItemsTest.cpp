// SPDX-License-Identifier: GPL-3.0-or-later
// All-day events from other programs kept whole: a line in the note of each day they cover and
// the day's category, written back as they came (with the category the user gave the day since)
// and not again inside the day's journal entry; a later version replaces the line, a cancelled
// one takes it out, and what the user changed stays.
#include "CalendarFiles.h"
#include "DiaryFixture.h"
#include "exchange/CalendarExport.h"
#include "exchange/CalendarImport.h"
#include "store/Recordset.h"
#include "tests/store/StoreFiles.h"

#include <QJsonArray>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using qm::test::DayRow;
using qm::test::Diary;
using qm::test::number;
namespace ex = qm::exchange;
using Kind = ex::ImportRemark::Kind;

namespace
{

// An all-day event over 1 and 2 April, since a date-valued DTEND is exclusive. It carries a
// description, a location, two CATEGORIES lines, an X- property and an alarm, so each kind of
// content the import keeps has one sample.
const QString kHoliday = uR"(BEGIN:VEVENT
UID:easter-2024@holidays.example.org
DTSTAMP:20240101T080000Z
SEQUENCE:1
DTSTART;VALUE=DATE:20240401
DTEND;VALUE=DATE:20240403
SUMMARY:Easter break
DESCRIPTION:Offices closed on both days
LOCATION:Head office
CATEGORIES:Meeting
CATEGORIES:Company
X-HOLIDAYS-REGION:North
BEGIN:VALARM
ACTION:DISPLAY
DESCRIPTION:Easter break tomorrow
TRIGGER:-PT12H
END:VALARM
END:VEVENT
)"_s;

// Wraps one or more components in a calendar, with the two header properties ahead of them.
QString calendar(const QString& events)
{
    return u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//Holidays//EN\n"_s + events +
           u"END:VCALENDAR\n"_s;
}

// The holiday with lines replaced or added ("NAME:value", a line of the same name given with
// other parameters replaced too), as a later file gives it.
QString holidayWith(const QStringList& lines)
{
    // A property's name is what comes before the first colon and then before the first semicolon.
    // So "DTEND;VALUE=DATE:20240402" replaces "DTEND;VALUE=DATE:20240403", and
    // "DTSTART:20240401T100000" replaces the date-valued DTSTART.
    const auto nameOf = [](const QString& line) {
        return line.section(u':', 0, 0).section(u';', 0, 0);
    };
    QStringList out = kHoliday.split(u'\n');
    for (const QString& line : lines) {
        // Only the first line with a given name is replaced. CATEGORIES:Vacation takes the place
        // of Meeting while Company stays, and a DESCRIPTION would hit the event's own, not the
        // alarm's.
        const auto at = std::find_if(out.begin(), out.end(),
                                     [&](const QString& l) { return nameOf(l) == nameOf(line); });
        // A name not yet present is inserted at index 1, just after BEGIN:VEVENT, so it stays
        // inside the event.
        if (at == out.end())
            out.insert(1, line);
        else
            *at = line;
    }
    return out.join(u'\n');
}

class AllDayItems : public ::testing::Test
{
protected:
    void SetUp() override { makeDiary(u"DIARY.mdb"_s); }

    // A diary whose first of April has a note of the user's.
    void makeDiary(const QString& name)
    {
        // Every diary starts with the user's note on 1 April, so imported lines can be seen placed
        // after it and the user's text kept apart.
        diary = std::make_unique<Diary>(dir.file(name));
        diary->addDay(u"2024-04-01"_s, u"Call mum"_s, QVariant());
    }

    ex::ImportSummary import(const QString& text)
    {
        // Each import gets a new file, in1.ics, in2.ics and so on, so a later import never reads a
        // file written for an earlier one.
        const QString path = dir.file(u"in%1.ics"_s.arg(++files));
        qm::test::writeCalendar(path, text);
        ex::ImportOptions options;
        // A fixed zone and a fixed today keep the result independent of the machine's clock and
        // zone.
        options.localZone = QTimeZone("Europe/Berlin");
        options.today = QDate(2024, 6, 1);
        ex::ImportSummary summary = ex::importCalendar(diary->path(), path, options);
        // Every import in these tests must succeed; on failure the summary's text is printed.
        EXPECT_TRUE(summary.ok) << summary.text().toStdString();
        return summary;
    }

    // The diary's export, as the independent parser reads it.
    QList<QJsonObject> exported()
    {
        // exportStamped writes the diary out and the independent parser reads it back as one JSON
        // object per component. The checks therefore do not rest on the exporter's own reading.
        return qm::test::readWithIndependentParser(qm::test::exportStamped(
            diary->path(), dir.file(u"out.ics"_s), QTimeZone("Europe/Berlin")));
    }

    static QList<QJsonObject> ofKind(const QList<QJsonObject>& components, const QString& kind)
    {
        QList<QJsonObject> found;
        for (const QJsonObject& c : components) {
            if (c[u"kind"].toString() == kind)
                found.append(c);
        }
        return found;
    }

    // A component as the independent parser reads it from a file of its own.
    QJsonObject asGiven(const QString& component)
    {
        // Parsing the original component alone gives the reference that the exported copy must
        // match, property for property.
        const QString path = dir.file(u"given.ics"_s);
        qm::test::writeCalendar(path, calendar(component));
        return qm::test::readWithIndependentParser(path).value(0);
    }

    void setDay(const QString& day, const QString& field, const QString& value)
    {
        auto source = qm::test::openSource(diary->path(), u"Master"_s);
        // Edits the Master row for that date as the user would between imports. A date with no row
        // fails the test.
        for (qm::store::Recordset& rows = source->recordset(); !rows.isEOF(); rows.MoveNext()) {
            if (rows.field(u"Date"_s).toString() == day) {
                rows.Edit();
                rows.setField(field, value);
                rows.Update();
                return;
            }
        }
        FAIL() << "no day " << day.toStdString();
    }

    static int remarks(const ex::ImportSummary& summary, Kind kind)
    {
        return int(std::count_if(summary.remarks.begin(), summary.remarks.end(),
                                 [&](const ex::ImportRemark& r) { return r.kind == kind; }));
    }

    qm::test::TempDir dir;
    std::unique_ptr<Diary> diary;
    int files = 0;
};

// The event's summary becomes one note line on each covered day, after the user's text on the
// first day. Its first category, Meeting, becomes both days' category, and no appointment is made.
TEST_F(AllDayItems, GoesInAsNoteLinesAndComesOutWholeOnceWithItsUid)
{
    const ex::ImportSummary first = import(calendar(kHoliday));
    const QList<DayRow> shown{{u"2024-04-01"_s, u"Call mum\nEaster break"_s, u"Meeting"_s},
                              {u"2024-04-02"_s, u"Easter break"_s, u"Meeting"_s}};
    EXPECT_EQ(diary->days(), shown);
    EXPECT_TRUE(diary->appointments().isEmpty());
    // What it holds is kept with it, not told as dropped.
    EXPECT_EQ(first.kept.descriptions, 1);
    EXPECT_EQ(first.kept.locations, 1);
    EXPECT_EQ(first.kept.alarms, 1);
    EXPECT_EQ(first.kept.categories, 1);
    EXPECT_GE(first.kept.others, 1);
    EXPECT_FALSE(first.notKept.any()) << first.text().toStdString();
    EXPECT_EQ(number(diary->path(), "PRAGMA user_version"), 4);

    // Read again, the same file adds nothing.
    const ex::ImportSummary again = import(calendar(kHoliday));
    EXPECT_EQ(diary->days(), shown);
    EXPECT_EQ(again.noteTextsAdded, 0);
    EXPECT_EQ(again.categoriesSet, 0);
    EXPECT_FALSE(again.kept.any()) << "what it holds was told the first time";

    const QList<QJsonObject> out = exported();
    const QList<QJsonObject> events = ofKind(out, u"VEVENT"_s);
    ASSERT_EQ(events.size(), 1);
    const QJsonObject given = asGiven(kHoliday);
    EXPECT_EQ(events[0][u"uid"], u"easter-2024@holidays.example.org"_s);
    // Properties and the alarm inside come out just as the parser reads the original, so nothing
    // was lost or duplicated on the way through the diary.
    EXPECT_EQ(events[0][u"properties"], given[u"properties"]);
    EXPECT_EQ(events[0][u"inner"], given[u"inner"]);
    // The day's own journal entry holds the user's line alone; the second day, which holds
    // nothing but what the event gave it, has none.
    const QList<QJsonObject> journals = ofKind(out, u"VJOURNAL"_s);
    ASSERT_EQ(journals.size(), 1);
    EXPECT_EQ(journals[0][u"dtstart"], u"2024-04-01"_s);
    EXPECT_EQ(journals[0][u"description"], u"Call mum"_s);
}

// With the user's Vacation on the first day, the export replaces Meeting, the category that came
// onto the day, and keeps Company. Sorting makes the check independent of order.
TEST_F(AllDayItems, CategoryTheUserGaveTheDayGoesOutAmongTheEventsOthers)
{
    import(calendar(kHoliday));
    setDay(u"2024-04-01"_s, u"StyleSet"_s, u"Vacation"_s);
    const QList<QJsonObject> events = ofKind(exported(), u"VEVENT"_s);
    ASSERT_EQ(events.size(), 1);
    QStringList categories;
    for (const QJsonValue& c : events[0][u"categories"].toArray())
        categories.append(c.toString());
    categories.sort();
    EXPECT_EQ(categories, (QStringList{u"Company"_s, u"Vacation"_s}));
    EXPECT_EQ(events[0][u"description"], u"Offices closed on both days"_s);
    EXPECT_EQ(events[0][u"uid"], u"easter-2024@holidays.example.org"_s);
}

// Once the user has removed the line from both days, no VEVENT goes out. Reading the file again
// then adds the line to both days anew.
TEST_F(AllDayItems, LineTheUserTookOutIsNotWrittenAndComesBackWithTheFile)
{
    import(calendar(kHoliday));
    setDay(u"2024-04-01"_s, u"Notes"_s, u"Call mum"_s);
    setDay(u"2024-04-02"_s, u"Notes"_s, QString());
    EXPECT_TRUE(ofKind(exported(), u"VEVENT"_s).isEmpty());

    const ex::ImportSummary again = import(calendar(kHoliday));
    EXPECT_EQ(again.noteTextsAdded, 2);
    EXPECT_EQ(diary->days().value(0).notes, u"Call mum\nEaster break"_s);
}

TEST_F(AllDayItems, LaterVersionReplacesItsLineAndCancelledOneTakesItOut)
{
    // SEQUENCE 2 with a new summary, the Vacation category and an end on 2 April. That end
    // shortens the event to 1 April alone, so the second day loses both its line and its category.
    const QString later = holidayWith({u"SEQUENCE:2"_s, u"SUMMARY:Easter holidays"_s,
                                       u"CATEGORIES:Vacation"_s, u"DTEND;VALUE=DATE:20240402"_s});
    const QString cancelled = holidayWith({u"SEQUENCE:2"_s, u"STATUS:CANCELLED"_s});
    // Same SEQUENCE with a different summary. As the expected rows show, the diary keeps the first
    // version.
    const QString sameVersion = holidayWith({u"SUMMARY:Easter holidays"_s});
    // When the user has edited the event's line, a later version leaves that edited line and
    // appends the new summary as a line of its own, counted as changed in both. A cancellation
    // removes the category but keeps the edited line, counted as cancelled but changed.
    const struct {
        const char* what;
        QString event;
        QString userNote; // the first day's note the user wrote before the file came again
        QList<DayRow> days;
        int updated, cancelled, changedInBoth, cancelledButChanged;
    } cases[] = {
        {"later version",
         later,
         {},
         {{u"2024-04-01"_s, u"Call mum\nEaster holidays"_s, u"Vacation"_s},
          {u"2024-04-02"_s, QString(), QString()}},
         1,
         0,
         0,
         0},
        {"same version",
         sameVersion,
         {},
         {{u"2024-04-01"_s, u"Call mum\nEaster break"_s, u"Meeting"_s},
          {u"2024-04-02"_s, u"Easter break"_s, u"Meeting"_s}},
         0,
         0,
         0,
         0},
        {"cancelled",
         cancelled,
         {},
         {{u"2024-04-01"_s, u"Call mum"_s, QString()}, {u"2024-04-02"_s, QString(), QString()}},
         0,
         1,
         0,
         0},
        {"later version, line changed by the user",
         later,
         u"Call mum\nEaster break: bring eggs"_s,
         {{u"2024-04-01"_s, u"Call mum\nEaster break: bring eggs\nEaster holidays"_s,
           u"Vacation"_s},
          {u"2024-04-02"_s, QString(), QString()}},
         1,
         0,
         1,
         0},
        {"cancelled, line changed by the user",
         cancelled,
         u"Call mum\nEaster break: bring eggs"_s,
         {{u"2024-04-01"_s, u"Call mum\nEaster break: bring eggs"_s, QString()},
          {u"2024-04-02"_s, QString(), QString()}},
         0,
         1,
         0,
         1},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case works on its own diary, so earlier cases leave nothing behind.
        makeDiary(u"case%1.mdb"_s.arg(++made));
        import(calendar(kHoliday));
        if (!c.userNote.isEmpty())
            setDay(u"2024-04-01"_s, u"Notes"_s, c.userNote);
        const ex::ImportSummary summary = import(calendar(c.event));
        QList<DayRow> days = diary->days();
        // A column shown as "<null>" is cleared, so the table can write it as QString().
        for (DayRow& day : days) {
            if (day.notes == u"<null>"_s)
                day.notes.clear();
            if (day.styleSet == u"<null>"_s)
                day.styleSet.clear();
        }
        EXPECT_EQ(days, c.days) << summary.text().toStdString();
        EXPECT_EQ(summary.eventsUpdated, c.updated);
        EXPECT_EQ(summary.eventsCancelled, c.cancelled);
        EXPECT_EQ(remarks(summary, Kind::ChangedInBoth), c.changedInBoth);
        EXPECT_EQ(remarks(summary, Kind::CancelledButChanged), c.cancelledButChanged);

        // The version the diary has now is the one that goes out; a cancelled one not at all.
        const QList<QJsonObject> events = ofKind(exported(), u"VEVENT"_s);
        // For a cancelled event the earlier SEQUENCE 1 file is read once more, and the second day
        // must stay as the cancellation left it.
        if (c.cancelled) {
            EXPECT_TRUE(events.isEmpty());
            // Read again, the earlier version does not bring it back.
            import(calendar(kHoliday));
            EXPECT_EQ(diary->days().value(1).notes, days.value(1).notes);
        } else {
            ASSERT_EQ(events.size(), 1);
            EXPECT_EQ(events[0][u"summary"],
                      c.event == later ? u"Easter holidays"_s : u"Easter break"_s);
        }
    }
}

// A later version with times moves the event out of the notes and into an appointment. Both days
// lose the line, and one appointment holds the summary.
TEST_F(AllDayItems, LaterVersionWithATimeTakesTheLinesBackForAnAppointment)
{
    import(calendar(kHoliday));
    const ex::ImportSummary summary = import(calendar(
        holidayWith({u"SEQUENCE:2"_s, u"DTSTART:20240401T100000"_s, u"DTEND:20240401T120000"_s})));
    EXPECT_EQ(summary.appointmentsAdded, 1) << summary.text().toStdString();
    EXPECT_EQ(diary->days().value(0).notes, u"Call mum"_s);
    EXPECT_EQ(diary->days().value(1).notes, QString());
    ASSERT_EQ(diary->appointments().size(), 1);
    EXPECT_EQ(diary->appointments()[0].desc, u"Easter break"_s);

    // One event goes out, with its time, under its UID.
    const QList<QJsonObject> events = ofKind(exported(), u"VEVENT"_s);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0][u"uid"], u"easter-2024@holidays.example.org"_s);
    // The start has neither Z nor TZID, and it comes back as a local time without offset.
    EXPECT_EQ(events[0][u"dtstart"], u"2024-04-01T10:00:00"_s);
    EXPECT_EQ(events[0][u"description"], u"Offices closed on both days"_s);
}

// A journal entry's summary and description go into the note as two lines, and its category onto
// the day. Read again, it adds nothing.
TEST_F(AllDayItems, JournalEntryFromElsewhereIsKeptWholeBesideTheDaysOwnNote)
{
    const QString entry = uR"(BEGIN:VJOURNAL
UID:minutes-17@notes.example.org
DTSTAMP:20240401T180000Z
DTSTART;VALUE=DATE:20240401
SUMMARY:Minutes
DESCRIPTION:Budget agreed
CATEGORIES:Other
X-NOTES-FOLDER:Board
END:VJOURNAL
)"_s;
    import(calendar(entry));
    EXPECT_EQ(diary->days().value(0),
              (DayRow{u"2024-04-01"_s, u"Call mum\nMinutes\nBudget agreed"_s, u"Other"_s}));
    EXPECT_EQ(import(calendar(entry)).noteTextsAdded, 0);

    const QList<QJsonObject> journals = ofKind(exported(), u"VJOURNAL"_s);
    // Two journals go out for 1 April: the kept entry under its own UID, and the day's own entry
    // with only the user's line.
    ASSERT_EQ(journals.size(), 2);
    const QJsonObject given = asGiven(entry);
    const auto kept = std::find_if(journals.begin(), journals.end(), [](const QJsonObject& j) {
        return j[u"uid"] == u"minutes-17@notes.example.org"_s;
    });
    ASSERT_NE(kept, journals.end());
    EXPECT_EQ((*kept)[u"properties"], given[u"properties"]);
    // Whichever journal is not the kept one is the day's own, so the check does not depend on
    // export order.
    const auto own = kept == journals.begin() ? journals.begin() + 1 : journals.begin();
    EXPECT_EQ((*own)[u"description"], u"Call mum"_s);

    // Called off, its text goes from the note and it goes out no more.
    const ex::ImportSummary cancelled = import(calendar(QString(entry).replace(
        u"DTSTAMP:20240401T180000Z"_s, u"DTSTAMP:20240402T180000Z\nSTATUS:CANCELLED"_s)));
    // The entry has no SEQUENCE. The cancelled copy differs only by a later DTSTAMP and the STATUS
    // line, and it is counted as a cancellation.
    EXPECT_EQ(cancelled.eventsCancelled, 1);
    EXPECT_EQ(diary->days().value(0).notes, u"Call mum"_s);
    EXPECT_EQ(ofKind(exported(), u"VJOURNAL"_s).size(), 1);
}

} // namespace
