// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/CalendarExport.h"

#include "common/DateText.h"
#include "common/SafeFileWriter.h"
#include "common/TaskProgress.h"
#include "exchange/AppointmentUid.h"
#include "exchange/CalendarTimes.h"
#include "exchange/DiaryCategory.h"
#include "exchange/DiaryFile.h"
#include "exchange/ExchangeFailure.h"
#include "exchange/IcalPtr.h"
#include "exchange/ItemStore.h"
#include "exchange/NoteLines.h"
#include "exchange/UnknownComponents.h"
#include "store/Connection.h"
#include "store/StatementUse.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <new>

using namespace Qt::StringLiterals;

namespace qm::exchange
{

namespace
{

struct DayEntry {
    QDate day;
    QString notes;
    QString styleSet;
};

QString counted(int n, const char* one, const char* many)
{
    return QString::number(n) + u' ' + QCoreApplication::translate("Exchange", n == 1 ? one : many);
}

bool samePath(const QString& a, const QString& b)
{
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

icaltimetype dateOnly(QDate day)
{
    icaltimetype t = icaltime_null_time();
    t.year = day.year();
    t.month = day.month();
    t.day = day.day();
    t.is_date = 1;
    return t;
}

QByteArray utf8(const QString& text)
{
    QString plain = text;
    plain.replace(u"\r\n"_s, u"\n"_s);
    return plain.toUtf8();
}

void removeAll(icalcomponent* component, icalproperty_kind kind)
{
    std::vector<icalproperty*> found;
    for (icalproperty* p = icalcomponent_get_first_property(component, kind); p;
         p = icalcomponent_get_next_property(component, kind))
        found.push_back(p);
    for (icalproperty* p : found) {
        icalcomponent_remove_property(component, p);
        icalproperty_free(p);
    }
}

// A DTSTART or DTEND in place of the one the event had: in UTC, or the wall time of the zone
// tzid names (none for a floating time).
void setTime(icalcomponent* component, icalproperty_kind kind, icaltimetype time,
             const QByteArray& tzid)
{
    const bool utc = icaltime_is_utc(time);
    if (!utc)
        time.zone = nullptr;
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    if (!property) {
        property = kind == ICAL_DTSTART_PROPERTY ? icalproperty_new_dtstart(time)
                                                 : icalproperty_new_dtend(time);
        icalcomponent_add_property(component, property);
    } else {
        icalproperty_remove_parameter_by_kind(property, ICAL_TZID_PARAMETER);
        icalproperty_remove_parameter_by_kind(property, ICAL_VALUE_PARAMETER);
        if (kind == ICAL_DTSTART_PROPERTY)
            icalproperty_set_dtstart(property, time);
        else
            icalproperty_set_dtend(property, time);
    }
    if (!utc && !tzid.isEmpty())
        icalproperty_add_parameter(property, icalparameter_new_tzid(tzid.constData()));
}

QByteArray tzidOf(icalproperty* property)
{
    icalparameter* tzid =
        property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    const char* name = tzid ? icalparameter_get_tzid(tzid) : nullptr;
    return name ? QByteArray(name) : QByteArray();
}

// The VTIMEZONEs of a text that holds one or several.
void forEachZone(const QString& text, const std::function<void(icalcomponent*)>& use)
{
    IcalComponentPtr parsed(icalparser_parse_string(text.toUtf8().constData()));
    if (!parsed)
        return;
    if (icalcomponent_isa(parsed.get()) == ICAL_VTIMEZONE_COMPONENT) {
        use(parsed.get());
        return;
    }
    for (icalcomponent* zone =
             icalcomponent_get_first_component(parsed.get(), ICAL_VTIMEZONE_COMPONENT);
         zone; zone = icalcomponent_get_next_component(parsed.get(), ICAL_VTIMEZONE_COMPONENT))
        use(zone);
}

void setStamp(icalcomponent* component, icalproperty_kind kind, icaltimetype stamp)
{
    removeAll(component, kind);
    icalcomponent_add_property(component, kind == ICAL_DTSTAMP_PROPERTY
                                              ? icalproperty_new_dtstamp(stamp)
                                              : icalproperty_new_lastmodified(stamp));
}

// Writes the calendar component by component, so that a big diary is never held in memory as
// one text. The VCALENDAR's own lines come from libical as well: its text without children is
// split where its END line begins.
class CalendarFileWriter
{
public:
    CalendarFileWriter(const QString& path, const QString& diaryPath, const QDateTime& stamp,
                       std::optional<QTimeZone> localZone)
        : m_file(path, diaryPath), m_path(QDir::toNativeSeparators(path)),
          m_localZone(std::move(localZone))
    {
        const QDateTime utc = (stamp.isValid() ? stamp : QDateTime::currentDateTimeUtc()).toUTC();
        m_stamp = icaltime_from_timet_with_zone(utc.toSecsSinceEpoch(), 0,
                                                icaltimezone_get_utc_timezone());
        if (!m_file.open())
            fail();
        IcalComponentPtr calendar(icalcomponent_new_vcalendar());
        icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
        icalcomponent_add_property(calendar.get(),
                                   icalproperty_new_prodid("-//Quillmere//Quillmere Diary//EN"));
        const QByteArray whole = takeIcalString(icalcomponent_as_ical_string_r(calendar.get()));
        const qsizetype end = whole.lastIndexOf("END:VCALENDAR");
        m_tail = whole.mid(end);
        write(whole.left(end));
    }

    void addEvent(const QString& uid, QDate day, QTime begin, std::optional<QTime> end,
                  const std::optional<QString>& summary)
    {
        IcalComponentPtr event(icalcomponent_new_vevent());
        icalcomponent_add_property(event.get(), icalproperty_new_uid(uid.toUtf8().constData()));
        icalcomponent_add_property(event.get(), icalproperty_new_dtstamp(m_stamp));
        icalcomponent_add_property(event.get(), icalproperty_new_dtstart(floatingTime(day, begin)));
        if (end)
            icalcomponent_add_property(event.get(),
                                       icalproperty_new_dtend(floatingTime(day, *end)));
        if (summary)
            icalcomponent_add_property(event.get(),
                                       icalproperty_new_summary(utf8(*summary).constData()));
        writeComponent(event.get());
    }

    // What the user changed in the diary since an event was kept.
    struct Changes {
        bool moved = false;              // its day, begin or end
        bool retitled = false;           // its text
        std::optional<QString> category; // its day's category, when that changed
    };

    // Writes a kept event with the appointment's fields applied where the user changed them;
    // everything else goes out as it came. keptUid is the UID the kept text holds (none when the
    // event came without one; uid is then given to it). False when the kept text is no event.
    bool addKeptEvent(const QString& component, const QString& keptUid, const QString& zones,
                      const QString& uid, QDate day, QTime begin, std::optional<QTime> end,
                      const std::optional<QString>& summary, const Changes& changes)
    {
        // An event the user left alone goes out as the text it was kept as: libical wrote that
        // text, so reading and writing it again would only give the same lines back.
        if (!changes.moved && !changes.retitled && !changes.category && !keptUid.isEmpty() &&
            (component.startsWith(u"BEGIN:VEVENT"_s) ||
             component.startsWith(u"BEGIN:VJOURNAL"_s))) {
            write(component.toUtf8());
            return true;
        }
        IcalComponentPtr event(UnknownComponents::parse(component.toUtf8()));
        if (!event || (icalcomponent_isa(event.get()) != ICAL_VEVENT_COMPONENT &&
                       icalcomponent_isa(event.get()) != ICAL_VJOURNAL_COMPONENT))
            return false;
        icalcomponent* e = event.get();
        if (!icalcomponent_get_first_property(e, ICAL_UID_PROPERTY))
            icalcomponent_add_property(e, icalproperty_new_uid(uid.toUtf8().constData()));
        applyChanges(e, zones, day, begin, end, summary, changes);
        writeComponent(e);
        return true;
    }

    // One occurrence of a kept repeating event and its row in the diary now.
    struct OccurrenceNow {
        QString recurrenceId;  // its mark
        QString originalStart; // its start as the master's DTSTART writes it
        bool deleted = false;  // the user deleted its row
        QDate day;
        QTime begin;
        std::optional<QTime> end;
        std::optional<QString> summary;
        Changes changes;
        bool allDay = false; // of a repeating all-day event: its day stays the original one
    };

    // Writes a kept repeating event once: its master with every property as it came, and its
    // overrides. An occurrence the user deleted goes out as an EXDATE (and its override, if it
    // had one, no more); one the user changed as an override with the diary's fields. False
    // when the kept text is no event.
    bool addSeries(const QString& component, const QString& zones,
                   const QList<std::pair<QString, QString>>& overrides,
                   const QList<OccurrenceNow>& occurrences)
    {
        IcalComponentPtr master(icalparser_parse_string(component.toUtf8().constData()));
        if (!master || icalcomponent_isa(master.get()) != ICAL_VEVENT_COMPONENT)
            return false;
        icalcomponent* m = master.get();
        icalproperty* dtstart = icalcomponent_get_first_property(m, ICAL_DTSTART_PROPERTY);
        const QByteArray zone = tzidOf(dtstart);
        const bool utc = dtstart && icaltime_is_utc(icalproperty_get_dtstart(dtstart));

        // The overrides as they came, by the occurrence each replaces.
        std::vector<std::pair<QString, IcalComponentPtr>> replacing;
        for (const auto& [recurrenceId, text] : overrides) {
            IcalComponentPtr parsed(icalparser_parse_string(text.toUtf8().constData()));
            if (parsed && icalcomponent_isa(parsed.get()) == ICAL_VEVENT_COMPONENT)
                replacing.emplace_back(recurrenceId, std::move(parsed));
        }
        const auto replacingOf = [&](const QString& recurrenceId) -> IcalComponentPtr* {
            for (auto& [id, parsed] : replacing) {
                if (id == recurrenceId)
                    return &parsed;
            }
            return nullptr;
        };
        const auto originalTime = [&](const QString& text) {
            icaltimetype time = icaltime_from_string(text.toUtf8().constData());
            time.zone = utc ? icaltimezone_get_utc_timezone() : nullptr;
            return time;
        };
        const auto inMasterZone = [&](icalproperty* property) {
            if (!utc && !zone.isEmpty())
                icalproperty_add_parameter(property, icalparameter_new_tzid(zone.constData()));
            return property;
        };

        bool masterChanged = false;
        for (const OccurrenceNow& occurrence : occurrences) {
            IcalComponentPtr* own = replacingOf(occurrence.recurrenceId);
            if (occurrence.deleted) {
                const icaltimetype time = originalTime(occurrence.originalStart);
                if (icaltime_is_null_time(time))
                    continue;
                icalcomponent_add_property(m, inMasterZone(icalproperty_new_exdate(time)));
                if (own)
                    own->reset();
                masterChanged = true;
                continue;
            }
            if (!occurrence.changes.moved && !occurrence.changes.retitled &&
                !occurrence.changes.category)
                continue;
            if (own && *own) {
                applyChanges(own->get(), zones, occurrence.day, occurrence.begin, occurrence.end,
                             occurrence.summary, occurrence.changes);
                continue;
            }
            // A new override: the master's properties for this one occurrence.
            const icaltimetype time = originalTime(occurrence.originalStart);
            if (icaltime_is_null_time(time))
                continue;
            IcalComponentPtr single(icalcomponent_new_clone(m));
            for (const icalproperty_kind kind : {ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY,
                                                 ICAL_EXDATE_PROPERTY, ICAL_EXRULE_PROPERTY})
                removeAll(single.get(), kind);
            icalcomponent_add_property(single.get(),
                                       inMasterZone(icalproperty_new_recurrenceid(time)));
            Changes changes = occurrence.changes;
            if (occurrence.allDay) {
                onOriginalDate(single.get(), time);
                // Only what the user changed is the diary's; the rest stays the master's.
                changes.moved = false;
            } else {
                changes.moved = true;
                changes.retitled = true;
            }
            applyChanges(single.get(), zones, occurrence.day, occurrence.begin, occurrence.end,
                         occurrence.summary, changes);
            replacing.emplace_back(occurrence.recurrenceId, std::move(single));
        }
        if (masterChanged) {
            setStamp(m, ICAL_DTSTAMP_PROPERTY, m_stamp);
            setStamp(m, ICAL_LASTMODIFIED_PROPERTY, m_stamp);
        }
        writeComponent(m);
        for (const auto& [id, parsed] : replacing) {
            if (parsed)
                writeComponent(parsed.get());
        }
        return true;
    }

    // Gives a copy of an all-day master the date of one of its occurrences; its end, when it
    // has one, keeps the days between.
    static void onOriginalDate(icalcomponent* e, icaltimetype date)
    {
        icalproperty* start = icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY);
        icalproperty* end = icalcomponent_get_first_property(e, ICAL_DTEND_PROPERTY);
        if (!start)
            return;
        const icaltimetype from = icalproperty_get_dtstart(start);
        if (end) {
            const icaltimetype to = icalproperty_get_dtend(end);
            const int days =
                QDate(from.year, from.month, from.day).daysTo(QDate(to.year, to.month, to.day));
            icaltimetype shifted = date;
            icaltime_adjust(&shifted, days, 0, 0, 0);
            icalproperty_set_dtend(end, shifted);
        }
        icalproperty_set_dtstart(start, date);
    }

    // Applies what the user changed in the diary to a kept event.
    void applyChanges(icalcomponent* e, const QString& zones, QDate day, QTime begin,
                      std::optional<QTime> end, const std::optional<QString>& summary,
                      const Changes& changes)
    {
        if (changes.retitled) {
            icalproperty* title = icalcomponent_get_first_property(e, ICAL_SUMMARY_PROPERTY);
            if (!summary)
                removeAll(e, ICAL_SUMMARY_PROPERTY);
            else if (title)
                icalproperty_set_summary(title, utf8(*summary).constData());
            else
                icalcomponent_add_property(e, icalproperty_new_summary(utf8(*summary).constData()));
        }
        if (changes.moved) {
            moveInOwnZone(e, zones, day, begin, end);
            // A new time is a change others must not take for an older version.
            icalcomponent_set_sequence(e, icalcomponent_get_sequence(e) + 1);
        }
        if (changes.category) {
            std::vector<icalproperty*> ours;
            for (icalproperty* p = icalcomponent_get_first_property(e, ICAL_CATEGORIES_PROPERTY); p;
                 p = icalcomponent_get_next_property(e, ICAL_CATEGORIES_PROPERTY)) {
                const char* name = icalproperty_get_categories(p);
                if (namesDiaryCategory(QString::fromUtf8(name ? name : "")))
                    ours.push_back(p);
            }
            for (icalproperty* p : ours) {
                icalcomponent_remove_property(e, p);
                icalproperty_free(p);
            }
            if (!changes.category->isEmpty())
                icalcomponent_add_property(
                    e, icalproperty_new_categories(utf8(*changes.category).constData()));
        }
        if (changes.moved || changes.retitled || changes.category) {
            setStamp(e, ICAL_DTSTAMP_PROPERTY, m_stamp);
            setStamp(e, ICAL_LASTMODIFIED_PROPERTY, m_stamp);
        }
    }

    // The VTIMEZONEs kept events name, each TZID once.
    void addZones(const QStringList& texts)
    {
        for (const QString& text : texts) {
            forEachZone(text, [&](icalcomponent* zone) {
                icalproperty* tzid = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
                const QByteArray name =
                    tzid ? QByteArray(icalproperty_get_tzid(tzid)) : QByteArray();
                if (name.isEmpty() || m_writtenZones.contains(name))
                    return;
                m_writtenZones.insert(name);
                writeComponent(zone);
            });
        }
    }

    void addJournal(const DayEntry& entry)
    {
        IcalComponentPtr journal(icalcomponent_new_vjournal());
        icalcomponent_add_property(journal.get(),
                                   icalproperty_new_uid(noteUid(entry.day).toUtf8().constData()));
        icalcomponent_add_property(journal.get(), icalproperty_new_dtstamp(m_stamp));
        icalcomponent_add_property(journal.get(), icalproperty_new_dtstart(dateOnly(entry.day)));
        if (!entry.notes.isEmpty())
            icalcomponent_add_property(journal.get(),
                                       icalproperty_new_description(utf8(entry.notes).constData()));
        if (!entry.styleSet.isEmpty())
            icalcomponent_add_property(
                journal.get(), icalproperty_new_categories(utf8(entry.styleSet).constData()));
        writeComponent(journal.get());
    }

    void commit()
    {
        // The system's zones that moved events were converted into, under the TZIDs they use.
        for (const IcalComponentPtr& zone : m_systemZones)
            writeComponent(zone.get());
        write(m_tail);
        if (!m_file.commit())
            fail();
    }

private:
    // Gives the event the new day and times, which are on the diary's clock, in the zone each of
    // its DTSTART and DTEND had (a new DTEND takes DTSTART's): the zone's own VTIMEZONE from the
    // file, else the system's zone of that name. A floating time stays floating.
    void moveInOwnZone(icalcomponent* e, const QString& zones, QDate day, QTime begin,
                       std::optional<QTime> end)
    {
        IcalComponentPtr calendar(icalcomponent_new_vcalendar());
        forEachZone(zones, [&](icalcomponent* zone) {
            icalcomponent_add_component(calendar.get(), icalcomponent_new_clone(zone));
        });
        ImportOptions options;
        options.localZone = m_localZone;
        QList<ImportRemark> unused;
        CalendarTimes times(calendar.get(), options, unused);

        icalproperty* start = icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY);
        icalproperty* finish = icalcomponent_get_first_property(e, ICAL_DTEND_PROPERTY);
        const IcalMoment startLike = times.moment(start).value_or(IcalMoment{});
        const IcalMoment endLike = finish ? times.moment(finish).value_or(IcalMoment{}) : startLike;
        const QByteArray startZone = tzidOf(start);
        const QByteArray endZone = finish ? tzidOf(finish) : startZone;

        setTime(e, ICAL_DTSTART_PROPERTY,
                times.fromLocal(QDateTime(day, begin, Qt::UTC), startLike), startZone);
        noteSystemZone(calendar.get(), startLike, startZone);
        removeAll(e, ICAL_DURATION_PROPERTY);
        if (end) {
            setTime(e, ICAL_DTEND_PROPERTY, times.fromLocal(QDateTime(day, *end, Qt::UTC), endLike),
                    endZone);
            noteSystemZone(calendar.get(), endLike, endZone);
        } else {
            removeAll(e, ICAL_DTEND_PROPERTY);
        }
    }

    // A time written in a zone the file did not describe needs the system's description of it,
    // named as the event names it.
    void noteSystemZone(icalcomponent* calendar, const IcalMoment& moment, const QByteArray& tzid)
    {
        if (!moment.zone || tzid.isEmpty() || moment.zone == icaltimezone_get_utc_timezone() ||
            icalcomponent_get_timezone(calendar, tzid.constData()) || m_writtenZones.contains(tzid))
            return;
        icalcomponent* description = icaltimezone_get_component(moment.zone);
        if (!description)
            return;
        IcalComponentPtr zone(icalcomponent_new_clone(description));
        removeAll(zone.get(), ICAL_TZID_PROPERTY);
        icalcomponent_add_property(zone.get(), icalproperty_new_tzid(tzid.constData()));
        m_writtenZones.insert(tzid);
        m_systemZones.push_back(std::move(zone));
    }

    void writeComponent(icalcomponent* component) { write(UnknownComponents::textOf(component)); }

    void write(const QByteArray& bytes)
    {
        if (m_file.write(bytes) != bytes.size())
            fail();
    }

    [[noreturn]] void fail()
    {
        m_file.cancel();
        throw ExchangeFailure(
            QCoreApplication::translate(
                "Exchange", "The file %1 could not be written: %2. Nothing was exported.")
                .arg(m_path, m_file.reason()));
    }

    SafeFileWriter m_file;
    QString m_path;
    QByteArray m_tail;
    icaltimetype m_stamp;
    std::optional<QTimeZone> m_localZone;
    QSet<QByteArray> m_writtenZones;
    std::vector<IcalComponentPtr> m_systemZones;
};

// Holds the diary's read lock for the whole export: every look-up then reads one unchanging
// view of the file, without locking it and checking it for changes again for each day.
class ReadTransaction
{
public:
    explicit ReadTransaction(store::Connection& connection) : m_connection(connection)
    {
        m_connection.execute(u"BEGIN"_s);
    }
    ~ReadTransaction()
    {
        try {
            m_connection.execute(u"COMMIT"_s);
        } catch (const store::StoreError&) {
            // Nothing was written: the lock goes with the connection.
        }
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    store::Connection& m_connection;
};

// The days of the diary, each by the first Master row of its date (the row the calendar window
// shows), earliest day first: their dates and rows alone, so that no note is held while the
// file is written; a day's note and category are read by its row when its entry goes out.
class DayRows
{
public:
    struct Day {
        QDate day;
        qint64 row = 0;
    };

    // categories, when given, gets the category of every day.
    DayRows(const DiaryFile& diary, int& unreadable, QHash<QDate, QString>* categories)
        : m_diary(diary)
    {
        const DiaryFile::Master& m = diary.master();
        store::StatementUse select(diary.connection().prepared(
            u"SELECT rowid, %1, %2 FROM %3"_s.arg(m.date, m.styleSet, m.table)));
        // The rows may come in the order of the index on the days, not in the table's.
        QHash<QDate, qint64> categoryRow;
        while (select->step()) {
            const std::optional<QDate> day = datetext::parseDay(select->text(1));
            if (!day) {
                ++unreadable;
                continue;
            }
            const qint64 row = select->integer(0);
            m_days.push_back({*day, row});
            if (categories) {
                const auto at = categoryRow.constFind(*day);
                if (at == categoryRow.cend() || row < *at) {
                    categoryRow.insert(*day, row);
                    categories->insert(*day, select->text(2));
                }
            }
        }
        std::sort(m_days.begin(), m_days.end(), [](const Day& a, const Day& b) {
            return a.day != b.day ? a.day < b.day : a.row < b.row;
        });
        m_days.erase(std::unique(m_days.begin(), m_days.end(),
                                 [](const Day& a, const Day& b) { return a.day == b.day; }),
                     m_days.end());
        m_days.shrink_to_fit();
    }

    const std::vector<Day>& days() const { return m_days; }

    DayEntry entry(qint64 row) const
    {
        if (!m_byRow) {
            const DiaryFile::Master& m = m_diary.master();
            m_byRow.emplace(m_diary.connection().prepared(
                u"SELECT %1, %2 FROM %3 WHERE rowid = ?1"_s.arg(m.notes, m.styleSet, m.table)));
        }
        store::StatementUse& select = *m_byRow;
        select->bind(1, row);
        DayEntry found;
        if (select->step()) {
            found.notes = select->text(0);
            found.styleSet = select->text(1);
        }
        select->reset();
        return found;
    }

    // The note of a day; empty for a day without a row.
    QString notesOf(QDate day) const
    {
        const auto at = std::lower_bound(m_days.begin(), m_days.end(), day,
                                         [](const Day& a, QDate b) { return a.day < b; });
        return at != m_days.end() && at->day == day ? entry(at->row).notes : QString();
    }

private:
    const DiaryFile& m_diary;
    std::vector<Day> m_days;
    mutable std::optional<store::StatementUse> m_byRow;
};

// An all-day event or journal entry kept whole and the days whose notes still hold its line.
struct AllDayNow {
    QString uid, component, zones, kind;
    QList<ItemStore::DayLine> held;
};

// The all-day events kept whole that the diary still shows: those a day's note still holds the
// line of (an event without a title, always). One whose line the user took out of every note is
// the user's to delete, as an appointment is.
QList<AllDayNow> allDayNow(const DiaryFile& diary, const QHash<QDate, QString>& notes,
                           const QSet<qint64>& ofSeries)
{
    QList<AllDayNow> found;
    store::StatementUse select(diary.connection().prepared(
        u"SELECT i.id, i.uid, i.component, i.zones, l.day, l.line, l.given_category, "
        u"l.day_category, i.kind FROM CalendarDayLines AS l JOIN CalendarItems AS i ON i.id = "
        u"l.item_id "
        u"ORDER BY l.day, i.id"_s));
    QHash<qint64, qsizetype> index;
    while (select->step()) {
        const qint64 id = select->integer(0);
        // The days of a repeating event go out with it.
        if (ofSeries.contains(id))
            continue;
        ItemStore::DayLine link{
            id, select->text(4), select->text(5), select->text(6), select->text(7), {}, {}};
        const QDate day = QDate::fromString(link.day, Qt::ISODate);
        if (!link.line.isEmpty() && !holdsLines(notes.value(day), link.line))
            continue;
        auto at = index.constFind(id);
        if (at == index.cend()) {
            at = index.insert(id, found.size());
            found.append({select->text(1), select->text(2), select->text(3), select->text(8), {}});
        }
        found[*at].held.append(link);
    }
    return found;
}

// A day of a repeating all-day event and what the user did to its line and category since.
struct SeriesDayNow {
    ItemStore::DayLine link;
    enum class Line { Held, Removed, Changed } state = Line::Held;
    QString newLine;                 // Changed: the lines the user wrote in its place
    std::optional<QString> category; // the day's category, when the user changed it
};

// The days of every repeating all-day event kept whole, by item, earliest first.
QHash<qint64, QList<SeriesDayNow>> seriesDaysNow(const DiaryFile& diary,
                                                 const QHash<QDate, QString>& notes,
                                                 const QHash<QDate, QString>& categories)
{
    QHash<qint64, QList<SeriesDayNow>> found;
    store::StatementUse select(diary.connection().prepared(
        u"SELECT l.item_id, l.day, l.line, l.given_category, l.day_category, s.recurrence_id, "
        u"s.note FROM CalendarDayLines AS l JOIN CalendarSeriesDays AS s "
        u"ON s.item_id = l.item_id AND s.day = l.day ORDER BY l.item_id, l.day"_s));
    while (select->step()) {
        SeriesDayNow now;
        now.link = {select->integer(0), select->text(1), select->text(2), select->text(3),
                    select->text(4),    select->text(5), select->text(6)};
        const QDate day = QDate::fromString(now.link.day, Qt::ISODate);
        const QString note = notes.value(day);
        if (!now.link.line.isEmpty() && !holdsLines(note, now.link.line)) {
            // A line changed in place has the note's other lines around it as they were; one
            // that cannot be told apart from the rest of the note counts as taken out (the
            // day's journal entry carries whatever the note holds).
            const std::optional<QString> replaced =
                replacedLines(now.link.note, now.link.line, note);
            if (replaced && !replaced->trimmed().isEmpty()) {
                now.state = SeriesDayNow::Line::Changed;
                now.newLine = *replaced;
            } else {
                now.state = SeriesDayNow::Line::Removed;
            }
        }
        if (categories.value(day) != now.link.dayCategory)
            now.category = categories.value(day);
        found[now.link.item].append(now);
    }
    return found;
}

// Each repeating event kept whole, once, with what the user changed of its occurrences; in a
// range, those with an occurrence in it.
void writeSeries(const DiaryFile& diary, CalendarFileWriter& writer,
                 const std::optional<DayRange>& range,
                 const QHash<qint64, QList<SeriesDayNow>>& allDayDays, ExportResult& result)
{
    ItemStore items(diary.connection());
    const DiaryFile::Appoint& a = diary.appoint();
    store::StatementUse rowOf(diary.connection().prepared(
        u"SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ?1 ORDER BY rowid LIMIT 1"_s.arg(
            a.date, a.beginTime, a.endTime, a.desc, a.table, a.key)));
    store::StatementUse masters(diary.connection().prepared(
        u"SELECT i.id, i.uid, i.component, i.zones FROM CalendarSeries AS s "
        u"JOIN CalendarItems AS i ON i.id = s.item_id ORDER BY i.id"_s));
    while (masters->step()) {
        const qint64 id = masters->integer(0);
        const QString uid = masters->text(1);
        bool inRange = !range;
        QList<CalendarFileWriter::OccurrenceNow> occurrences;
        for (const ItemStore::Occurrence& link : items.occurrences(id)) {
            CalendarFileWriter::OccurrenceNow now;
            now.recurrenceId = link.recurrenceId;
            now.originalStart = link.originalStart;
            rowOf->bind(1, link.appointmentKey);
            if (!rowOf->step()) {
                now.deleted = true;
                inRange =
                    inRange || range->contains(datetext::parseDay(link.day).value_or(QDate()));
            } else {
                const std::optional<QDate> day = datetext::parseDay(rowOf->text(0));
                now.day = day.value_or(QDate());
                now.begin = datetext::parseTime(rowOf->text(1)).value_or(QTime(0, 0));
                now.end = datetext::parseTime(rowOf->text(2));
                if (now.end && *now.end < now.begin)
                    now.end.reset();
                now.summary =
                    rowOf->isNull(3) ? std::nullopt : std::optional<QString>(rowOf->text(3));
                now.changes.moved =
                    day != datetext::parseDay(link.day) ||
                    datetext::parseTime(rowOf->text(1)) != datetext::parseTime(link.begin) ||
                    datetext::parseTime(rowOf->text(2)) != datetext::parseTime(link.end);
                now.changes.retitled = now.summary.value_or(QString()) != link.summary;
                inRange = inRange || (day && range->contains(*day));
            }
            rowOf->reset();
            occurrences.append(now);
        }
        // An all-day event's occurrences are its days; the first day of each tells what the
        // user did to it.
        const auto allDay = allDayDays.constFind(id);
        if (allDay != allDayDays.cend()) {
            QSet<QString> seen;
            for (const SeriesDayNow& day : *allDay) {
                inRange = inRange || range->contains(QDate::fromString(day.link.day, Qt::ISODate));
                if (seen.contains(day.link.recurrenceId))
                    continue;
                seen.insert(day.link.recurrenceId);
                CalendarFileWriter::OccurrenceNow now;
                now.allDay = true;
                now.recurrenceId = day.link.recurrenceId;
                now.originalStart = day.link.recurrenceId;
                now.deleted = day.state == SeriesDayNow::Line::Removed;
                if (day.state == SeriesDayNow::Line::Changed) {
                    now.changes.retitled = true;
                    now.summary = day.newLine;
                }
                now.changes.category = day.category;
                occurrences.append(now);
            }
        }
        if (!inRange)
            continue;
        // A repeating event goes out once, however many of its occurrences the diary shows.
        if (allDay != allDayDays.cend())
            ++result.allDayEvents;
        else
            ++result.repeatingEvents;
        QList<std::pair<QString, QString>> overrides;
        for (const ItemStore::Item& override : items.overrides(uid))
            overrides.append({override.recurrenceId, override.component});
        writer.addSeries(masters->text(2), masters->text(3), overrides, occurrences);
    }
}

} // namespace

ExportResult exportCalendar(const QString& diaryPath, const QString& calendarPath,
                            std::optional<DayRange> range, const ExportOptions& options)
{
    ExportResult result;
    try {
        if (range && !range->isValid())
            throw ExchangeFailure(
                QCoreApplication::translate("Exchange",
                                            "There is no day from %1 to %2. Nothing was exported.")
                    .arg(datetext::dayText(range->from), datetext::dayText(range->to)));
        if (samePath(diaryPath, calendarPath))
            throw ExchangeFailure(
                QCoreApplication::translate(
                    "Exchange", "The calendar cannot be written over the diary file %1 itself. "
                                "Nothing was exported.")
                    .arg(QDir::toNativeSeparators(diaryPath)));
        const DiaryFile diary(diaryPath, true);
        const ReadTransaction reading(diary.connection());
        CalendarFileWriter writer(calendarPath, diaryPath, options.stamp, options.localZone);
        const bool withItems = ItemStore(diary.connection()).exists();
        QHash<QDate, QString> categories;
        if (withItems) {
            store::StatementUse zones(diary.connection().prepared(
                u"SELECT DISTINCT zones FROM CalendarItems WHERE zones <> ''"_s));
            QStringList texts;
            while (zones->step())
                texts.append(zones->text(0));
            writer.addZones(texts);
        }

        TaskProgress* progress = options.progress;
        // The days are the first tenth of the work, the appointments the rest.
        constexpr int kDaysPart = TaskProgress::kWhole / 10;
        // Finding the days and the keys several appointments share takes one step over every
        // row of a table.
        const store::Connection::UnboundedSteps sorting(diary.connection());
        const bool withAllDay = withItems && ItemStore(diary.connection()).hasDayLines();
        const DayRows dayRows(diary, result.unreadableRows, withItems ? &categories : nullptr);
        // The notes an all-day event's check reads: those of the days that hold its lines.
        QHash<QDate, QString> notes;
        if (withAllDay) {
            store::StatementUse lineDays(
                diary.connection().prepared(u"SELECT DISTINCT day FROM CalendarDayLines"_s));
            while (lineDays->step()) {
                const QDate day = QDate::fromString(lineDays->text(0), Qt::ISODate);
                if (day.isValid() && !notes.contains(day))
                    notes.insert(day, dayRows.notesOf(day));
            }
        }
        const bool withAllDaySeries =
            withAllDay && diary.connection().table(u"CalendarSeriesDays"_s).has_value();
        const QHash<qint64, QList<SeriesDayNow>> seriesDays =
            withAllDaySeries ? seriesDaysNow(diary, notes, categories)
                             : QHash<qint64, QList<SeriesDayNow>>();
        QSet<qint64> ofSeries;
        for (auto it = seriesDays.cbegin(); it != seriesDays.cend(); ++it)
            ofSeries.insert(it.key());
        const QList<AllDayNow> allDay =
            withAllDay ? allDayNow(diary, notes, ofSeries) : QList<AllDayNow>();
        // The lines all-day events put in a day's note go out with the events, not again in the
        // day's journal entry; so does the line the user wrote in place of a repeating event's,
        // which goes out as its occurrence's title.
        QList<ItemStore::DayLine> seriesLines;
        for (const QList<SeriesDayNow>& days : seriesDays) {
            for (const SeriesDayNow& day : days) {
                if (day.state == SeriesDayNow::Line::Removed)
                    continue;
                ItemStore::DayLine link = day.link;
                if (day.state == SeriesDayNow::Line::Changed)
                    link.line = day.newLine;
                seriesLines.append(link);
            }
        }
        QHash<QDate, QList<const ItemStore::DayLine*>> linesOnDay;
        for (const AllDayNow& event : allDay) {
            for (const ItemStore::DayLine& link : event.held)
                linesOnDay[QDate::fromString(link.day, Qt::ISODate)].append(&link);
        }
        for (const ItemStore::DayLine& link : seriesLines)
            linesOnDay[QDate::fromString(link.day, Qt::ISODate)].append(&link);
        const std::vector<DayRows::Day>& dayList = dayRows.days();
        for (std::size_t at = 0; at < dayList.size(); ++at) {
            if (progress) {
                progress->check();
                progress->report(0, kDaysPart, qint64(at), qint64(dayList.size()));
            }
            if (range && !range->contains(dayList[at].day))
                continue;
            DayEntry entry = dayRows.entry(dayList[at].row);
            entry.day = dayList[at].day;
            if (entry.notes.isEmpty() && entry.styleSet.isEmpty())
                continue;
            bool categoryOfEvent = false;
            for (const ItemStore::DayLine* link : linesOnDay.value(entry.day)) {
                if (!link->line.isEmpty())
                    entry.notes = withLinesReplaced(entry.notes, link->line, std::nullopt)
                                      .value_or(entry.notes);
                categoryOfEvent = categoryOfEvent || (!link->givenCategory.isEmpty() &&
                                                      link->givenCategory == entry.styleSet);
            }
            // A day that holds no more than its events gave it has no entry of its own.
            if (entry.notes.isEmpty() && (entry.styleSet.isEmpty() || categoryOfEvent))
                continue;
            writer.addJournal(entry);
            ++result.days;
        }

        // A key that several rows share gives each row its own UID, numbered in row order
        // over the whole table, so that the UIDs stay the same whatever range is exported. Only
        // the rows of such keys are numbered, and held here; every other row is the first of its
        // key. The appointments go out in the table's order: an iCalendar file's order means
        // nothing, and sorting every row would cost more than all the rest of the reading.
        // A row with a kept event (the first row of its key) has the item's columns beside.
        // The key is compared as text: the key field's declared type gives it numeric affinity,
        // which would keep the items' index on their text keys from being used (every item
        // scanned for each row).
        const DiaryFile::Appoint& a = diary.appoint();
        QHash<qint64, int> sharedKeyNumbers;
        {
            store::StatementUse shared(diary.connection().prepared(
                u"SELECT rowid, row_number() OVER (PARTITION BY %1 ORDER BY rowid) FROM %2 "
                u"WHERE %1 IN (SELECT %1 FROM %2 GROUP BY %1 HAVING count(*) > 1)"_s.arg(a.key,
                                                                                         a.table)));
            while (shared->step())
                sharedKeyNumbers.insert(shared->integer(0), int(shared->integer(1)));
        }
        const bool withSeries = withItems && ItemStore(diary.connection()).hasSeries();
        // The occurrences of a repeating event go out with it, once.
        const QString notOccurrences =
            withSeries
                ? u"WHERE CAST(r.%1 AS TEXT) NOT IN (SELECT appointment_key FROM CalendarOccurrences)"_s
                      .arg(a.key)
                : QString();
        store::StatementUse select(diary.connection().prepared(
            withItems
                ? u"SELECT r.rowid, r.%1, r.%2, r.%3, r.%4, r.%5, i.component, i.day, "
                  u"i.begin_time, i.end_time, i.summary, i.day_category, i.zones, i.uid FROM %6 "
                  u"AS r LEFT JOIN CalendarItems AS i ON i.id = "
                  u"(SELECT max(id) FROM CalendarItems WHERE appointment_key = CAST(r.%5 AS TEXT)) "
                  u"%7"_s.arg(a.date, a.beginTime, a.endTime, a.desc, a.key, a.table,
                              notOccurrences)
                : u"SELECT rowid, %1, %2, %3, %4, %5 FROM %6"_s.arg(a.date, a.beginTime, a.endTime,
                                                                    a.desc, a.key, a.table)));
        qint64 rows = 0;
        qint64 row = 0;
        if (progress) {
            store::StatementUse count(
                diary.connection().prepared(u"SELECT count(*) FROM %1"_s.arg(a.table)));
            if (count->step())
                rows = count->integer(0);
        }
        while (select->step()) {
            if (progress) {
                progress->check();
                progress->report(kDaysPart, TaskProgress::kWhole, row++, rows);
            }
            const std::optional<QDate> day = datetext::parseDay(select->text(1));
            if (!day) {
                ++result.unreadableRows;
                continue;
            }
            if (range && !range->contains(*day))
                continue;
            const QTime begin = datetext::parseTime(select->text(2)).value_or(QTime(0, 0));
            std::optional<QTime> end = datetext::parseTime(select->text(3));
            // An end before the beginning has no iCalendar form: the event takes no time.
            if (end && *end < begin)
                end.reset();
            const std::optional<QString> text =
                select->isNull(4) ? std::nullopt : std::optional<QString>(select->text(4));
            const int number = sharedKeyNumbers.value(select->integer(0), 1);
            QString uid = datetext::parse(select->text(5)) ? appointmentUid(select->text(5), number)
                                                           : QString();
            if (uid.isEmpty())
                uid = rowUid(select->integer(0));
            ++result.appointments;
            if (withItems && number == 1 && !select->isNull(6)) {
                CalendarFileWriter::Changes changes;
                changes.moved =
                    datetext::parseDay(select->text(7)) != day ||
                    datetext::parseTime(select->text(8)) != datetext::parseTime(select->text(2)) ||
                    datetext::parseTime(select->text(9)) != datetext::parseTime(select->text(3));
                changes.retitled = select->text(10) != text.value_or(QString());
                const QString category = categories.value(*day);
                if (category != select->text(11))
                    changes.category = category;
                if (writer.addKeptEvent(select->text(6), select->text(13), select->text(12), uid,
                                        *day, begin, end, text, changes))
                    continue;
            }
            writer.addEvent(uid, *day, begin, end, text);
        }
        if (withSeries)
            writeSeries(diary, writer, range, seriesDays, result);
        for (const AllDayNow& event : allDay) {
            const auto inRange = [&](const ItemStore::DayLine& link) {
                return !range || range->contains(QDate::fromString(link.day, Qt::ISODate));
            };
            if (std::none_of(event.held.begin(), event.held.end(), inRange))
                continue;
            // The category of its first day goes out as the user set it since.
            const ItemStore::DayLine& first = event.held.front();
            CalendarFileWriter::Changes changes;
            const QString category = categories.value(QDate::fromString(first.day, Qt::ISODate));
            if (category != first.dayCategory)
                changes.category = category;
            if (writer.addKeptEvent(event.component, event.uid, event.zones, event.uid, QDate(),
                                    QTime(), std::nullopt, std::nullopt, changes))
                ++(event.kind == u"VJOURNAL"_s ? result.days : result.allDayEvents);
        }
        writer.commit();

        result.ok = true;
        const QString appointments =
            counted(result.appointments, QT_TRANSLATE_NOOP("Exchange", "appointment"),
                    QT_TRANSLATE_NOOP("Exchange", "appointments"));
        const QString days =
            counted(result.days, QT_TRANSLATE_NOOP("Exchange", "day with a note or a category"),
                    QT_TRANSLATE_NOOP("Exchange", "days with a note or a category"));
        const QString target = QDir::toNativeSeparators(calendarPath);
        QStringList parts{appointments};
        if (result.repeatingEvents > 0)
            parts.append(counted(result.repeatingEvents,
                                 QT_TRANSLATE_NOOP("Exchange", "repeating event"),
                                 QT_TRANSLATE_NOOP("Exchange", "repeating events")));
        if (result.allDayEvents > 0)
            parts.append(counted(result.allDayEvents,
                                 QT_TRANSLATE_NOOP("Exchange", "all-day event"),
                                 QT_TRANSLATE_NOOP("Exchange", "all-day events")));
        parts.append(days);
        if (parts.size() == 4)
            result.message =
                QCoreApplication::translate("Exchange", "Exported %1, %2, %3 and %4 to %5.")
                    .arg(parts[0], parts[1], parts[2], parts[3], target);
        else if (parts.size() == 3)
            result.message =
                QCoreApplication::translate("Exchange", "Exported %1, %2 and %3 to %4.")
                    .arg(parts[0], parts[1], parts[2], target);
        else
            result.message = QCoreApplication::translate("Exchange", "Exported %1 and %2 to %3.")
                                 .arg(parts[0], parts[1], target);
        if (result.unreadableRows > 0)
            result.message +=
                u' ' +
                counted(result.unreadableRows,
                        QT_TRANSLATE_NOOP("Exchange", "row whose day is no date was left out."),
                        QT_TRANSLATE_NOOP("Exchange", "rows whose day is no date were left out."));
    } catch (const TaskCancelled&) {
        result = {};
        result.cancelled = true;
        result.message = QCoreApplication::translate(
            "Exchange", "The export was cancelled. Nothing was written.");
    } catch (const ExchangeFailure& failure) {
        result = {};
        result.message = failure.text();
    } catch (const store::StoreError& error) {
        result = {};
        result.message =
            QCoreApplication::translate("Exchange", "Nothing was exported: %1 (Error #: %2)")
                .arg(error.text())
                .arg(error.number());
    } catch (const std::bad_alloc&) {
        result = {};
        result.message = QCoreApplication::translate(
            "Exchange", "There was not enough memory to export the diary. Nothing was "
                        "exported.");
    }
    return result;
}

} // namespace qm::exchange
