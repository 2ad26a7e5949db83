// SPDX-License-Identifier: GPL-3.0-or-later
#include "repeats/AppointmentSeries.h"

#include "common/DateText.h"
#include "exchange/AppointmentUid.h"
#include "exchange/CalendarReader.h"
#include "exchange/CalendarTimes.h"
#include "exchange/DiaryFile.h"
#include "exchange/DiaryWriter.h"
#include "exchange/ExchangeFailure.h"
#include "exchange/ItemStore.h"
#include "store/Connection.h"
#include "store/DataSource.h"
#include "store/StatementUse.h"

#include <libical/ical.h>

#include <QCoreApplication>
#include <QSet>
#include <memory>

using namespace Qt::StringLiterals;

namespace qm::repeats
{

namespace
{

using exchange::DiaryFile;
using exchange::ItemStore;

// Deleter so that a Component frees its libical tree when it goes out of scope.
struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// Takes a bare VEVENT, or a VCALENDAR whose first VEVENT becomes the result. Anything else throws
// ExchangeFailure, for instance a calendar holding only a VTODO.
Component parsed(const QString& text)
{
    Component component(icalparser_parse_string(text.toUtf8().constData()));
    if (component && icalcomponent_isa(component.get()) == ICAL_VCALENDAR_COMPONENT) {
        icalcomponent* inner =
            icalcomponent_get_first_component(component.get(), ICAL_VEVENT_COMPONENT);
        if (inner) {
            // The event is detached before the reset: the reset frees the calendar, and the event
            // would otherwise be freed with it.
            icalcomponent_remove_component(component.get(), inner);
            component.reset(inner);
        }
    }
    if (!component || icalcomponent_isa(component.get()) != ICAL_VEVENT_COMPONENT)
        throw exchange::ExchangeFailure(u"The repeating appointment could not be read."_s);
    return component;
}

QString textOf(icalcomponent* component)
{
    // The _r form hands back a buffer the caller owns, so it is released with free after copying.
    char* text = icalcomponent_as_ical_string_r(component);
    const QString result = QString::fromUtf8(text);
    free(text);
    return result;
}

// A property's value as the file writes it ("20240102T120000"), without a UTC mark.
QString writtenValue(icalcomponent* component, icalproperty_kind kind)
{
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    if (!property)
        return {};
    QString text = QString::fromUtf8(icalproperty_get_value_as_string(property));
    // The UTC mark is dropped, so "20240102T120000Z" and the floating "20240102T120000" compare
    // equal.
    if (text.endsWith(u'Z'))
        text.chop(1);
    return text;
}

QString startOf(const QString& component)
{
    return writtenValue(parsed(component).get(), ICAL_DTSTART_PROPERTY);
}

void removeAll(icalcomponent* component, icalproperty_kind kind)
{
    // The first property is fetched afresh each time, because removing one leaves the iterator
    // behind.
    while (icalproperty* property = icalcomponent_get_first_property(component, kind)) {
        icalcomponent_remove_property(component, property);
        icalproperty_free(property);
    }
}

void setProperty(icalcomponent* component, icalproperty* property)
{
    // Every earlier property of the same kind goes first, so the component keeps one; the
    // component takes the new property.
    removeAll(component, icalproperty_isa(property));
    icalcomponent_add_property(component, property);
}

// A later version of the master than the one kept: read again, it takes the place of that one.
void newVersion(icalcomponent* component, const QDateTime& now)
{
    icalproperty* sequence = icalcomponent_get_first_property(component, ICAL_SEQUENCE_PROPERTY);
    // Example: SEQUENCE:3 becomes 4, and no SEQUENCE gives 1. DTSTAMP becomes now, in UTC.
    const int next = sequence ? icalproperty_get_sequence(sequence) + 1 : 1;
    setProperty(component, icalproperty_new_sequence(next));
    const QDateTime utc = now.toUTC();
    setProperty(component, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(
                               utc.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone())));
}

// Moves every value of the properties of that kind by seconds, keeping their parameters.
void shiftTimes(icalcomponent* component, icalproperty_kind kind, qint64 seconds)
{
    for (icalproperty* property = icalcomponent_get_first_property(component, kind); property;
         property = icalcomponent_get_next_property(component, kind)) {
        icalvalue* value = icalproperty_get_value(property);
        // Only date-time values move; all-day DATE values and other kinds stay as they are.
        if (!value || icalvalue_isa(value) != ICAL_DATETIME_VALUE)
            continue;
        const icaltimetype moved =
            icaltime_add(icalvalue_get_datetime(value), icaldurationtype_from_int(int(seconds)));
        icalvalue_set_datetime(value, moved);
    }
}

// An occurrence's mark ("20240102T120000", or with Z in UTC) moved by seconds.
QString shiftedMark(const QString& mark, qint64 seconds)
{
    // An unreadable mark comes back unchanged.
    const bool utc = mark.endsWith(u'Z');
    const QDateTime at =
        QDateTime::fromString(utc ? mark.chopped(1) : mark, u"yyyyMMdd'T'HHmmss"_s);
    if (!at.isValid())
        return mark;
    // The wall time is read as UTC only so that adding seconds has no daylight-saving jump.
    // Example: "20240102T120000" plus 3600 gives "20240102T130000", and a trailing Z is put back.
    QDateTime wall(at.date(), at.time(), Qt::UTC);
    return wall.addSecs(seconds).toString(u"yyyyMMdd'T'HHmmss"_s) + (utc ? u"Z"_s : QString());
}

// An appointment row: the day and times as the diary writes them, and the description.
struct Row {
    qint64 rowid = 0;
    QString day, begin, end, text;
};

class SeriesFile
{
public:
    // Shares the diary's connection with the item store, so both work inside the caller's one
    // write.
    explicit SeriesFile(DiaryFile& file) : m_file(file), m_items(file.connection()) {}

    std::optional<Row> row(const QString& key)
    {
        const DiaryFile::Appoint& a = m_file.appoint();
        // Table and column names come from the diary's appointment layout; with several rows for
        // the key, the lowest rowid is taken.
        store::StatementUse select(m_file.connection().prepared(
            u"SELECT rowid, %1, %2, %3, %4 FROM %5 WHERE %6 = ?1 ORDER BY rowid LIMIT 1"_s.arg(
                a.date, a.beginTime, a.endTime, a.desc, a.table, a.key)));
        select->bind(1, key);
        if (!select->step())
            return std::nullopt;
        return Row{select->integer(0), select->text(1), select->text(2), select->text(3),
                   select->text(4)};
    }

    void removeRow(qint64 rowid)
    {
        store::StatementUse remove(m_file.connection().prepared(
            u"DELETE FROM %1 WHERE rowid = ?1"_s.arg(m_file.appoint().table)));
        remove->bind(1, rowid);
        remove->step();
    }

    void updateRow(qint64 rowid, const QString& begin, const QString& end, const QString& text)
    {
        const DiaryFile::Appoint& a = m_file.appoint();
        store::StatementUse update(m_file.connection().prepared(
            u"UPDATE %1 SET %2 = ?2, %3 = ?3, %4 = ?4 WHERE rowid = ?1"_s.arg(a.table, a.beginTime,
                                                                              a.endTime, a.desc)));
        update->bind(1, rowid);
        update->bind(2, begin);
        update->bind(3, end);
        update->bind(4, text);
        update->step();
    }

    void rekey(qint64 rowid, const QString& key)
    {
        const DiaryFile::Appoint& a = m_file.appoint();
        store::StatementUse update(m_file.connection().prepared(
            u"UPDATE %1 SET %2 = ?2 WHERE rowid = ?1"_s.arg(a.table, a.key)));
        update->bind(1, rowid);
        update->bind(2, key);
        update->step();
    }

    // Writes a link anew. Its old row is deleted first rather than replaced in place: a
    // replacement is no deletion to the triggers that follow a change for its undo.
    void replaceOccurrence(const ItemStore::Occurrence& link)
    {
        m_items.removeOccurrence(link.item, link.recurrenceId);
        m_items.putOccurrence(link);
    }

    // Whether the user left an occurrence's row as the series wrote it.
    static bool unchanged(const Row& row, const ItemStore::Occurrence& link)
    {
        // Days and times are compared once parsed, so differently written equal values count as
        // unchanged; the text must match exactly.
        return datetext::parseDay(row.day) == datetext::parseDay(link.day) &&
               datetext::parseTime(row.begin) == datetext::parseTime(link.begin) &&
               datetext::parseTime(row.end) == datetext::parseTime(link.end) &&
               row.text == link.summary;
    }

    // The text as it fits the appointment's field.
    QString fitted(const QString& text) const
    {
        const int size = m_file.appoint().descSize;
        // A size of 0 or less sets no limit. Example: a field of 10 and a 12-character text give
        // its first 9 characters and an ellipsis, 10 in all.
        return size > 0 && text.size() > size ? text.left(size - 1) + u'…' : text;
    }

    std::optional<ItemStore::Item> itemOfKey(const QString& key)
    {
        // The occurrence link is tried first. Without one, the newest master item stored for the
        // key is taken, and nothing is found when there are no item tables.
        if (std::optional<SeriesOfAppointment> series =
                AppointmentSeries::ofKey(m_file.connection(), key))
            return m_items.find(series->uid, QString());
        if (!m_items.exists())
            return std::nullopt;
        store::StatementUse select(m_file.connection().prepared(
            u"SELECT uid FROM CalendarItems WHERE appointment_key = ?1 AND recurrence_id = '' "
            u"ORDER BY id DESC LIMIT 1"_s));
        select->bind(1, key);
        if (!select->step())
            return std::nullopt;
        return m_items.find(select->text(0), QString());
    }

    // Reads the master (with its overrides) as a calendar and adds the occurrences in the window
    // that have no row yet. The first occurrence's row keeps firstKey (the appointment the series
    // was made from) when that row is free or unlinked.
    void place(const QString& uid, const QString& master, const QString& zones,
               const QString& firstKey, const std::optional<QDate>& today)
    {
        // The calendar text is built from the item's zones text, then the master, then each stored
        // override of the uid.
        QByteArray text =
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillmere//Quillmere Diary//EN\r\n";
        text += zones.toUtf8();
        text += master.toUtf8();
        for (const ItemStore::Item& override : m_items.overrides(uid))
            text += override.component.toUtf8();
        text += "END:VCALENDAR\r\n";
        exchange::ImportOptions options;
        options.today = today;
        const exchange::IncomingCalendar incoming =
            exchange::CalendarReader(options).readText(text, uid);
        exchange::ImportSummary summary;
        exchange::DiaryWriter(m_file).add(incoming, summary);

        const std::optional<ItemStore::Item> item = m_items.find(uid, QString());
        // Without the master item or a key to keep, the rows the writer added are all there is to
        // do.
        if (!item || firstKey.isEmpty())
            return;
        const QString start = startOf(master);
        const QList<ItemStore::Occurrence> links = m_items.occurrences(item->id);
        std::optional<ItemStore::Occurrence> first;
        for (const ItemStore::Occurrence& link : links) {
            if (link.appointmentKey == firstKey)
                return; // linked already
            // Z is removed from the stored start so that it compares with startOf's mark.
            if (QString(link.originalStart).remove(u'Z') == start)
                first = link;
        }
        if (!first) {
            // The first occurrence lies before the window: the row is linked all the same, so
            // that it goes out as the series and not beside it. A start on the wall clock is its
            // own mark.
            const std::optional<Row> original = row(firstKey);
            const Component event = parsed(master);
            icalproperty* dtstart =
                icalcomponent_get_first_property(event.get(), ICAL_DTSTART_PROPERTY);
            // Only a floating start, one with no TZID and not in UTC, is used as its own mark.
            if (!original || !dtstart ||
                icalproperty_get_first_parameter(dtstart, ICAL_TZID_PARAMETER) ||
                icaltime_is_utc(icalproperty_get_dtstart(dtstart)))
                return;
            // The link carries the row's own day, times and text, so the row counts as unchanged.
            m_items.putOccurrence({item->id, start, start, firstKey, original->day, original->begin,
                                   original->end, original->text});
            return;
        }
        const std::optional<Row> placed = row(first->appointmentKey);
        if (!placed)
            return;
        // When the original row exists, the row the writer placed is dropped and the link takes
        // the original's values. Otherwise the placed row takes the original key.
        if (const std::optional<Row> original = row(firstKey)) {
            removeRow(placed->rowid);
            first->day = original->day;
            first->begin = original->begin;
            first->end = original->end;
            first->summary = original->text;
        } else {
            rekey(placed->rowid, firstKey);
        }
        first->appointmentKey = firstKey;
        replaceOccurrence(*first);
    }

    // The key of the row of the master's first occurrence, when the diary has it.
    QString firstKey(const ItemStore::Item& item)
    {
        // The key of the occurrence whose original start is the master's DTSTART; failing that,
        // the key the uid was made from, or empty.
        const QString start = startOf(item.component);
        for (const ItemStore::Occurrence& link : m_items.occurrences(item.id))
            if (QString(link.originalStart).remove(u'Z') == start)
                return link.appointmentKey;
        return exchange::keyOfUid(item.uid).value_or(QString());
    }

    void removeItem(const ItemStore::Item& item)
    {
        // The series' occurrences go through the store, then the master row is deleted by id.
        m_items.removeSeries(item);
        store::StatementUse remove(
            m_file.connection().prepared(u"DELETE FROM CalendarItems WHERE id = ?1"_s));
        remove->bind(1, item.id);
        remove->step();
    }

    DiaryFile& m_file;
    ItemStore m_items;
};

} // namespace

// The series of an occurrence, as the item of its master tells it.
SeriesOfAppointment seriesOf(qint64 item, const QString& recurrenceId, const QString& uid,
                             const QString& component);

std::optional<RepeatRule> SeriesOfAppointment::rule() const
{
    if (rrule.isEmpty())
        return std::nullopt;
    Component master = parsed(component);
    // RDATEs or more than one RRULE are beyond a RepeatRule, so such a series has no rule to show.
    if (icalcomponent_get_first_property(master.get(), ICAL_RDATE_PROPERTY) ||
        icalcomponent_count_properties(master.get(), ICAL_RRULE_PROPERTY) > 1)
        return std::nullopt;
    return RepeatRule::fromRrule(rrule, start);
}

QString SeriesOfAppointment::describe() const
{
    if (const std::optional<RepeatRule> shown = rule())
        return shown->describe(start);
    return QCoreApplication::translate("Repeats", "Repeats by a rule of another program");
}

AppointmentSeries::AppointmentSeries(QString diaryPath, SeriesOptions seriesOptions)
    : options(std::move(seriesOptions)), m_path(std::move(diaryPath))
{
}

std::optional<SeriesOfAppointment> AppointmentSeries::ofKey(store::Connection& connection,
                                                            const QString& key)
{
    // A diary without the series tables has no series.
    if (!ItemStore(connection).hasSeries())
        return std::nullopt;
    store::StatementUse select(connection.prepared(
        u"SELECT o.item_id, o.recurrence_id, i.uid, i.component FROM CalendarOccurrences AS o "
        u"JOIN CalendarItems AS i ON i.id = o.item_id WHERE o.appointment_key = ?1 LIMIT 1"_s));
    select->bind(1, key);
    if (!select->step())
        return std::nullopt;
    return seriesOf(select->integer(0), select->text(1), select->text(2), select->text(3));
}

std::optional<SeriesOfAppointment> AppointmentSeries::ofKey(store::DataSource& data,
                                                            const QString& key)
{
    // The same lookup on a data source: the first occurrence row with the key, then its master
    // item.
    if (!data.hasTable(u"CalendarOccurrences"_s))
        return std::nullopt;
    std::optional<SeriesOfAppointment> found;
    data.firstRowWhere(u"CalendarOccurrences"_s, u"appointment_key"_s, key,
                       {u"item_id"_s, u"recurrence_id"_s}, [&](const store::Statement& occurrence) {
                           const qint64 item = occurrence.integer(0);
                           const QString recurrenceId = occurrence.text(1);
                           data.firstRowWhere(u"CalendarItems"_s, u"id"_s, QString::number(item),
                                              {u"uid"_s, u"component"_s},
                                              [&](const store::Statement& master) {
                                                  found = seriesOf(item, recurrenceId,
                                                                   master.text(0), master.text(1));
                                              });
                       });
    return found;
}

SeriesOfAppointment seriesOf(qint64 item, const QString& recurrenceId, const QString& uid,
                             const QString& component)
{
    SeriesOfAppointment series;
    series.item = item;
    series.recurrenceId = recurrenceId;
    series.uid = uid;
    series.component = component;
    Component master(icalparser_parse_string(series.component.toUtf8().constData()));
    // An unreadable component leaves the start null and the rule empty.
    if (master) {
        const icaltimetype start = icalcomponent_get_dtstart(master.get());
        series.start = QDate(start.year, start.month, start.day);
        if (icalproperty* rule =
                icalcomponent_get_first_property(master.get(), ICAL_RRULE_PROPERTY))
            series.rrule = QString::fromUtf8(icalproperty_get_value_as_string(rule));
    }
    return series;
}

void AppointmentSeries::write(const std::function<void(DiaryFile&)>& body)
{
    // Each change opens the diary anew and runs in one write, with the hooks before and after the
    // body inside that same write.
    DiaryFile file(m_path, false);
    file.connection().write([&] {
        if (options.beforeWriting)
            options.beforeWriting(file.connection());
        body(file);
        if (options.afterWriting)
            options.afterWriting(file.connection());
    });
}

void AppointmentSeries::makeRepeat(const QString& key, const RepeatRule& rule)
{
    write([&](DiaryFile& file) {
        SeriesFile series(file);
        const std::optional<Row> row = series.row(key);
        // A key with no row changes nothing.
        if (!row)
            return;
        std::optional<ItemStore::Item> item = series.itemOfKey(key);
        // Repeating means the item already has series days, and a new rule replaces the old one.
        const bool repeating = item && series.m_items.seriesDays(item->id);
        Component master;
        QString uid;
        if (item) {
            master = parsed(item->component);
            uid = item->uid;
        }
        // The uid is made from the key, or else from the row id when the key gives none.
        if (uid.isEmpty()) {
            uid = exchange::appointmentUid(key, 1);
            if (uid.isEmpty())
                uid = exchange::rowUid(row->rowid);
        }
        QDate start;
        // A row with no item is built as a floating event. DTEND is written only when the end is
        // not before the begin, so a row of 09:00–08:00 gets none.
        if (!master) {
            // The diary's own appointment, written as the export writes it.
            const QDate day = datetext::parseDay(row->day).value_or(QDate());
            const QTime begin = datetext::parseTime(row->begin).value_or(QTime(0, 0));
            const std::optional<QTime> end = datetext::parseTime(row->end);
            master.reset(icalcomponent_new_vevent());
            icalcomponent_add_property(master.get(),
                                       icalproperty_new_uid(uid.toUtf8().constData()));
            icalcomponent_add_property(
                master.get(), icalproperty_new_dtstart(exchange::floatingTime(day, begin)));
            if (end && *end >= begin)
                icalcomponent_add_property(
                    master.get(), icalproperty_new_dtend(exchange::floatingTime(day, *end)));
            icalcomponent_add_property(master.get(),
                                       icalproperty_new_summary(row->text.toUtf8().constData()));
            start = day;
        } else {
            const icaltimetype first = icalcomponent_get_dtstart(master.get());
            start = QDate(first.year, first.month, first.day);
        }
        // firstKey is read before any link is removed below, while the first occurrence's link
        // still exists.
        const QString firstKey = repeating ? series.firstKey(*item) : key;
        if (repeating) {
            // The rows the user left as they were give way to those of the new rule.
            for (const ItemStore::Occurrence& link : series.m_items.occurrences(item->id)) {
                const std::optional<Row> linked = series.row(link.appointmentKey);
                if (linked && SeriesFile::unchanged(*linked, link)) {
                    series.removeRow(linked->rowid);
                    series.m_items.removeOccurrence(item->id, link.recurrenceId);
                }
            }
        }
        // Existing RDATEs go, and the new rule replaces every RRULE.
        removeAll(master.get(), ICAL_RDATE_PROPERTY);
        setProperty(master.get(), icalproperty_new_rrule(icalrecurrencetype_from_string(
                                      rule.toRrule(start).toUtf8().constData())));
        newVersion(master.get(), options.now);
        const QString text = textOf(master.get());
        // A series already stored is rewritten in place; otherwise place() writes the master new.
        if (repeating) {
            item->component = text;
            series.m_items.put(*item);
        }
        series.place(uid, text, item ? item->zones : QString(), firstKey, options.today);
    });
}

void AppointmentSeries::stopRepeating(const QString& key)
{
    write([&](DiaryFile& file) {
        SeriesFile series(file);
        const std::optional<ItemStore::Item> item = series.itemOfKey(key);
        // A key that is not part of a series changes nothing.
        if (!item || !series.m_items.seriesDays(item->id))
            return;
        // The key's own row stays as a single appointment; every other occurrence's row is
        // deleted.
        for (const ItemStore::Occurrence& link : series.m_items.occurrences(item->id)) {
            if (link.appointmentKey == key)
                continue;
            if (const std::optional<Row> row = series.row(link.appointmentKey))
                series.removeRow(row->rowid);
        }
        series.removeItem(*item);
    });
}

void AppointmentSeries::deleteAll(const QString& key)
{
    write([&](DiaryFile& file) {
        SeriesFile series(file);
        const std::optional<ItemStore::Item> item = series.itemOfKey(key);
        if (!item || !series.m_items.seriesDays(item->id))
            return;
        // Unlike stopRepeating, the key's own row goes as well.
        for (const ItemStore::Occurrence& link : series.m_items.occurrences(item->id))
            if (const std::optional<Row> row = series.row(link.appointmentKey))
                series.removeRow(row->rowid);
        series.removeItem(*item);
    });
}

void AppointmentSeries::changeAll(const QString& key, const std::optional<QString>& text,
                                  qint64 beginShift, qint64 endShift)
{
    write([&](DiaryFile& file) {
        SeriesFile series(file);
        std::optional<ItemStore::Item> item = series.itemOfKey(key);
        if (!item || !series.m_items.seriesDays(item->id))
            return;
        Component master = parsed(item->component);
        // The old summary is fitted to the field so it can be compared with row text, which was
        // written fitted.
        const QString oldSummary = series.fitted(QString::fromUtf8(
            icalcomponent_get_summary(master.get()) ? icalcomponent_get_summary(master.get())
                                                    : ""));
        // Taken before the shift, while the links still match the master's current DTSTART.
        const QString firstKey = series.firstKey(*item);
        if (text)
            setProperty(master.get(), icalproperty_new_summary(text->toUtf8().constData()));
        const bool moved = beginShift != 0 || endShift != 0;
        if (moved) {
            shiftTimes(master.get(), ICAL_DTSTART_PROPERTY, beginShift);
            if (icalcomponent_get_first_property(master.get(), ICAL_DTEND_PROPERTY)) {
                shiftTimes(master.get(), ICAL_DTEND_PROPERTY, endShift);
            } else if (icalproperty* duration =
                           icalcomponent_get_first_property(master.get(), ICAL_DURATION_PROPERTY)) {
                // Example: a duration of 3600 s, with the begin moved 600 s and the end 1200 s,
                // becomes 4200 s.
                const int seconds = icaldurationtype_as_int(icalproperty_get_duration(duration));
                icalproperty_set_duration(
                    duration, icaldurationtype_from_int(int(seconds + endShift - beginShift)));
            }
            // Exclusions and each override's RECURRENCE-ID move with the start, so they still name
            // the same occurrences.
            shiftTimes(master.get(), ICAL_EXDATE_PROPERTY, beginShift);
            for (ItemStore::Item override : series.m_items.overrides(item->uid)) {
                Component replaced = parsed(override.component);
                shiftTimes(replaced.get(), ICAL_RECURRENCEID_PROPERTY, beginShift);
                override.component = textOf(replaced.get());
                override.recurrenceId = shiftedMark(override.recurrenceId, beginShift);
                series.m_items.put(override);
            }
        }
        newVersion(master.get(), options.now);
        const QString fittedText = text ? series.fitted(*text) : QString();
        for (ItemStore::Occurrence link : series.m_items.occurrences(item->id)) {
            const std::optional<Row> row = series.row(link.appointmentKey);
            const bool own = link.appointmentKey == key;
            const bool unchanged = row && SeriesFile::unchanged(*row, link);
            if (moved) {
                // On a move every link is taken out. Unchanged rows other than the key's are
                // deleted, and place() writes them again at the new times.
                series.m_items.removeOccurrence(item->id, link.recurrenceId);
                if (unchanged && !own) {
                    series.removeRow(row->rowid);
                    continue;
                }
                // A row the user changed on its own (or deleted) stays so, for the moved start.
                link.recurrenceId = shiftedMark(link.recurrenceId, beginShift);
                link.originalStart = shiftedMark(link.originalStart, beginShift);
            }
            if (row && own) {
                const QTime begin = datetext::parseTime(row->begin).value_or(QTime(0, 0));
                // A row with no end is read as ending at its begin.
                const QTime end = datetext::parseTime(row->end).value_or(begin);
                const QString newBegin = datetext::timeText(begin.addSecs(int(beginShift)));
                const QString newEnd = datetext::timeText(end.addSecs(int(endShift)));
                const QString newText = text ? fittedText : row->text;
                series.updateRow(row->rowid, newBegin, newEnd, newText);
                // The link takes the new values only when the row was unchanged, so a row the user
                // had changed still counts as changed.
                if (unchanged) {
                    link.begin = newBegin;
                    link.end = newEnd;
                    link.summary = newText;
                }
            } else if (row && unchanged && text && link.summary == oldSummary) {
                series.updateRow(row->rowid, row->begin, row->end, fittedText);
                link.summary = fittedText;
            }
            series.replaceOccurrence(link);
        }
        item->component = textOf(master.get());
        series.m_items.put(*item);
        // After a move, place() adds rows for the occurrences in the window that now have none.
        if (moved)
            series.place(item->uid, item->component, item->zones, firstKey, options.today);
    });
}

} // namespace qm::repeats
