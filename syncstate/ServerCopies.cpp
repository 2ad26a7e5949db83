// SPDX-License-Identifier: GPL-3.0-or-later
#include "syncstate/ServerCopies.h"

#include "common/DateText.h"
#include "exchange/AppointmentUid.h"
#include "exchange/CalendarImport.h"
#include "exchange/DiaryCategory.h"
#include "exchange/DiaryFile.h"
#include "exchange/IcalPtr.h"
#include "exchange/ItemStore.h"
#include "exchange/NoteLines.h"
#include "store/Connection.h"
#include "store/StatementUse.h"
#include "store/StoreError.h"
#include "syncstate/SyncFailure.h"
#include "syncstate/SyncState.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace qm::syncstate
{

using exchange::IcalComponentPtr;
using exchange::takeIcalString;
using Outcome = ServerCopyResult::Outcome;

namespace
{

// Translations use the "Sync" context.
QString tr(const char* text)
{
    return QCoreApplication::translate("Sync", text);
}

// A resource from the server, read: one calendar whose components share one UID.
struct Received {
    // calendar owns the parsed text. components points into it and is valid only while calendar
    // lives.
    IcalComponentPtr calendar;
    QString uid;
    QString kind;
    std::vector<icalcomponent*> components;
};

// Checks run in a fixed order: size, NUL byte, parse, then each component. On any refusal, why
// gets the user's message and nothing is returned.
std::optional<Received> readBody(const QByteArray& body, qint64 maxBytes, QString& why)
{
    if (body.size() > maxBytes) {
        why = tr("The server's copy is larger than %1 bytes and was left out.").arg(maxBytes);
        return std::nullopt;
    }
    // The parser reads a C string, so a NUL byte would silently cut the text short.
    if (body.contains('\0')) {
        why = tr("The server's copy is no calendar text and was left out.");
        return std::nullopt;
    }
    Received received;
    received.calendar.reset(icalparser_parse_string(body.constData()));
    if (!received.calendar ||
        icalcomponent_isa(received.calendar.get()) != ICAL_VCALENDAR_COMPONENT) {
        why = tr("The server's copy is no calendar and was left out.");
        return std::nullopt;
    }
    icalcomponent* calendar = received.calendar.get();
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(c);
        // Zones are passed over. VEVENT, VJOURNAL and VTODO are accepted here, and anything else
        // refuses the whole resource.
        if (kind == ICAL_VTIMEZONE_COMPONENT)
            continue;
        if (kind != ICAL_VEVENT_COMPONENT && kind != ICAL_VJOURNAL_COMPONENT &&
            kind != ICAL_VTODO_COMPONENT) {
            why = tr("The server's copy holds a component the diary does not know and was left "
                     "out.");
            return std::nullopt;
        }
        const char* uid = icalcomponent_get_uid(c);
        const QString text = uid ? QString::fromUtf8(uid) : QString();
        // Every non-zone component needs the same non-empty UID. A VEVENT with UID "a" next to a
        // VJOURNAL with UID "b" is refused.
        if (text.isEmpty() || (!received.uid.isEmpty() && text != received.uid)) {
            why = tr("The server's copy does not hold one item with one UID and was left out.");
            return std::nullopt;
        }
        received.uid = text;
        // kind is overwritten on each pass, so it ends as the kind of the last component read.
        received.kind = QString::fromLatin1(icalcomponent_kind_to_string(kind));
        received.components.push_back(c);
    }
    if (received.components.empty()) {
        why = tr("The server's copy holds no event or journal entry and was left out.");
        return std::nullopt;
    }
    return received;
}

// A day's note and category, as a journal entry of the diary gives them.
struct NoteFields {
    QString notes;
    QString category;
};

// The note is every DESCRIPTION joined by newlines. The category is the first CATEGORIES name that
// names a diary category, trimmed and capitalised, so " aBc " becomes "Abc".
NoteFields noteFieldsOf(icalcomponent* journal)
{
    NoteFields fields;
    QStringList texts;
    for (icalproperty* p = icalcomponent_get_first_property(journal, ICAL_DESCRIPTION_PROPERTY); p;
         p = icalcomponent_get_next_property(journal, ICAL_DESCRIPTION_PROPERTY)) {
        if (const char* text = icalproperty_get_description(p))
            texts.append(QString::fromUtf8(text));
    }
    fields.notes = texts.join(u'\n');
    // The loop over CATEGORIES properties stops as soon as a category has been found.
    for (icalproperty* p = icalcomponent_get_first_property(journal, ICAL_CATEGORIES_PROPERTY);
         p && fields.category.isEmpty();
         p = icalcomponent_get_next_property(journal, ICAL_CATEGORIES_PROPERTY)) {
        const char* value = icalproperty_get_categories(p);
        for (const QString& name : QString::fromUtf8(value ? value : "").split(u',')) {
            if (exchange::namesDiaryCategory(name)) {
                const QString trimmed = name.trimmed();
                fields.category = trimmed.left(1).toUpper() + trimmed.mid(1).toLower();
                break;
            }
        }
    }
    return fields;
}

// Both notes, the server's first; one that holds the other already is enough.
QString bothNotes(const QString& server, const QString& diary)
{
    // If the diary's note is empty, or its lines are already in the server's note, the server's
    // note alone is enough. Otherwise "A" and "B" become "A\nB".
    if (diary.isEmpty() || exchange::holdsLines(server, diary))
        return server;
    if (server.isEmpty())
        return diary;
    QString both = server;
    if (!both.endsWith(u'\n'))
        both += u'\n';
    return both + diary;
}

// A time of a component on the diary's wall clock.
struct WallTime {
    QDate day;
    QTime time;
};

// A null or invalid time gives nothing, and a date-only value gives midnight. The zone is UTC, or
// the zone attached to the time, or else the TZID parameter looked up among libical's built-in
// zones.
std::optional<WallTime> wallTime(icaltimetype t, icalproperty* property,
                                 const std::optional<QTimeZone>& localZone)
{
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
        return std::nullopt;
    if (t.is_date)
        return WallTime{QDate(t.year, t.month, t.day), QTime(0, 0)};
    icaltimezone* zone =
        icaltime_is_utc(t) ? icaltimezone_get_utc_timezone() : const_cast<icaltimezone*>(t.zone);
    if (!zone && property) {
        icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
        const char* name = tzid ? icalparameter_get_tzid(tzid) : nullptr;
        if (name)
            zone = icaltimezone_get_builtin_timezone(name);
    }
    // A floating time, or a zone not found, is taken at face value: 09:30 stays 09:30 on the
    // diary's clock.
    if (!zone) {
        const QDate day(t.year, t.month, t.day);
        const QTime time(t.hour, t.minute, t.second);
        if (!day.isValid() || !time.isValid())
            return std::nullopt;
        return WallTime{day, time};
    }
    // Converted through epoch seconds into the diary's zone. 08:00 UTC becomes 10:00 in a zone two
    // hours ahead.
    const QDateTime at =
        QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(t, zone), QTimeZone::utc())
            .toTimeZone(localZone.value_or(QTimeZone::systemTimeZone()));
    return WallTime{at.date(), at.time()};
}

// An appointment's fields, as a VEVENT of the diary gives them.
struct AppointmentFields {
    QString day, begin, end, desc;
};

// No start means no appointment. A missing end gives end time = start time. Only the end's time is
// kept, never its day. The description comes from SUMMARY.
std::optional<AppointmentFields> appointmentFieldsOf(icalcomponent* event,
                                                     const std::optional<QTimeZone>& localZone)
{
    const std::optional<WallTime> begin =
        wallTime(icalcomponent_get_dtstart(event),
                 icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY), localZone);
    if (!begin)
        return std::nullopt;
    std::optional<WallTime> end =
        wallTime(icalcomponent_get_dtend(event),
                 icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY), localZone);
    AppointmentFields fields;
    fields.day = datetext::dayText(begin->day);
    fields.begin = datetext::timeText(begin->time);
    fields.end = datetext::timeText(end ? end->time : begin->time);
    const char* summary = icalcomponent_get_summary(event);
    fields.desc = summary ? QString::fromUtf8(summary) : QString();
    return fields;
}

std::optional<QDate> dayOfNoteUid(const QString& uid)
{
    // Matches only "note-", then eight digits, then the fixed suffix.
    static const QRegularExpression own(u"^note-(\\d{8})@quillmere$"_s);
    const QRegularExpressionMatch match = own.match(uid);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate day = QDate::fromString(match.captured(1), u"yyyyMMdd"_s);
    // Digits that make no real day, such as a thirteenth month, give nothing.
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

// The days the components of a resource start on.
std::optional<exchange::DayRange> daysOf(const Received& received,
                                         const std::optional<QTimeZone>& localZone)
{
    // The smallest and largest start day over the components. Components without a usable start
    // are skipped, and none at all gives nothing.
    std::optional<exchange::DayRange> range;
    for (icalcomponent* c : received.components) {
        const std::optional<WallTime> start =
            wallTime(icalcomponent_get_dtstart(c),
                     icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY), localZone);
        if (!start || !start->day.isValid())
            continue;
        if (!range)
            range = exchange::DayRange{start->day, start->day};
        range->from = std::min(range->from, start->day);
        range->to = std::max(range->to, start->day);
    }
    return range;
}

// The diary's writes for one item, on the file's connection inside its transaction.
class DiaryItems
{
public:
    // names: the file's tables and fields; connection: where the writes go (the file's own, or
    // an import's inside its transaction).
    DiaryItems(const exchange::DiaryFile& names, store::Connection& connection)
        : m_file(names), m_connection(connection)
    {
    }
    // Writes go through the file's own connection.
    explicit DiaryItems(const exchange::DiaryFile& file) : DiaryItems(file, file.connection()) {}

    struct DayRow {
        qint64 rowid = 0;
        QString notes, styleSet;
    };

    // The first row by rowid whose date text is the day. Nothing is returned when the day has no
    // row.
    std::optional<DayRow> dayRow(QDate day)
    {
        const exchange::DiaryFile::Master& m = m_file.master();
        store::StatementUse select(m_connection.prepared(
            u"SELECT rowid, %1, %2 FROM %3 WHERE %4 = ?1 ORDER BY rowid LIMIT 1"_s.arg(
                m.notes, m.styleSet, m.table, m.date)));
        select->bind(1, datetext::dayText(day));
        if (!select->step())
            return std::nullopt;
        return DayRow{select->integer(0), select->text(1), select->text(2)};
    }

    // The lines all-day events from elsewhere put in the day's note that it still holds: they
    // belong to those events, not to the day's own journal entry.
    QStringList eventLines(QDate day, const QString& note)
    {
        // Nothing is returned when the item tables are absent or hold no day lines. Only non-empty
        // lines that the note still holds are returned.
        QStringList lines;
        exchange::ItemStore items(m_connection);
        if (!items.exists() || !items.hasDayLines())
            return lines;
        store::StatementUse select(m_connection.prepared(
            u"SELECT line FROM CalendarDayLines WHERE day = ?1 AND line <> '' ORDER BY rowid"_s));
        // Day lines are keyed by ISO date text, while the day table uses dayText.
        select->bind(1, day.toString(Qt::ISODate));
        while (select->step()) {
            const QString line = select->text(0);
            if (exchange::holdsLines(note, line))
                lines.append(line);
        }
        return lines;
    }

    // The day's note and category become these; the lines of all-day events stay.
    void setDay(QDate day, QString notes, const QString& category)
    {
        // Event lines still in the old note are added back, so a note set from elsewhere does not
        // drop them. bothNotes skips any line the new note already holds.
        const std::optional<DayRow> row = dayRow(day);
        for (const QString& line : eventLines(day, row ? row->notes : QString()))
            notes = bothNotes(notes, line);
        const exchange::DiaryFile::Master& m = m_file.master();
        if (!row) {
            // No empty row is made for a day that had none and gets nothing.
            if (notes.isEmpty() && category.isEmpty())
                return;
            store::StatementUse insert(
                m_connection.prepared(u"INSERT INTO %1 (%2, %3, %4) VALUES (?1, ?2, ?3)"_s.arg(
                    m.table, m.date, m.notes, m.styleSet)));
            insert->bind(1, datetext::dayText(day));
            insert->bind(2, notes);
            insert->bind(3, category);
            insert->step();
            return;
        }
        writeDay(row->rowid, notes, category);
    }

    struct AppointmentRow {
        qint64 rowid = 0;
        AppointmentFields fields;
    };

    // The first row with the key, by rowid.
    std::optional<AppointmentRow> appointment(const QString& key)
    {
        const exchange::DiaryFile::Appoint& a = m_file.appoint();
        store::StatementUse select(m_connection.prepared(
            u"SELECT rowid, %1, %2, %3, %4 FROM %5 WHERE %6 = ?1 ORDER BY rowid LIMIT 1"_s.arg(
                a.date, a.beginTime, a.endTime, a.desc, a.table, a.key)));
        select->bind(1, key);
        if (!select->step())
            return std::nullopt;
        return AppointmentRow{select->integer(0),
                              {select->text(1), select->text(2), select->text(3), select->text(4)}};
    }

    // Updates the first row that has the key, or inserts a new row when none does. The key itself
    // never changes here.
    void putAppointment(const QString& key, const AppointmentFields& fields)
    {
        const exchange::DiaryFile::Appoint& a = m_file.appoint();
        if (const std::optional<AppointmentRow> row = appointment(key)) {
            store::StatementUse update(m_connection.prepared(
                u"UPDATE %1 SET %2 = ?2, %3 = ?3, %4 = ?4, %5 = ?5 WHERE rowid = ?1"_s.arg(
                    a.table, a.date, a.beginTime, a.endTime, a.desc)));
            update->bind(1, row->rowid);
            update->bind(2, fields.day);
            update->bind(3, fields.begin);
            update->bind(4, fields.end);
            update->bind(5, fields.desc);
            update->step();
            return;
        }
        store::StatementUse insert(m_connection.prepared(
            u"INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?1, ?2, ?3, ?4, ?5)"_s.arg(
                a.table, a.date, a.beginTime, a.endTime, a.desc, a.key)));
        insert->bind(1, fields.day);
        insert->bind(2, fields.begin);
        insert->bind(3, fields.end);
        insert->bind(4, fields.desc);
        insert->bind(5, key);
        insert->step();
    }

    // Only the first row with the key is deleted.
    void removeAppointment(const QString& key)
    {
        if (const std::optional<AppointmentRow> row = appointment(key)) {
            store::StatementUse remove(m_connection.prepared(
                u"DELETE FROM %1 WHERE rowid = ?1"_s.arg(m_file.appoint().table)));
            remove->bind(1, row->rowid);
            remove->step();
        }
    }

    // A key no row has, from the clock: the second it names, or the next free one.
    QString freeKey(QDateTime now)
    {
        // Milliseconds are dropped so the key matches the text of a whole second.
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        // If 10:15:30 is taken and 10:15:31 is free, the key for 10:15:31 is returned.
        for (;; now = now.addSecs(1)) {
            const QString key = datetext::dateTimeText(now);
            if (!appointment(key))
                return key;
        }
    }

    // Takes out of the diary what an item from elsewhere put in it: its appointment, the rows of
    // its occurrences, the lines and categories it gave days. With keepRows (a time from the
    // clock) those stay as the diary's own: the rows under new keys from that time, so that the
    // item taken anew is not known again by them. The item's records go in both cases. Returns
    // the new key of its appointment, if it had one kept.
    QString removeItem(const QString& uid, const std::optional<QDateTime>& keepRows)
    {
        // With no item tables or no such item, nothing changes and an empty key is returned.
        QString keptKey;
        exchange::ItemStore items(m_connection);
        if (!items.exists())
            return keptKey;
        const std::optional<exchange::ItemStore::Item> item = items.find(uid, QString());
        if (!item)
            return keptKey;
        // With keepRows, the appointment and each occurrence row get fresh keys, and the day notes
        // and categories stay as they are.
        if (keepRows) {
            if (!item->appointmentKey.isEmpty())
                keptKey = rekey(item->appointmentKey, *keepRows);
            for (const exchange::ItemStore::Occurrence& occurrence : items.occurrences(item->id))
                rekey(occurrence.appointmentKey, *keepRows);
        } else {
            if (!item->appointmentKey.isEmpty())
                removeAppointment(item->appointmentKey);
            for (const exchange::ItemStore::Occurrence& occurrence : items.occurrences(item->id))
                removeAppointment(occurrence.appointmentKey);
            // Without keepRows, each line the item gave is taken out of its day's note. The day's
            // category is cleared only when it is still the one the item gave.
            for (const exchange::ItemStore::DayLine& link : items.dayLines(item->id)) {
                const QDate day = QDate::fromString(link.day, Qt::ISODate);
                const std::optional<DayRow> row = dayRow(day);
                if (!row)
                    continue;
                // An empty line, or a line that can no longer be found, leaves the note as it was.
                const QString notes =
                    link.line.isEmpty()
                        ? row->notes
                        : exchange::withLinesReplaced(row->notes, link.line, std::nullopt)
                              .value_or(row->notes);
                const QString category =
                    !link.givenCategory.isEmpty() && row->styleSet == link.givenCategory
                        ? QString()
                        : row->styleSet;
                writeDay(row->rowid, notes, category);
            }
        }
        // The item's records go in both cases, so a later import sees it as new.
        items.removeSeries(*item);
        items.removeDayLines(item->id);
        items.removeOverrides(uid);
        store::StatementUse remove(
            m_connection.prepared(u"DELETE FROM CalendarItems WHERE uid = ?1"_s));
        remove->bind(1, uid);
        remove->step();
        return keptKey;
    }

    // Gives the first row of a key a free key from the clock; empty when there is no such row.
    QString rekey(const QString& key, const QDateTime& now)
    {
        // When the key has no row, nothing is written and the empty string is returned.
        const std::optional<AppointmentRow> row = appointment(key);
        if (!row)
            return {};
        const QString fresh = freeKey(now);
        const exchange::DiaryFile::Appoint& a = m_file.appoint();
        store::StatementUse update(
            m_connection.prepared(u"UPDATE %1 SET %2 = ?2 WHERE rowid = ?1"_s.arg(a.table, a.key)));
        update->bind(1, row->rowid);
        update->bind(2, fresh);
        update->step();
        return fresh;
    }

private:
    // Overwrites both the note and the category of the row.
    void writeDay(qint64 rowid, const QString& notes, const QString& category)
    {
        const exchange::DiaryFile::Master& m = m_file.master();
        store::StatementUse update(
            m_connection.prepared(u"UPDATE %1 SET %2 = ?2, %3 = ?3 WHERE rowid = ?1"_s.arg(
                m.table, m.notes, m.styleSet)));
        update->bind(1, rowid);
        update->bind(2, notes);
        update->bind(3, category);
        update->step();
    }

    const exchange::DiaryFile& m_file;
    store::Connection& m_connection;
};

} // namespace

ServerCopies::ServerCopies(QString diaryPath, ServerCopyOptions options)
    : m_diaryPath(std::move(diaryPath)), m_options(std::move(options))
{
}

// Uses the fixed time from the options, or else the clock on the diary's zone.
QDateTime ServerCopies::now() const
{
    return m_options.now.isValid() ? m_options.now
                                   : QDateTime::currentDateTime().toTimeZone(
                                         m_options.localZone.value_or(QTimeZone::systemTimeZone()));
}

// No stamp and no range are set, so the clock is used and the whole diary is exported.
ResourceOptions ServerCopies::resourceOptions() const
{
    ResourceOptions options;
    options.localZone = m_options.localZone;
    return options;
}

// The first call exports the whole diary into a cache, and later calls read that cache until
// refreshLocal or applyDeletion changes it. The returned pointer points into the cache, so it
// holds only until the cache next changes.
const DiaryResource* ServerCopies::local(const QString& uid)
{
    if (!m_local) {
        m_local.emplace();
        for (const DiaryResource& resource : diaryResources(m_diaryPath, resourceOptions()))
            m_local->insert(resource.uid, resource);
    }
    const auto at = m_local->constFind(uid);
    return at == m_local->cend() ? nullptr : &*at;
}

void ServerCopies::refreshLocal(const QString& uid, std::optional<exchange::DayRange> days)
{
    // This makes sure the cache exists, so the insert below is not undone by a first full load
    // later.
    local(uid); // the snapshot first
    m_local->remove(uid);
    ResourceOptions options = resourceOptions();
    options.range = days;
    // Exports only the item's days to save time. If the item is not found there, the whole diary
    // is exported again. An item the diary no longer holds stays out of the cache.
    QList<DiaryResource> found = diaryResources(m_diaryPath, options);
    auto at = std::find_if(found.begin(), found.end(),
                           [&](const DiaryResource& r) { return r.uid == uid; });
    if (at == found.end() && days) {
        found = diaryResources(m_diaryPath, resourceOptions());
        at = std::find_if(found.begin(), found.end(),
                          [&](const DiaryResource& r) { return r.uid == uid; });
    }
    if (at != found.end())
        m_local->insert(uid, *at);
}

ServerCopyResult ServerCopies::apply(const FetchedResource& resource)
{
    ServerCopyResult result;
    QString why;
    // An unreadable copy returns with its message, and the diary is not touched.
    const std::optional<Received> received = readBody(resource.body, m_options.maxBodyBytes, why);
    if (!received) {
        result.message = why;
        return result;
    }
    result.uid = received->uid;
    // A stamp-free hash of the server's text, comparable with the diary's resource hashes.
    const QString serverHash = resourceHash(resource.body);
    try {
        std::optional<SyncItemState> state;
        {
            // The state is read on a short-lived connection, which is closed before any write
            // opens the file.
            auto connection = store::Connection::open(m_diaryPath, {true, false});
            state = SyncState(*connection).item(received->uid);
        }
        const DiaryResource* mine = local(received->uid);
        // The server's href, ETag and hash become the item's state once the copy is applied.
        const SyncItemState newState{received->uid, received->kind, resource.href, resource.etag,
                                     serverHash};
        // The server's copy is the one last sent or received: what the diary changed since
        // goes out.
        if (state && !resource.etag.isEmpty() && state->etag == resource.etag) {
            result.outcome = Outcome::Unchanged;
            return result;
        }
        // The diary holds this version already.
        if (mine && mine->hash == serverHash) {
            exchange::DiaryFile file(m_diaryPath, false);
            SyncState sync(file.connection());
            file.connection().write([&] {
                sync.markSent({received->uid, received->kind, resource.href, resource.etag,
                               mine ? mine->hash : serverHash});
            });
            result.outcome = Outcome::Unchanged;
            return result;
        }
        // Changed in the diary since the last sync (or made on both sides before the first).
        const bool changedHere = mine && (!state || state->hash != mine->hash);
        const std::optional<exchange::DayRange> days = daysOf(*received, m_options.localZone);
        const std::optional<QDate> noteDay = dayOfNoteUid(received->uid);
        const std::optional<QString> key = exchange::keyOfUid(received->uid);
        icalcomponent* first = received->components.front();

        // There are three paths. A journal entry whose UID names a diary day goes to that day's
        // note. A single non-repeating VEVENT whose UID maps to an appointment key goes to that
        // appointment. Everything else goes through the import.
        if (noteDay && received->kind == u"VJOURNAL"_s) {
            const NoteFields server = noteFieldsOf(first);
            exchange::DiaryFile file(m_diaryPath, false);
            DiaryItems diary(file);
            SyncState sync(file.connection());
            file.connection().write([&] {
                // The server's note and category replace the diary's. On a conflict, the diary's
                // own note, without its event lines, follows the server's, and the diary's
                // category stays when the server gives none.
                NoteFields fields = server;
                if (changedHere) {
                    const std::optional<DiaryItems::DayRow> row = diary.dayRow(*noteDay);
                    QString own = row ? row->notes : QString();
                    // Event lines are taken out here because setDay adds them back, so they end up
                    // there once.
                    for (const QString& line : diary.eventLines(*noteDay, own))
                        own = exchange::withLinesReplaced(own, line, std::nullopt).value_or(own);
                    fields.notes = bothNotes(server.notes, own);
                    if (fields.category.isEmpty() && row)
                        fields.category = row->styleSet;
                }
                diary.setDay(*noteDay, fields.notes, fields.category);
                sync.markSent(newState);
            });
            if (changedHere) {
                result.outcome = Outcome::Conflict;
                result.message = tr("The note of %1 was changed both here and on the server: "
                                    "both texts are kept, the server's first.")
                                     .arg(datetext::dayText(*noteDay));
                refreshLocal(received->uid, exchange::DayRange{*noteDay, *noteDay});
                return result;
            }
            refreshLocal(received->uid, exchange::DayRange{*noteDay, *noteDay});
        } else if (key && received->kind == u"VEVENT"_s && received->components.size() == 1 &&
                   !icalcomponent_get_first_property(first, ICAL_RRULE_PROPERTY)) {
            const std::optional<AppointmentFields> server =
                appointmentFieldsOf(first, m_options.localZone);
            // An appointment without a start is left out, and nothing is written.
            if (!server) {
                result.message = tr("The server's copy of an appointment has no start and was "
                                    "left out.");
                return result;
            }
            exchange::DiaryFile file(m_diaryPath, false);
            DiaryItems diary(file);
            SyncState sync(file.connection());
            file.connection().write([&] {
                if (changedHere) {
                    // On a conflict, the diary's row is copied under a fresh key from the clock
                    // before the server's version overwrites the original key. keptAsUid names
                    // that copy.
                    if (const std::optional<DiaryItems::AppointmentRow> row =
                            diary.appointment(*key)) {
                        const QString kept = diary.freeKey(now());
                        diary.putAppointment(kept, row->fields);
                        result.keptAsUid = exchange::appointmentUid(kept, 1);
                    }
                }
                diary.putAppointment(*key, *server);
                sync.markSent(newState);
            });
            if (changedHere) {
                result.outcome = Outcome::Conflict;
                result.message =
                    tr("The appointment \"%1\" was changed both here and on the server: the "
                       "server's version is kept, and the diary's beside it.")
                        .arg(server->desc);
                // Both the server's item and the kept copy are refreshed, so the state below and
                // the next send see them.
                refreshLocal(received->uid, days);
                if (!result.keptAsUid.isEmpty())
                    refreshLocal(result.keptAsUid, std::nullopt);
                return result;
            }
            refreshLocal(received->uid, days);
        } else {
            // An item from elsewhere (or an own one the diary cannot map back): what it put in
            // the diary goes (what the user changed since the last sync stays, as the diary's
            // own), and the import takes the server's copy as new.
            QTemporaryDir folder;
            const QString path = folder.filePath(u"server.ics"_s);
            QFile file(path);
            // Any failure to make or write the file becomes a SyncFailure, caught below as Failed.
            if (!folder.isValid() || !file.open(QIODevice::WriteOnly) ||
                file.write(resource.body) != resource.body.size() || !file.flush())
                throw SyncFailure(
                    tr("The server's copy could not be read in: %1").arg(file.errorString()));
            // The file is closed before the import opens it.
            file.close();
            bool recorded = false;
            exchange::ImportOptions options;
            options.localZone = m_options.localZone;
            options.today = m_options.today;
            options.maxFileBytes = m_options.maxBodyBytes;
            const exchange::DiaryFile names(m_diaryPath, true);
            // Runs on the import's connection inside its transaction. It takes out what the
            // previous version of the item put in the diary; on a conflict, the rows stay as the
            // diary's own under fresh keys.
            options.beforeWriting = [&](store::Connection& connection) {
                DiaryItems diary(names, connection);
                const std::optional<QDateTime> keepRows =
                    changedHere ? std::optional(now()) : std::nullopt;
                QString kept = diary.removeItem(received->uid, keepRows);
                // One of the diary's own appointments that another program made repeating.
                if (key && keepRows)
                    kept = diary.rekey(*key, *keepRows);
                else if (key)
                    diary.removeAppointment(*key);
                if (!kept.isEmpty())
                    result.keptAsUid = exchange::appointmentUid(kept, 1);
            };
            // Records the state in the same transaction as the import's writes. recorded tells
            // whether this ran.
            options.afterWriting = [&](store::Connection& connection) {
                SyncState(connection).markSent(newState);
                recorded = true;
            };
            const exchange::ImportSummary summary =
                exchange::importCalendar(m_diaryPath, path, options);
            // A failed import returns its message, and no state is written.
            if (!summary.ok) {
                result.message = summary.message;
                return result;
            }
            // When the import never called afterWriting, the state is written in a transaction of
            // its own.
            if (!recorded) {
                auto connection = store::Connection::open(m_diaryPath, {});
                connection->write([&] { SyncState(*connection).markSent(newState); });
            }
            refreshLocal(received->uid, days);
            if (!result.keptAsUid.isEmpty())
                refreshLocal(result.keptAsUid, std::nullopt);
            if (changedHere) {
                result.outcome = Outcome::Conflict;
                result.message = tr("\"%1\" was changed both here and on the server: the "
                                    "server's version is kept, and the diary's beside it.")
                                     .arg(received->uid);
                return result;
            }
        }
        // The diary's own text of the server's version is what counts as unchanged from now.
        // A resource the diary holds nothing of (a task, an empty journal entry) keeps no state:
        // the diary would otherwise take it for one it deleted, and delete it on the server.
        exchange::DiaryFile file(m_diaryPath, false);
        // The stored hash becomes the diary's own resource hash, so the next findLocalChanges sees
        // no change. Without a resource, the state is removed.
        SyncState sync(file.connection());
        if (const DiaryResource* now = local(received->uid)) {
            SyncItemState done = newState;
            done.hash = now->hash;
            file.connection().write([&] { sync.markSent(done); });
        } else {
            file.connection().write([&] { sync.remove(received->uid); });
        }
        result.outcome = Outcome::Applied;
    } catch (const store::StoreError& error) {
        // Store errors and SyncFailure end as Failed with their text. Any other exception
        // propagates to the caller.
        result.outcome = Outcome::Failed;
        result.message = error.text();
    } catch (const SyncFailure& failure) {
        result.outcome = Outcome::Failed;
        result.message = failure.text();
    }
    return result;
}

ServerCopyResult ServerCopies::applyDeletion(const QString& href)
{
    ServerCopyResult result;
    try {
        std::optional<SyncItemState> state;
        {
            auto connection = store::Connection::open(m_diaryPath, {true, false});
            const SyncState sync(*connection);
            state = sync.itemAt(href);
            if (!state) {
                // The same resource named another way: compared once resolved against the
                // calendar's URL.
                const std::optional<SyncAccount> account = sync.account();
                const QUrl base(account ? account->calendarUrl : QString());
                const QUrl wanted = base.resolved(QUrl(href));
                for (const SyncItemState& item : sync.items()) {
                    if (base.resolved(QUrl(item.href)) == wanted) {
                        state = item;
                        break;
                    }
                }
            }
        }
        // A resource with no state is unknown to the diary, so there is nothing to delete.
        if (!state) {
            result.outcome = Outcome::Unchanged;
            return result;
        }
        result.uid = state->uid;
        const DiaryResource* mine = local(state->uid);
        exchange::DiaryFile file(m_diaryPath, false);
        SyncState sync(file.connection());
        // Only the state goes. The item then has no state, so findLocalChanges counts it as added
        // and it is sent again.
        if (mine && mine->hash != state->hash) {
            file.connection().write([&] { sync.remove(state->uid); });
            result.outcome = Outcome::KeptLocal;
            result.message = tr("\"%1\" was deleted on the server but changed here: it is kept "
                                "and sent again.")
                                 .arg(state->uid);
            return result;
        }
        const std::optional<QDate> noteDay = dayOfNoteUid(state->uid);
        const std::optional<QString> key = exchange::keyOfUid(state->uid);
        DiaryItems diary(file);
        file.connection().write([&] {
            // A day note is emptied (setDay keeps the event lines, and makes no row for an empty
            // day). A mapped appointment loses its row. Anything else is removed with all it put
            // in the diary.
            if (mine && noteDay)
                diary.setDay(*noteDay, QString(), QString());
            else if (mine && key)
                diary.removeAppointment(*key);
            else
                diary.removeItem(state->uid, std::nullopt);
            sync.remove(state->uid);
        });
        // The cached resource is dropped, so later lookups do not find the deleted item.
        if (m_local)
            m_local->remove(state->uid);
        result.outcome = Outcome::Applied;
    } catch (const store::StoreError& error) {
        result.outcome = Outcome::Failed;
        result.message = error.text();
    } catch (const SyncFailure& failure) {
        result.outcome = Outcome::Failed;
        result.message = failure.text();
    }
    return result;
}

} // namespace qm::syncstate
