// SPDX-License-Identifier: GPL-3.0-or-later
// A repeating all-day event is one item: the days its occurrences cover from a year before today
// to two years after it get its line and category, and it goes out again once, as the series it
// came as, with a line the user took out as an EXDATE and one the user changed as an override.
#include "CalendarFiles.h"
#include "DiaryFixture.h"
#include "exchange/CalendarExport.h"
#include "exchange/CalendarImport.h"
#include "exchange/SeriesExtension.h"
#include "store/Recordset.h"
#include "tests/store/StoreFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::test::DayRow;
using qm::test::Diary;
using qm::test::number;
namespace ex = qm::exchange;

namespace
{

const QString kUid = u"team-day@example.org"_s;

// A team day every Monday since January 2023, without an end: 8 January 2024 taken out, and
// 15 January 2024 moved to the Tuesday under a title of its own.
QString teamDay(const QString& masterExtra = QString())
{
    return u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//Team//EN\n"
           u"BEGIN:VEVENT\nUID:team-day@example.org\nDTSTAMP:20230101T080000Z\nSEQUENCE:1\n"
           u"DTSTART;VALUE=DATE:20230102\nDTEND;VALUE=DATE:20230103\n"
           u"RRULE:FREQ=WEEKLY;BYDAY=MO\nEXDATE;VALUE=DATE:20240108\n"
           u"SUMMARY:Team day\nCATEGORIES:Meeting\nLOCATION:Hall B\n"_s +
           masterExtra +
           u"END:VEVENT\n"
           u"BEGIN:VEVENT\nUID:team-day@example.org\nDTSTAMP:20230101T080000Z\nSEQUENCE:1\n"
           u"RECURRENCE-ID;VALUE=DATE:20240115\n"
           u"DTSTART;VALUE=DATE:20240116\nDTEND;VALUE=DATE:20240117\n"
           u"SUMMARY:Team day (Tuesday)\nCATEGORIES:Meeting\nEND:VEVENT\n"
           u"END:VCALENDAR\n"_s;
}

int mondays(QDate from, QDate to)
{
    int count = 0;
    for (QDate day = from; day <= to; day = day.addDays(1))
        count += day.dayOfWeek() == Qt::Monday ? 1 : 0;
    return count;
}

class AllDaySeries : public ::testing::Test
{
protected:
    void SetUp() override { diary = std::make_unique<Diary>(dir.file(u"DIARY.mdb"_s)); }

    ex::ImportSummary import(const QString& text, QDate today = QDate(2024, 6, 1),
                             const QString& into = QString())
    {
        const QString path = dir.file(u"in%1.ics"_s.arg(++files));
        qm::test::writeCalendar(path, text);
        ex::ImportOptions options;
        options.localZone = QTimeZone("Europe/Berlin");
        options.today = today;
        ex::ImportSummary summary =
            ex::importCalendar(into.isEmpty() ? diary->path() : into, path, options);
        EXPECT_TRUE(summary.ok) << summary.text().toStdString();
        return summary;
    }

    QString exportDiary()
    {
        return qm::test::exportStamped(diary->path(), dir.file(u"out%1.ics"_s.arg(++files)),
                                       QTimeZone("Europe/Berlin"));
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

    // The values of a property of a component, as the independent parser writes them.
    static QStringList valuesOf(const QJsonObject& component, const QString& name)
    {
        QStringList values;
        for (const QJsonValue& p : component[u"properties"].toArray()) {
            const QJsonArray property = p.toArray();
            if (property[0].toString() == name)
                values.append(property[2].toString());
        }
        return values;
    }

    void setDay(const QString& day, const QString& field, const QString& value)
    {
        auto source = qm::test::openSource(diary->path(), u"Master"_s);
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

    // The days whose note holds the line.
    static QStringList daysWith(const QList<DayRow>& days, const QString& line)
    {
        QStringList found;
        for (const DayRow& day : days) {
            if (day.notes.split(u'\n').contains(line))
                found.append(day.day);
        }
        return found;
    }

    static QString textOf(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }

    // What each day shows, in order of the days: its note and its category.
    static QMap<QString, QString> shown(const QList<DayRow>& days)
    {
        QMap<QString, QString> found;
        for (const DayRow& day : days) {
            const QString notes = day.notes == u"<null>"_s ? QString() : day.notes;
            const QString category = day.styleSet == u"<null>"_s ? QString() : day.styleSet;
            if (!notes.isEmpty() || !category.isEmpty())
                found.insert(day.day, notes + u" | "_s + category);
        }
        return found;
    }

    qm::test::TempDir dir;
    std::unique_ptr<Diary> diary;
    int files = 0;
};

TEST_F(AllDaySeries, GoesInAsOneItemShowsInTheWindowAndGoesOutAsOneSeries)
{
    const ex::ImportSummary summary = import(teamDay());
    const QList<DayRow> days = diary->days();
    const QStringList lined = daysWith(days, u"Team day"_s);
    // Every Monday of the window but the one taken out and the one moved.
    EXPECT_EQ(lined.size(), mondays(QDate(2023, 6, 1), QDate(2026, 6, 1)) - 2);
    EXPECT_EQ(lined.first(), u"2023-06-05"_s);
    EXPECT_EQ(lined.last(), u"2026-06-01"_s);
    EXPECT_FALSE(lined.contains(u"2024-01-08"_s));
    EXPECT_FALSE(lined.contains(u"2024-01-15"_s));
    EXPECT_TRUE(days.contains(DayRow{u"2024-01-16"_s, u"Team day (Tuesday)"_s, u"Meeting"_s}));
    EXPECT_TRUE(days.contains(DayRow{u"2024-01-01"_s, u"Team day"_s, u"Meeting"_s}));
    EXPECT_TRUE(summary.text().split(u'\n').contains(
        u"- 1 repeating event kept whole: its occurrences from 2023-06-01 to 2026-06-01 are in "
        u"the diary."_s))
        << summary.text().toStdString();
    EXPECT_FALSE(summary.notKept.any()) << "its location is kept with it";
    EXPECT_EQ(number(diary->path(), "SELECT count(*) FROM CalendarItems"), 2);
    EXPECT_EQ(number(diary->path(), "SELECT count(*) FROM CalendarSeries"), 1);
    EXPECT_EQ(number(diary->path(), "PRAGMA user_version"), 5);

    // The diary holds nothing but the series: it goes out as the master and its override alone.
    const QList<QJsonObject> out = qm::test::readWithIndependentParser(exportDiary());
    EXPECT_TRUE(ofKind(out, u"VJOURNAL"_s).isEmpty());
    const QList<QJsonObject> events = ofKind(out, u"VEVENT"_s);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0][u"uid"], kUid);
    EXPECT_EQ(events[0][u"dtstart"], u"2023-01-02"_s);
    EXPECT_EQ(valuesOf(events[0], u"RRULE"_s), QStringList{u"FREQ=WEEKLY;BYDAY=MO"_s});
    EXPECT_EQ(valuesOf(events[0], u"EXDATE"_s), QStringList{u"20240108"_s});
    EXPECT_EQ(valuesOf(events[0], u"LOCATION"_s), QStringList{u"Hall B"_s});
    EXPECT_EQ(events[1][u"uid"], kUid);
    EXPECT_EQ(valuesOf(events[1], u"RECURRENCE-ID"_s), QStringList{u"20240115"_s});
    EXPECT_EQ(events[1][u"summary"], u"Team day (Tuesday)"_s);

    // Read again, the same file adds nothing.
    const ex::ImportSummary again = import(teamDay());
    EXPECT_EQ(again.noteTextsAdded, 0) << again.text().toStdString();
    EXPECT_EQ(diary->days(), days);
}

TEST_F(AllDaySeries, RemovedLineGoesOutAsAnExdateAndAChangedOneAsAnOverride)
{
    import(teamDay());
    setDay(u"2024-02-05"_s, u"Notes"_s, QString());
    setDay(u"2024-02-12"_s, u"Notes"_s, u"Team day in Leeds"_s);
    setDay(u"2024-02-19"_s, u"Notes"_s, u"Team day\nBring the slides"_s);
    setDay(u"2024-02-26"_s, u"StyleSet"_s, u"Vacation"_s);

    const QString path = exportDiary();
    const QList<QJsonObject> out = qm::test::readWithIndependentParser(path);
    const QList<QJsonObject> events = ofKind(out, u"VEVENT"_s);
    ASSERT_EQ(events.size(), 4);
    EXPECT_EQ(valuesOf(events[0], u"EXDATE"_s), (QStringList{u"20240108"_s, u"20240205"_s}));
    QHash<QString, QJsonObject> overrides;
    for (const QJsonObject& e : events.mid(1)) {
        EXPECT_EQ(e[u"uid"], kUid);
        overrides.insert(valuesOf(e, u"RECURRENCE-ID"_s).value(0), e);
    }
    // Dates, as the master's DTSTART is one.
    for (const QByteArray& line : qm::test::contentLines(path)) {
        if (line.startsWith("EXDATE") || line.startsWith("RECURRENCE-ID")) {
            EXPECT_TRUE(line.contains(";VALUE=DATE:")) << line.toStdString();
        }
    }
    ASSERT_TRUE(overrides.contains(u"20240212"_s));
    EXPECT_EQ(overrides[u"20240212"_s][u"summary"], u"Team day in Leeds"_s);
    EXPECT_EQ(overrides[u"20240212"_s][u"dtstart"], u"2024-02-12"_s);
    EXPECT_EQ(overrides[u"20240212"_s][u"dtend"], u"2024-02-13"_s);
    EXPECT_EQ(valuesOf(overrides[u"20240212"_s], u"RRULE"_s), QStringList());
    // A category the user changed on a day of the series goes out as that day's override.
    ASSERT_TRUE(overrides.contains(u"20240226"_s));
    EXPECT_EQ(overrides[u"20240226"_s][u"categories"], QJsonArray{u"Vacation"_s});
    EXPECT_EQ(overrides[u"20240226"_s][u"summary"], u"Team day"_s);
    // What the day holds beside the series goes out as the day's journal entry: the user's own
    // line, and the category of a day the series no longer covers or that the user changed.
    const QList<QJsonObject> journals = ofKind(out, u"VJOURNAL"_s);
    ASSERT_EQ(journals.size(), 3);
    EXPECT_EQ(journals[0][u"dtstart"], u"2024-02-05"_s);
    EXPECT_EQ(journals[0][u"description"], QJsonValue());
    EXPECT_EQ(journals[0][u"categories"], QJsonArray{u"Meeting"_s});
    EXPECT_EQ(journals[1][u"dtstart"], u"2024-02-19"_s);
    EXPECT_EQ(journals[1][u"description"], u"Bring the slides"_s);
    EXPECT_EQ(journals[2][u"dtstart"], u"2024-02-26"_s);
    EXPECT_EQ(journals[2][u"categories"], QJsonArray{u"Vacation"_s});

    // Into a fresh diary, the export gives the same notes and categories.
    const QString fresh = dir.file(u"FRESH.mdb"_s);
    {
        const Diary made(fresh);
    }
    import(textOf(path), QDate(2024, 6, 1), fresh);
    EXPECT_EQ(shown(qm::test::dayRows(fresh)), shown(diary->days()));
    // Into the same diary, it adds nothing.
    const QMap<QString, QString> before = shown(diary->days());
    const ex::ImportSummary same = import(textOf(path));
    EXPECT_EQ(same.noteTextsAdded, 0) << same.text().toStdString();
    EXPECT_EQ(shown(diary->days()), before);
}

TEST_F(AllDaySeries, LaterVersionReplacesItsLinesAndACancelledOneTakesThemOut)
{
    import(teamDay());
    setDay(u"2024-02-05"_s, u"Notes"_s, u"Team day moved to Leeds"_s);
    setDay(u"2024-02-12"_s, u"StyleSet"_s, u"Vacation"_s);

    const ex::ImportSummary later =
        import(teamDay()
                   .replace(u"SUMMARY:Team day\n"_s, u"SUMMARY:Team meeting\n"_s)
                   .replace(u"SEQUENCE:1"_s, u"SEQUENCE:2"_s));
    EXPECT_EQ(later.eventsUpdated, 1) << later.text().toStdString();
    QList<DayRow> days = diary->days();
    EXPECT_TRUE(days.contains(DayRow{u"2024-01-01"_s, u"Team meeting"_s, u"Meeting"_s}));
    EXPECT_TRUE(daysWith(days, u"Team day"_s).isEmpty());
    EXPECT_TRUE(days.contains(
        DayRow{u"2024-02-05"_s, u"Team day moved to Leeds\nTeam meeting"_s, u"Meeting"_s}));
    EXPECT_TRUE(days.contains(DayRow{u"2024-02-12"_s, u"Team meeting"_s, u"Vacation"_s}));

    const ex::ImportSummary cancelled =
        import(teamDay(u"STATUS:CANCELLED\n"_s).replace(u"SEQUENCE:1"_s, u"SEQUENCE:3"_s));
    EXPECT_EQ(cancelled.eventsCancelled, 1) << cancelled.text().toStdString();
    days = diary->days();
    EXPECT_TRUE(daysWith(days, u"Team meeting"_s).isEmpty());
    EXPECT_TRUE(days.contains(DayRow{u"2024-01-01"_s, QString(), QString()}));
    EXPECT_TRUE(days.contains(DayRow{u"2024-02-05"_s, u"Team day moved to Leeds"_s, QString()}));
    EXPECT_TRUE(days.contains(DayRow{u"2024-02-12"_s, QString(), u"Vacation"_s}));
    // Nothing of it goes out any more.
    EXPECT_TRUE(ofKind(qm::test::readWithIndependentParser(exportDiary()), u"VEVENT"_s).isEmpty());
}

// A diary of the file version before repeating all-day events were kept: the series' lines came
// in as single days then. Read again, the series takes those lines over instead of doubling them.
TEST_F(AllDaySeries, EarlierFileVersionTakesTheSeriesOverWithoutDoublingItsLines)
{
    import(QString(teamDay()).remove(u"UID:team-day@example.org\n"_s));
    import(u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//Team//EN\n"
           u"BEGIN:VEVENT\nUID:fair@example.org\nDTSTART;VALUE=DATE:20240301\n"
           u"SUMMARY:Book fair\nEND:VEVENT\nEND:VCALENDAR\n"_s);
    ASSERT_EQ(number(diary->path(), "PRAGMA user_version"), 4);
    const QMap<QString, QString> before = shown(diary->days());

    const ex::ImportSummary summary = import(teamDay());
    EXPECT_EQ(summary.noteTextsAdded, 0) << summary.text().toStdString();
    EXPECT_EQ(summary.categoriesSet, 0);
    EXPECT_EQ(shown(diary->days()), before);
    EXPECT_EQ(number(diary->path(), "PRAGMA user_version"), 5);
    const QList<QJsonObject> out = qm::test::readWithIndependentParser(exportDiary());
    EXPECT_TRUE(ofKind(out, u"VJOURNAL"_s).isEmpty());
    EXPECT_EQ(ofKind(out, u"VEVENT"_s).size(), 3) << "the series, its override and the fair";
}

TEST_F(AllDaySeries, TimeMovingOnAddsTheNextDaysOnce)
{
    import(teamDay());
    setDay(u"2026-05-25"_s, u"Notes"_s, QString());
    ex::ImportOptions options;
    options.localZone = QTimeZone("Europe/Berlin");
    options.today = QDate(2024, 6, 1);
    EXPECT_EQ(ex::extendSeries(diary->path(), options), 0) << "opened the same day";

    options.today = QDate(2024, 12, 1);
    const int added = ex::extendSeries(diary->path(), options);
    EXPECT_EQ(added, mondays(QDate(2026, 6, 2), QDate(2026, 12, 1)));
    const QStringList lined = daysWith(diary->days(), u"Team day"_s);
    EXPECT_EQ(lined.last(), u"2026-11-30"_s);
    EXPECT_FALSE(lined.contains(u"2026-05-25"_s)) << "taken out by the user";
    EXPECT_EQ(ex::extendSeries(diary->path(), options), 0);
}

} // namespace
