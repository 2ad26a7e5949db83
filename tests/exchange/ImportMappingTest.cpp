// SPDX-License-Identifier: GPL-3.0-or-later
// How the components of a file written elsewhere become appointments, note texts and categories:
// time zones, all-day and multi-day events, repeating events, journal entries, categories and
// long titles, each with what the summary says about it.
#include "CalendarFiles.h"
#include "DiaryFixture.h"
#include "exchange/CalendarImport.h"
#include "store/Recordset.h"
#include "tests/store/StoreFiles.h"

#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::test::AppointmentRow;
using qm::test::DayRow;
using qm::test::kOwnZone;
namespace ex = qm::exchange;
using Kind = ex::ImportRemark::Kind;

namespace
{

// Wraps components in a VCALENDAR with version and product lines, using LF line ends. The tests
// build each file from this helper and eventOf.
QString calendarOf(const QString& body)
{
    return u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//Exchange//EN\n"_s + body +
           u"END:VCALENDAR\n"_s;
}

// Wraps the given properties, each ending in a newline, in one VEVENT.
QString eventOf(const QString& properties)
{
    return u"BEGIN:VEVENT\n"_s + properties + u"END:VEVENT\n"_s;
}

// Each test starts with the empty DIARY.mdb made in SetUp. A test that needs several empty diaries
// replaces diary itself.
class ImportMapping : public ::testing::Test
{
protected:
    void SetUp() override { diary = std::make_unique<qm::test::Diary>(dir.file(u"DIARY.mdb"_s)); }

    // Fills in the Berlin zone and a today of 2024-06-01 only where the caller left them unset, so
    // a test can change one without the other. The body is then written to in.ics and imported.
    ex::ImportSummary import(const QString& body, ex::ImportOptions options = {})
    {
        if (!options.localZone)
            options.localZone = QTimeZone("Europe/Berlin");
        // Repeating events show from June 2023 to June 2026.
        if (!options.today)
            options.today = QDate(2024, 6, 1);
        // The same in.ics is overwritten on every call, which is why the summaries name in.ics.
        const QString path = dir.file(u"in.ics"_s);
        qm::test::writeCalendar(path, calendarOf(body));
        ex::ImportSummary summary = ex::importCalendar(diary->path(), path, options);
        // A refused import is reported but is not fatal, because an ASSERT cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(summary.ok) << summary.text().toStdString();
        return summary;
    }

    // Day, begin and end of every appointment, in the order they were added.
    QStringList times() const
    {
        QStringList result;
        for (const AppointmentRow& row : diary->appointments())
            result.append(row.day + u' ' + row.begin + u'-' + row.end);
        return result;
    }

    // dir is declared before diary, so diary is destroyed first and the directory last.
    qm::test::TempDir dir;
    std::unique_ptr<qm::test::Diary> diary;
};

struct ZoneCase {
    const char* name;
    QString properties;
    QString expected; // day begin-end on the Berlin clock
    // Says whether the case must give exactly one UnknownTimeZone remark.
    bool unknownZone;
};

TEST_F(ImportMapping, TimesComeOntoTheLocalClockFromTheirZone)
{
    // Berlin is at +01:00 in January and +02:00 in July. So 08:00Z becomes 10:00, and 19:00 in
    // Custom/Eastern becomes 01:00 the next day, six hours later. 10:00 at New York's -04:00
    // becomes 16:00, and 17:00 in Tokyo at +09:00 becomes 10:00. Floating and unknown-zone times
    // keep their clock.
    const QList<ZoneCase> cases = {
        {"UTC", u"DTSTART:20240710T080000Z\nDTEND:20240710T093000Z\n"_s,
         u"2024-07-10 10:00-11:30"_s, false},
        {"the file's own VTIMEZONE, into the next day",
         u"DTSTART;TZID=Custom/Eastern:20240115T190000\n"
         u"DTEND;TZID=Custom/Eastern:20240115T200000\n"_s,
         u"2024-01-16 01:00-02:00"_s, false},
        {"a system zone named without VTIMEZONE",
         u"DTSTART;TZID=America/New_York:20240710T100000\nDURATION:PT45M\n"_s,
         u"2024-07-10 16:00-16:45"_s, false},
        {"a Windows zone name without VTIMEZONE",
         u"DTSTART;TZID=Tokyo Standard Time:20240710T170000\nDURATION:PT1H\n"_s,
         u"2024-07-10 10:00-11:00"_s, false},
        {"floating", u"DTSTART:20240710T093000\nDTEND:20240710T100000\n"_s,
         u"2024-07-10 09:30-10:00"_s, false},
        {"an unknown zone is taken as local time",
         u"DTSTART;TZID=Nowhere/Atlantis:20240710T093000\nDURATION:PT30M\n"_s,
         u"2024-07-10 09:30-10:00"_s, true},
    };
    int n = 0;
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new diary, because times() lists every appointment in the diary.
        diary = std::make_unique<qm::test::Diary>(dir.file(u"ZONE%1.mdb"_s.arg(++n)));
        const ex::ImportSummary summary =
            import(kOwnZone + eventOf(u"UID:zone-case\nSUMMARY:Call\n"_s + c.properties));
        EXPECT_EQ(times(), QStringList{c.expected});
        EXPECT_EQ(summary.count(Kind::UnknownTimeZone), c.unknownZone ? 1 : 0);
    }
}

TEST_F(ImportMapping, RepeatingEventKeepsItsWallClockAcrossDaylightSaving)
{
    // 09:00 in Berlin is 08:00 UTC in winter and 07:00 UTC in summer.
    import(eventOf(u"UID:standup\nSUMMARY:Stand-up\nDTSTART;TZID=Europe/Berlin:20240321T090000\n"
                   u"DURATION:PT15M\nRRULE:FREQ=WEEKLY;COUNT=3\n"_s),
           {QTimeZone::utc()});
    // The diary clock is UTC here. Berlin moves to summer time on 31 March 2024, which falls
    // between the second and third dates.
    EXPECT_EQ(times(), (QStringList{u"2024-03-21 08:00-08:15"_s, u"2024-03-28 08:00-08:15"_s,
                                    u"2024-04-04 07:00-07:15"_s}));
}

// A date DTEND is the day after the last day, so 1 to 4 August covers three days. An event with a
// date start and no end covers its one day.
TEST_F(ImportMapping, AllDayEventsBecomeNoteLinesOnEveryDayTheyCover)
{
    diary->addDay(u"2024-08-01"_s, u"Pack the bags"_s, QVariant());
    const ex::ImportSummary summary =
        import(eventOf(u"UID:holiday\nSUMMARY:Holiday by the sea\nCATEGORIES:VACATION\n"
                       u"DTSTART;VALUE=DATE:20240801\nDTEND;VALUE=DATE:20240804\n"_s) +
               eventOf(u"UID:birthday\nSUMMARY:Ann's birthday\nDTSTART;VALUE=DATE:20240805\n"_s));
    EXPECT_TRUE(diary->appointments().isEmpty());
    // The imported line is added below the existing note, and VACATION is written as "Vacation".
    EXPECT_EQ(
        diary->days(),
        (QList<DayRow>{{u"2024-08-01"_s, u"Pack the bags\nHoliday by the sea"_s, u"Vacation"_s},
                       {u"2024-08-02"_s, u"Holiday by the sea"_s, u"Vacation"_s},
                       {u"2024-08-03"_s, u"Holiday by the sea"_s, u"Vacation"_s},
                       {u"2024-08-05"_s, u"Ann's birthday"_s, u"<null>"_s}}))
        << "the category goes to the row the note made";
    // Three holiday days and one birthday give 4 note texts. Only the holiday has a category,
    // which gives 3 categories.
    EXPECT_EQ(summary.noteTextsAdded, 4);
    EXPECT_EQ(summary.categoriesSet, 3);
}

TEST_F(ImportMapping, TimedEventsThatRunPastMidnightEndAt2359)
{
    // Night shift ends two days after it starts, so it is cut at 23:59 with a remark. Late film
    // ends at exactly 00:00 and becomes 23:59 with no remark. Reminder has no end, so it begins
    // and ends at 12:00.
    const ex::ImportSummary summary =
        import(eventOf(u"UID:a\nSUMMARY:Night shift\nDTSTART:20240301T220000\n"
                       u"DTEND:20240303T100000\n"_s) +
               eventOf(u"UID:b\nSUMMARY:Late film\nDTSTART:20240305T230000\n"
                       u"DTEND:20240306T000000\n"_s) +
               eventOf(u"UID:c\nSUMMARY:Reminder\nDTSTART:20240307T120000\n"_s));
    EXPECT_EQ(times(), (QStringList{u"2024-03-01 22:00-23:59"_s, u"2024-03-05 23:00-23:59"_s,
                                    u"2024-03-07 12:00-12:00"_s}));
    ASSERT_EQ(summary.count(Kind::CutAtMidnight), 1) << "ending at midnight is no cut";
    EXPECT_TRUE(summary.text().contains(u"Night shift, 2024-03-01"_s))
        << summary.text().toStdString();
}

TEST_F(ImportMapping, RepeatingEventExpandsWithoutExcludedOrReplacedOccurrences)
{
    // COUNT=5 from 2 January gives the 2nd, 9th, 16th, 23rd and 30th. The 16th is excluded, the
    // 23rd is moved to 15:00 on the 24th, and the 30th is cancelled, which leaves three rows.
    const QString series =
        kOwnZone +
        eventOf(u"UID:weekly@example.org\nSUMMARY:Choir\n"
                u"DTSTART;TZID=Custom/Eastern:20240102T120000\n"
                u"DTEND;TZID=Custom/Eastern:20240102T130000\nRRULE:FREQ=WEEKLY;COUNT=5\n"
                u"EXDATE;TZID=Custom/Eastern:20240116T120000\n"_s) +
        eventOf(u"UID:weekly@example.org\nRECURRENCE-ID;TZID=Custom/Eastern:20240123T120000\n"
                u"SUMMARY:Choir (moved)\nDTSTART;TZID=Custom/Eastern:20240124T150000\n"
                u"DTEND;TZID=Custom/Eastern:20240124T160000\n"_s) +
        eventOf(
            u"UID:weekly@example.org\nRECURRENCE-ID;TZID=Custom/Eastern:20240130T120000\n"
            u"STATUS:CANCELLED\nSUMMARY:Choir\nDTSTART;TZID=Custom/Eastern:20240130T120000\n"_s);
    const ex::ImportSummary summary = import(series);
    // In January, Custom/Eastern is six hours behind Berlin, so 12:00 becomes 18:00 and 15:00
    // becomes 21:00.
    QStringList expected = {u"2024-01-02 18:00-19:00"_s, u"2024-01-09 18:00-19:00"_s,
                            u"2024-01-24 21:00-22:00"_s};
    QStringList got = times();
    // The list is sorted because only the set of rows is checked, not the order in which they were
    // added.
    got.sort();
    EXPECT_EQ(got, expected);
    EXPECT_EQ(summary.count(Kind::Cancelled), 1);

    // The second import adds none of the three rows, and each is reported as already in the diary.
    const ex::ImportSummary again = import(series);
    EXPECT_EQ(again.appointmentsAdded, 0);
    EXPECT_EQ(again.count(Kind::AlreadyInDiary), 3);
}

TEST_F(ImportMapping, RepeatsAreKeptToTheirWindowAndToTheBoundWhichIsReported)
{
    // localZone is left unset, so import() fills in Berlin.
    ex::ImportOptions options;
    options.maxOccurrences = 10;
    options.today = QDate(2024, 6, 1);
    // The daily rule never ends, so a limit of 10 keeps 1 to 10 January and reports the limit
    // once. The yearly and weekly series end in 1994 and 1980, before the window that opens in
    // June 2023, and each gives one remark.
    const ex::ImportSummary summary = import(
        eventOf(u"UID:forever\nSUMMARY:Pills\nDTSTART:20240101T080000\nRRULE:FREQ=DAILY\n"_s) +
            eventOf(u"UID:yearly\nSUMMARY:Anniversary\nDTSTART:19800614T190000\n"
                    u"DURATION:PT2H\nRRULE:FREQ=YEARLY;UNTIL=19940101T000000\n"_s) +
            eventOf(u"UID:long-ago\nSUMMARY:Old weekly\nDTSTART:19700101T100000\n"
                    u"RRULE:FREQ=WEEKLY;UNTIL=19800101T000000\n"_s),
        options);
    const QStringList got = times();
    EXPECT_EQ(got.count(), 10) << "the years long before today are left out";
    EXPECT_EQ(got.first(), u"2024-01-01 08:00-08:00"_s);
    EXPECT_TRUE(got.contains(u"2024-01-10 08:00-08:00"_s));
    EXPECT_FALSE(got.contains(u"2024-01-11 08:00-08:00"_s));
    EXPECT_EQ(summary.count(Kind::RepeatLimited), 1);
    EXPECT_EQ(summary.count(Kind::OutsideWindow), 2);
    EXPECT_TRUE(summary.text().contains(u"Pills: the first 10, up to 2024-01-10"_s))
        << summary.text().toStdString();
}

TEST_F(ImportMapping, JournalEntriesAreAppendedToNotesAndNeverReplaceThem)
{
    // The day already holds a note of its own and the Meeting category.
    diary->addDay(u"2024-05-01"_s, u"My own words"_s, u"Meeting"_s);
    // j1's text goes below the existing words, but its category Event does not replace Meeting. j2
    // at 08:15Z is 10:15 in Berlin on the same day; its title and description are joined by
    // newlines, with the escaped \n becoming a line break, and its categories give Meeting. j3 has
    // no text at all.
    const QString journals =
        u"BEGIN:VJOURNAL\nUID:j1\nDTSTART;VALUE=DATE:20240501\nDESCRIPTION:From the file\n"
        u"CATEGORIES:Event\nEND:VJOURNAL\n"
        u"BEGIN:VJOURNAL\nUID:j2\nDTSTART:20240502T081500Z\nSUMMARY:Minutes\n"
        u"DESCRIPTION:Point one\\nPoint two\nCATEGORIES:work,MEETING\nEND:VJOURNAL\n"
        u"BEGIN:VJOURNAL\nUID:j3\nDTSTART;VALUE=DATE:20240503\nEND:VJOURNAL\n"_s;
    const ex::ImportSummary summary = import(journals);
    EXPECT_EQ(diary->days(),
              (QList<DayRow>{{u"2024-05-01"_s, u"My own words\nFrom the file"_s, u"Meeting"_s},
                             {u"2024-05-02"_s, u"Minutes\nPoint one\nPoint two"_s, u"Meeting"_s}}));
    // CategoryKept comes from j1 and NothingToImport from j3.
    EXPECT_EQ(summary.count(Kind::CategoryKept), 1);
    EXPECT_EQ(summary.count(Kind::NothingToImport), 1);

    // The second import finds both texts already in their notes and adds no day rows.
    const ex::ImportSummary again = import(journals);
    EXPECT_EQ(again.noteTextsAdded, 0);
    EXPECT_EQ(again.count(Kind::AlreadyInNote), 2);
    EXPECT_EQ(diary->days().size(), 2);
}

TEST_F(ImportMapping, LongTitlesAreShortenedToWholeCharacters)
{
    // 48 letters and then emoji: the cut falls where a surrogate pair begins.
    const QString title = QString(48, u'x') + u"😀😀😀 and more"_s;
    const ex::ImportSummary summary =
        import(eventOf(u"UID:long\nDTSTART:20240601T100000\nSUMMARY:"_s + title + u'\n'));
    const QList<AppointmentRow> rows = diary->appointments();
    ASSERT_EQ(rows.size(), 1);
    // The 48 letters and one whole emoji are kept, with no half of a surrogate pair, followed by
    // the ellipsis.
    EXPECT_EQ(rows[0].desc, QString(48, u'x') + u"😀…"_s);
    EXPECT_EQ(summary.count(Kind::TitleShortened), 1);
}

TEST_F(ImportMapping, ImportedAppointmentsHaveKeysOfTheirOwnAndNoPicture)
{
    // This row was made in the diary itself, and its key is a date and time.
    diary->addAppointment(u"2024-06-01"_s, u"08:00"_s, u"09:00"_s, u"Mine"_s,
                          u"2024-05-20 10:00:00"_s);
    import(eventOf(u"UID:x1\nSUMMARY:One\nDTSTART:20240601T100000\n"_s) +
           eventOf(u"UID:x2\nSUMMARY:Two\nDTSTART:20240601T100000\n"_s) +
           eventOf(u"SUMMARY:No UID\nDTSTART:20240601T100000\n"_s));
    const QList<AppointmentRow> rows = diary->appointments();
    // There are four rows: the diary's own and three imported ones, including the two with the
    // same start and the one without a UID.
    ASSERT_EQ(rows.size(), 4);
    QSet<QString> keys;
    for (const AppointmentRow& row : rows) {
        keys.insert(row.key);
        EXPECT_EQ(row.picture, u"<null>"_s);
        // The day view finds a row by its key, as the text of a date and time.
        auto byKey = qm::test::openSource(
            diary->path(), u"select * from appoint where [TagVariant] = #"_s + row.key + u'#');
        EXPECT_EQ(byKey->recordset().RecordCount(), 1) << row.key.toStdString();
    }
    // Four distinct keys: no imported row reuses another row's key.
    EXPECT_EQ(keys.size(), 4);
    // An event without a UID is known again by its start and title.
    EXPECT_EQ(import(eventOf(u"SUMMARY:No UID\nDTSTART:20240601T100000\n"_s)).appointmentsAdded, 0);
}

TEST_F(ImportMapping, SummaryNamesWhatWasLeftOutAndWhy)
{
    // One event is kept, one is cancelled, and one component is a VTODO, which the diary does not
    // keep.
    const ex::ImportSummary summary =
        import(eventOf(u"UID:ok\nSUMMARY:Dentist\nDTSTART:20240305T093000\nDURATION:PT30M\n"_s) +
               eventOf(u"UID:off\nSUMMARY:Party\nSTATUS:CANCELLED\nDTSTART:20240306T200000\n"_s) +
               u"BEGIN:VTODO\nUID:t\nSUMMARY:Buy milk\nEND:VTODO\n"_s);
    // The count line comes first, then one line per kind of remark, with titles and dates in
    // brackets. The path is written with native separators.
    EXPECT_EQ(summary.text(),
              u"Imported from %1: 1 appointment, 0 note texts and 0 day categories.\n"
              u"- 1 cancelled event was left out (Party, 2024-03-06).\n"
              u"- 1 item is of a kind the diary does not keep (a to-do, free/busy time) and was "
              u"left out (VTODO Buy milk)."_s.arg(QDir::toNativeSeparators(dir.file(u"in.ics"_s))));
}

} // namespace

TEST_F(ImportMapping, TheSummaryQuotesOnlyTheBeginningOfAHugeTitleOrNote)
{
    // "Start " followed by 2 MiB of x gives 2,097,158 characters.
    const QString huge = u"Start "_s + QString(2 * 1024 * 1024, u'x');
    const QString body = eventOf(u"UID:huge\nDTSTART:20240601T100000\nSUMMARY:"_s + huge + u'\n') +
                         u"BEGIN:VJOURNAL\nUID:j\nDTSTART;VALUE=DATE:20240602\nDESCRIPTION:"_s +
                         huge + u"\nEND:VJOURNAL\n"_s;
    // Once shortened and added, then found in the diary and in the note already.
    const ex::ImportSummary first = import(body);
    const ex::ImportSummary again = import(body);
    EXPECT_EQ(first.count(Kind::TitleShortened), 1);
    EXPECT_EQ(again.count(Kind::AlreadyInDiary), 1);
    EXPECT_EQ(again.count(Kind::AlreadyInNote), 1);
    // The first and second summaries both stay under 1000 characters: each quotes the start of the
    // text and ends the quote with an ellipsis.
    for (const ex::ImportSummary* summary : {&first, &again}) {
        const QString text = summary->text();
        EXPECT_LT(text.size(), 1000);
        EXPECT_TRUE(text.contains(u"2024-06-01: Start xxx"_s)) << text.left(300).toStdString();
        EXPECT_TRUE(text.contains(u"x…"_s)) << text.left(300).toStdString();
    }
}
