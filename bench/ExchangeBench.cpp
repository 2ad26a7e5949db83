// SPDX-License-Identifier: GPL-3.0-or-later
// iCalendar export and import of the benchmarks' diary (a Master row with a note and a category
// for every day from 1990 to 2100, 500,040 Appoint rows), and of a file of foreign events kept
// whole with their appointments, each against its floor, timed by turns in the same run:
//  - export: plain SQLite reading the same rows, libical building and serialising the same
//    components, the same bytes written to a file and synced (the floor's file is checked to be
//    the program's, byte for byte);
//  - import: libical's own parser reading the same file line by line, each component of the
//    calendar parsed on its own and freed once used (memory that does not grow with the file),
//    plain SQLite writing the same rows with prepared statements in one transaction, with the
//    settings a new connection has, as the program's import commits (the rows checked to be the
//    program's); into the diary itself, every row looked up by its key and nothing written;
//  - the foreign file: 100,000 single events in a zone of their own, each with a description, a
//    location, attendees, an organizer, an alarm and properties of the program that wrote them.
//    Its import writes an item per event beside the appointment (the floor writes the same
//    rows); its export writes the kept events back (the floor writes their kept texts).
// Every run, of the program and of a floor alike, is a process of its own started for it (the
// files it works on made ready before its clock starts), so that no run inherits what another
// held or cached; it reports its time and its memory: peak_mb, the process's peak resident size,
// and added_mb, what the work added to what the process had before it.
//
// Run: build-bench/bench/exchange_bench
#include "bench/BenchFiles.h"
#include "common/DateText.h"
#include "exchange/AppointmentUid.h"
#include "exchange/CalendarExport.h"
#include "exchange/CalendarImport.h"
#include "store/Connection.h"

#include <libical/ical.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace qm::bench;

namespace
{

constexpr int kForeignEvents = 100000;

QString g_folder;
QString g_diary;        // the benchmarks' diary
QString g_diaryFile;    // its export, which the import reads
QString g_foreignFile;  // the file of foreign events
QString g_foreignDiary; // a diary into which that file was imported

QString inFolder(const QString& name)
{
    return QDir(g_folder).filePath(name);
}

const QDateTime& stamp()
{
    static const QDateTime value(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);
    return value;
}

qm::exchange::ExportOptions exportOptions()
{
    qm::exchange::ExportOptions options;
    options.stamp = stamp();
    options.localZone = QTimeZone::utc();
    return options;
}

qm::exchange::ImportOptions importOptions()
{
    qm::exchange::ImportOptions options;
    options.localZone = QTimeZone::utc();
    return options;
}

void removeDatabase(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QString::fromLatin1(suffix));
}

// An empty diary made as the Create command makes it, in place of any file of that name.
void freshDiary(const QString& path)
{
    removeDatabase(path);
    createProgramFile(path);
}

sqlite3* openDatabase(const QString& path, int flags)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr), db);
    return db;
}

QString columnString(sqlite3_stmt* stmt, int column)
{
    return columnText(stmt, column);
}

// ---------------------------------------------------------------------------------------------
// What a floor writes: components serialised by libical, straight into a file that is synced.

class PlainFile
{
public:
    explicit PlainFile(const QString& path) : m_file(std::fopen(QFile::encodeName(path), "wb"))
    {
        if (!m_file) {
            std::perror("floor file");
            std::exit(1);
        }
    }
    ~PlainFile()
    {
        std::fflush(m_file);
        ::fsync(fileno(m_file));
        std::fclose(m_file);
    }
    PlainFile(const PlainFile&) = delete;
    PlainFile& operator=(const PlainFile&) = delete;

    void write(const char* text, std::size_t size) { std::fwrite(text, 1, size, m_file); }
    void write(const char* text) { write(text, std::strlen(text)); }
    void write(const QByteArray& bytes) { write(bytes.constData(), std::size_t(bytes.size())); }
    void writeComponent(icalcomponent* component)
    {
        char* text = icalcomponent_as_ical_string_r(component);
        write(text);
        icalmemory_free_buffer(text);
    }

private:
    FILE* m_file;
};

// The calendar's own lines before its components, and its end.
struct CalendarFrame {
    QByteArray head, tail;
};

CalendarFrame calendarFrame()
{
    icalcomponent* calendar = icalcomponent_new_vcalendar();
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar,
                               icalproperty_new_prodid("-//Quillmere//Quillmere Diary//EN"));
    char* text = icalcomponent_as_ical_string_r(calendar);
    const QByteArray whole(text);
    icalmemory_free_buffer(text);
    icalcomponent_free(calendar);
    const qsizetype end = whole.lastIndexOf("END:VCALENDAR");
    return {whole.left(end), whole.mid(end)};
}

icaltimetype stampTime()
{
    return icaltime_from_timet_with_zone(stamp().toSecsSinceEpoch(), 0,
                                         icaltimezone_get_utc_timezone());
}

icaltimetype wallTime(QDate day, QTime time)
{
    icaltimetype t = icaltime_null_time();
    t.year = day.year();
    t.month = day.month();
    t.day = day.day();
    t.hour = time.hour();
    t.minute = time.minute();
    t.second = time.second();
    return t;
}

icaltimetype dateTime(QDate day)
{
    icaltimetype t = icaltime_null_time();
    t.year = day.year();
    t.month = day.month();
    t.day = day.day();
    t.is_date = 1;
    return t;
}

// Each day's note and category as a VJOURNAL, earliest day first: read in the order of the index
// on Date, each row looked up by it, which costs less than sorting every note.
void writeJournals(sqlite3* db, PlainFile& out, icaltimetype dtstamp)
{
    sqlite3_stmt* select = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT Date, Notes, StyleSet FROM Master ORDER BY Date", -1,
                             &select, nullptr),
          db);
    while (sqlite3_step(select) == SQLITE_ROW) {
        const std::optional<QDate> day = qm::datetext::parseDay(columnString(select, 0));
        const QByteArray notes = columnString(select, 1).toUtf8();
        const QByteArray style = columnString(select, 2).toUtf8();
        if (!day || (notes.isEmpty() && style.isEmpty()))
            continue;
        icalcomponent* journal = icalcomponent_new_vjournal();
        icalcomponent_add_property(
            journal, icalproperty_new_uid(qm::exchange::noteUid(*day).toUtf8().constData()));
        icalcomponent_add_property(journal, icalproperty_new_dtstamp(dtstamp));
        icalcomponent_add_property(journal, icalproperty_new_dtstart(dateTime(*day)));
        if (!notes.isEmpty())
            icalcomponent_add_property(journal, icalproperty_new_description(notes.constData()));
        if (!style.isEmpty())
            icalcomponent_add_property(journal, icalproperty_new_categories(style.constData()));
        out.writeComponent(journal);
        icalcomponent_free(journal);
    }
    sqlite3_finalize(select);
}

// The export's floor for the benchmarks' diary.
void floorExportDiary(const QString& diary, const QString& target)
{
    sqlite3* db = openDatabase(diary, SQLITE_OPEN_READONLY);
    const CalendarFrame frame = calendarFrame();
    const icaltimetype dtstamp = stampTime();
    PlainFile out(target);
    out.write(frame.head);
    writeJournals(db, out, dtstamp);
    sqlite3_stmt* select = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT Date, BeginTime, EndTime, Desc, TagVariant FROM Appoint",
                             -1, &select, nullptr),
          db);
    // Read in the table's order, as the program writes them.
    while (sqlite3_step(select) == SQLITE_ROW) {
        const QDate day = qm::datetext::parseDay(columnString(select, 0)).value_or(QDate());
        const QTime begin = qm::datetext::parseTime(columnString(select, 1)).value_or(QTime(0, 0));
        const std::optional<QTime> end = qm::datetext::parseTime(columnString(select, 2));
        icalcomponent* event = icalcomponent_new_vevent();
        icalcomponent_add_property(
            event,
            icalproperty_new_uid(
                qm::exchange::appointmentUid(columnString(select, 4), 1).toUtf8().constData()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(dtstamp));
        icalcomponent_add_property(event, icalproperty_new_dtstart(wallTime(day, begin)));
        if (end && *end >= begin)
            icalcomponent_add_property(event, icalproperty_new_dtend(wallTime(day, *end)));
        icalcomponent_add_property(
            event, icalproperty_new_summary(columnString(select, 3).toUtf8().constData()));
        out.writeComponent(event);
        icalcomponent_free(event);
    }
    sqlite3_finalize(select);
    out.write(frame.tail);
    sqlite3_close(db);
}

// The export's floor for the diary of kept foreign events: their texts as they were kept, in the
// table's order, after the zone they name and the days' journals.
void floorExportKept(const QString& diary, const QString& target)
{
    sqlite3* db = openDatabase(diary, SQLITE_OPEN_READONLY);
    const CalendarFrame frame = calendarFrame();
    PlainFile out(target);
    out.write(frame.head);
    sqlite3_stmt* select = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT DISTINCT zones FROM CalendarItems WHERE zones <> ''", -1,
                             &select, nullptr),
          db);
    while (sqlite3_step(select) == SQLITE_ROW)
        out.write(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                  std::size_t(sqlite3_column_bytes(select, 0)));
    sqlite3_finalize(select);
    writeJournals(db, out, stampTime());
    check(sqlite3_prepare_v2(db,
                             "SELECT i.component FROM Appoint AS a JOIN CalendarItems AS i ON "
                             "i.appointment_key = CAST(a.TagVariant AS TEXT) ORDER BY a.rowid",
                             -1, &select, nullptr),
          db);
    while (sqlite3_step(select) == SQLITE_ROW)
        out.write(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                  std::size_t(sqlite3_column_bytes(select, 0)));
    sqlite3_finalize(select);
    out.write(frame.tail);
    sqlite3_close(db);
}

// ---------------------------------------------------------------------------------------------
// What an import's floor does: libical's own parser reads the file line by line, each component
// of the calendar parsed on its own and freed once it has been used, so that the memory does not
// grow with the file; plain SQLite writes the rows.

// The file's lines for libical, as fgets gives them.
char* fileLine(char* buffer, std::size_t size, void* data)
{
    return std::fgets(buffer, int(std::min<std::size_t>(size, INT_MAX)), static_cast<FILE*>(data));
}

// Hands every component directly inside the file's calendar to use, parsed, then frees it; the
// calendar's own lines are not parsed.
void forEachComponent(const QString& path, const std::function<void(icalcomponent*)>& use)
{
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    icalparser* parser = icalparser_new();
    icalparser_set_gen_data(parser, file);
    int depth = 0; // 1 inside the calendar, more inside one of its components
    while (char* line = icalparser_get_line(parser, fileLine)) {
        const bool begins = std::strncmp(line, "BEGIN:", 6) == 0;
        const bool ends = std::strncmp(line, "END:", 4) == 0;
        if (begins)
            ++depth;
        if (depth > 1) {
            if (icalcomponent* component = icalparser_add_line(parser, line)) {
                use(component);
                icalcomponent_free(component);
            }
        }
        if (ends)
            --depth;
        icalmemory_free_buffer(line);
    }
    icalparser_free(parser);
    std::fclose(file);
}

QString propertyText(icalcomponent* component, icalproperty_kind kind)
{
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    if (!property)
        return {};
    const char* text = nullptr;
    switch (kind) {
    case ICAL_SUMMARY_PROPERTY:
        text = icalproperty_get_summary(property);
        break;
    case ICAL_DESCRIPTION_PROPERTY:
        text = icalproperty_get_description(property);
        break;
    case ICAL_CATEGORIES_PROPERTY:
        text = icalproperty_get_categories(property);
        break;
    case ICAL_UID_PROPERTY:
        text = icalproperty_get_uid(property);
        break;
    default:
        break;
    }
    return QString::fromUtf8(text ? text : "");
}

QDate dayOf(icaltimetype t)
{
    return QDate(t.year, t.month, t.day);
}

QTime timeOf(icaltimetype t)
{
    return QTime(t.hour, t.minute, t.second);
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db);
    return stmt;
}

void stepAndReset(sqlite3* db, sqlite3_stmt* stmt)
{
    check(sqlite3_step(stmt), db);
    sqlite3_reset(stmt);
}

// The import's floor for the export of the benchmarks' diary.
void floorImportDiary(const QString& calendar, const QString& diary)
{
    sqlite3* db = openDatabase(diary, SQLITE_OPEN_READWRITE);
    exec(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* appoint = prepare(
        db,
        "INSERT INTO Appoint (Date, BeginTime, EndTime, Desc, TagVariant) VALUES (?, ?, ?, ?, ?)");
    sqlite3_stmt* master =
        prepare(db, "INSERT INTO Master (Date, Notes, StyleSet) VALUES (?, ?, ?)");
    forEachComponent(calendar, [&](icalcomponent* c) {
        if (icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT) {
            const icaltimetype start = icalcomponent_get_dtstart(c);
            const icaltimetype end = icalcomponent_get_dtend(c);
            bindText(appoint, 1, qm::datetext::dayText(dayOf(start)));
            bindText(appoint, 2, qm::datetext::timeText(timeOf(start)));
            bindText(appoint, 3, qm::datetext::timeText(timeOf(end)));
            bindText(appoint, 4, propertyText(c, ICAL_SUMMARY_PROPERTY));
            bindText(
                appoint, 5,
                qm::exchange::keyOfUid(propertyText(c, ICAL_UID_PROPERTY)).value_or(QString()));
            stepAndReset(db, appoint);
        } else if (icalcomponent_isa(c) == ICAL_VJOURNAL_COMPONENT) {
            bindText(master, 1, qm::datetext::dayText(dayOf(icalcomponent_get_dtstart(c))));
            bindText(master, 2, propertyText(c, ICAL_DESCRIPTION_PROPERTY));
            bindText(master, 3, propertyText(c, ICAL_CATEGORIES_PROPERTY));
            stepAndReset(db, master);
        }
    });
    sqlite3_finalize(appoint);
    sqlite3_finalize(master);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// The import's floor for the diary's export read into the diary itself: every appointment found
// by its key and every day by its date, and nothing written.
void floorImportSelf(const QString& calendar, const QString& diary)
{
    sqlite3* db = openDatabase(diary, SQLITE_OPEN_READWRITE);
    exec(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* appoint = prepare(db, "SELECT Date FROM Appoint WHERE TagVariant = ?");
    sqlite3_stmt* master = prepare(db, "SELECT Notes FROM Master WHERE Date = ?");
    qint64 found = 0;
    forEachComponent(calendar, [&](icalcomponent* c) {
        sqlite3_stmt* stmt = nullptr;
        if (icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT) {
            stmt = appoint;
            bindText(
                appoint, 1,
                qm::exchange::keyOfUid(propertyText(c, ICAL_UID_PROPERTY)).value_or(QString()));
        } else if (icalcomponent_isa(c) == ICAL_VJOURNAL_COMPONENT) {
            stmt = master;
            bindText(master, 1, qm::datetext::dayText(dayOf(icalcomponent_get_dtstart(c))));
        } else {
            return;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ++found;
        sqlite3_reset(stmt);
    });
    sqlite3_finalize(appoint);
    sqlite3_finalize(master);
    exec(db, "COMMIT");
    sqlite3_close(db);
    if (found == 0)
        std::fprintf(stderr, "the floor found nothing of the file in the diary\n");
}

QString serialised(icalcomponent* component)
{
    char* text = icalcomponent_as_ical_string_r(component);
    QString result = QString::fromUtf8(text);
    icalmemory_free_buffer(text);
    return result;
}

// The import's floor for the foreign file: an appointment, an item with the event's text and the
// zone it names, and the day's category, for each event.
void floorImportKept(const QString& calendar, const QString& diary)
{
    sqlite3* db = openDatabase(diary, SQLITE_OPEN_READWRITE);
    exec(db, "BEGIN IMMEDIATE");
    exec(db, "CREATE TABLE CalendarItems (id INTEGER PRIMARY KEY, uid TEXT NOT NULL, "
             "recurrence_id TEXT NOT NULL DEFAULT '', kind TEXT NOT NULL DEFAULT 'VEVENT', "
             "component TEXT NOT NULL, zones TEXT NOT NULL DEFAULT '', appointment_key TEXT, "
             "day TEXT, begin_time TEXT, end_time TEXT, summary TEXT, day_category TEXT)");
    exec(db, "CREATE UNIQUE INDEX CalendarItems_uid ON CalendarItems (uid, recurrence_id) "
             "WHERE uid <> ''");
    exec(db, "CREATE INDEX CalendarItems_appointment ON CalendarItems (appointment_key)");
    exec(db, "PRAGMA user_version = 2");
    sqlite3_stmt* appoint = prepare(
        db,
        "INSERT INTO Appoint (Date, BeginTime, EndTime, Desc, TagVariant) VALUES (?, ?, ?, ?, ?)");
    sqlite3_stmt* item = prepare(
        db, "INSERT INTO CalendarItems (uid, component, zones, appointment_key, day, begin_time, "
            "end_time, summary, day_category) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* master = prepare(db, "INSERT INTO Master (Date, StyleSet) VALUES (?, ?)");
    QString zone;
    // The zone the file describes, which its events name: each event is parsed apart from it.
    icaltimezone* fileZone = nullptr;
    QSet<QDate> days;
    icaltimezone* utc = icaltimezone_get_utc_timezone();
    const auto inUtc = [&](icalproperty* property) {
        icaltimetype t = icalvalue_get_datetime(icalproperty_get_value(property));
        if (fileZone && !icaltime_is_utc(t))
            t.zone = fileZone;
        return icaltime_convert_to_zone(t, utc);
    };
    forEachComponent(calendar, [&](icalcomponent* c) {
        if (icalcomponent_isa(c) == ICAL_VTIMEZONE_COMPONENT && zone.isEmpty()) {
            zone = serialised(c);
            fileZone = icaltimezone_new();
            icaltimezone_set_component(fileZone, icalcomponent_new_clone(c));
        }
        if (icalcomponent_isa(c) != ICAL_VEVENT_COMPONENT)
            return;
        const icaltimetype start =
            inUtc(icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY));
        const icaltimetype end = inUtc(icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY));
        const QString uid = propertyText(c, ICAL_UID_PROPERTY);
        const QString key = qm::exchange::hashedKey(uid, 0);
        const QString day = qm::datetext::dayText(dayOf(start));
        const QString begin = qm::datetext::timeText(timeOf(start));
        const QString finish = qm::datetext::timeText(timeOf(end));
        const QString summary = propertyText(c, ICAL_SUMMARY_PROPERTY);
        bindText(appoint, 1, day);
        bindText(appoint, 2, begin);
        bindText(appoint, 3, finish);
        bindText(appoint, 4, summary);
        bindText(appoint, 5, key);
        stepAndReset(db, appoint);
        bindText(item, 1, uid);
        bindText(item, 2, serialised(c));
        bindText(item, 3, zone);
        bindText(item, 4, key);
        bindText(item, 5, day);
        bindText(item, 6, begin);
        bindText(item, 7, finish);
        bindText(item, 8, summary);
        bindText(item, 9, u"Meeting"_s);
        stepAndReset(db, item);
        if (!days.contains(dayOf(start))) {
            days.insert(dayOf(start));
            bindText(master, 1, day);
            bindText(master, 2, u"Meeting"_s);
            stepAndReset(db, master);
        }
    });
    sqlite3_finalize(appoint);
    sqlite3_finalize(item);
    sqlite3_finalize(master);
    exec(db, "COMMIT");
    sqlite3_close(db);
    if (fileZone)
        icaltimezone_free(fileZone, 1);
}

// ---------------------------------------------------------------------------------------------
// Checks that a floor gives what the program gives, and the memory of one run.

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A digest of what an import wrote: the rows of both tables, and of the items when there are.
QString rowsDigest(const QString& path)
{
    sqlite3* db = openDatabase(path, SQLITE_OPEN_READONLY);
    QString digest;
    const auto add = [&](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            digest += u"-|"_s;
            return;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                digest += columnString(stmt, i) + u'|';
        sqlite3_finalize(stmt);
    };
    add("SELECT count(*), total(length(Date || BeginTime || EndTime || Desc || TagVariant)), "
        "count(DISTINCT TagVariant) FROM Appoint");
    add("SELECT count(*), total(length(Date || ifnull(Notes, '') || ifnull(StyleSet, ''))) "
        "FROM Master");
    add("SELECT count(*), total(length(uid || component || zones || appointment_key || day || "
        "begin_time || end_time || summary || day_category)) FROM CalendarItems");
    sqlite3_close(db);
    return digest;
}

void tell(const char* what, bool same)
{
    std::printf("%s: %s\n", what, same ? "the floor gives the program's result" : "DIFFERS");
    std::fflush(stdout);
}

// One run of the program or of a floor: what is made ready for it untimed, and the work, which
// tells a failure by its text.
struct Job {
    std::function<void()> prepare;
    std::function<QString()> work;
};

QString failureOf(bool ok, const QString& message)
{
    return ok ? QString() : message;
}

// The work of every figure, by name; a floor's name ends in "-floor".
const std::map<std::string, Job>& jobs()
{
    static const std::map<std::string, Job> all = [] {
        std::map<std::string, Job> made;
        const QString exportTarget = inFolder(u"export.ics"_s);
        const QString exportFloor = inFolder(u"export-floor.ics"_s);
        made["export-diary"] = {[=] { QFile::remove(exportTarget); },
                                [=] {
                                    const auto result = qm::exchange::exportCalendar(
                                        g_diary, exportTarget, std::nullopt, exportOptions());
                                    return failureOf(result.ok, result.message);
                                }};
        made["export-diary-floor"] = {[=] { QFile::remove(exportFloor); },
                                      [=] {
                                          floorExportDiary(g_diary, exportFloor);
                                          return QString();
                                      }};
        const QString importTarget = inFolder(u"import.mdb"_s);
        const QString importFloor = inFolder(u"import-floor.mdb"_s);
        made["import-diary"] = {[=] { freshDiary(importTarget); },
                                [=] {
                                    const auto summary = qm::exchange::importCalendar(
                                        importTarget, g_diaryFile, importOptions());
                                    return failureOf(summary.ok, summary.message);
                                }};
        made["import-diary-floor"] = {[=] { freshDiary(importFloor); },
                                      [=] {
                                          floorImportDiary(g_diaryFile, importFloor);
                                          return QString();
                                      }};
        const QString selfTarget = inFolder(u"import-self.mdb"_s);
        const QString selfFloor = inFolder(u"import-self-floor.mdb"_s);
        const auto copyOfDiary = [](const QString& path) {
            removeDatabase(path);
            QFile::copy(g_diary, path);
        };
        made["import-self"] = {
            [=] { copyOfDiary(selfTarget); },
            [=] {
                const auto summary =
                    qm::exchange::importCalendar(selfTarget, g_diaryFile, importOptions());
                if (summary.ok &&
                    summary.appointmentsAdded + summary.noteTextsAdded + summary.categoriesSet != 0)
                    return u"the import added to the diary"_s;
                return failureOf(summary.ok, summary.message);
            }};
        made["import-self-floor"] = {[=] { copyOfDiary(selfFloor); },
                                     [=] {
                                         floorImportSelf(g_diaryFile, selfFloor);
                                         return QString();
                                     }};
        const QString keptTarget = inFolder(u"import-kept.mdb"_s);
        const QString keptFloor = inFolder(u"import-kept-floor.mdb"_s);
        made["import-kept"] = {[=] { freshDiary(keptTarget); },
                               [=] {
                                   const auto summary = qm::exchange::importCalendar(
                                       keptTarget, g_foreignFile, importOptions());
                                   return failureOf(summary.ok, summary.message);
                               }};
        made["import-kept-floor"] = {[=] { freshDiary(keptFloor); },
                                     [=] {
                                         floorImportKept(g_foreignFile, keptFloor);
                                         return QString();
                                     }};
        const QString keptExport = inFolder(u"export-kept.ics"_s);
        const QString keptExportFloor = inFolder(u"export-kept-floor.ics"_s);
        made["export-kept"] = {[=] { QFile::remove(keptExport); },
                               [=] {
                                   const auto result = qm::exchange::exportCalendar(
                                       g_foreignDiary, keptExport, std::nullopt, exportOptions());
                                   return failureOf(result.ok, result.message);
                               }};
        made["export-kept-floor"] = {[=] { QFile::remove(keptExportFloor); },
                                     [=] {
                                         floorExportKept(g_foreignDiary, keptExportFloor);
                                         return QString();
                                     }};
        return made;
    }();
    return all;
}

double statusKb(const char* field)
{
    FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    double kb = 0;
    const std::size_t length = std::strlen(field);
    while (status && std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0)
            kb = std::atof(line + length);
    }
    if (status)
        std::fclose(status);
    return kb;
}

// One run of a job: its time, its peak resident size, and what the work added to what the
// process had before it.
struct Run {
    double ms = 0;
    double peakMb = 0;
    double addedMb = 0;
};

// Runs one job in this process, which was started for it, and prints its run.
int runHere(const std::string& name)
{
    const auto job = jobs().find(name);
    if (job == jobs().end())
        return 2;
    // The bound on one step of the engine (5 s) is for files whose content could hang the program;
    // the export lifts it itself for its sorted reads, and it is lifted here for every step so
    // that a busy machine cannot stop a run midway.
    qm::store::Connection::setStepTimeLimit(std::chrono::hours(24));
    job->second.prepare();
    const double before = statusKb("VmRSS:");
    QString failure;
    const double ms = msOf([&] { failure = job->second.work(); });
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    const double peak = statusKb("VmHWM:");
    std::printf("%.3f %.1f %.1f\n", ms, peak / 1024.0, (peak - before) / 1024.0);
    return 0;
}

// Runs one job in a process of its own, so that nothing an earlier run held, freed or left in a
// cache counts: each run starts as the program does.
std::optional<Run> runApart(const std::string& name)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {u"--run"_s, QString::fromStdString(name), g_folder});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "the run of %s failed: %s\n", name.c_str(),
                     child.readAllStandardError().constData());
        return std::nullopt;
    }
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 3)
        return std::nullopt;
    return Run{figures[0].toDouble(), figures[1].toDouble(), figures[2].toDouble()};
}

double medianOf(std::vector<Run>& runs, double Run::*field)
{
    std::vector<double> values;
    for (const Run& run : runs)
        values.push_back(run.*field);
    return median(values);
}

// The program's job and its floor run by turns, each in a process of its own; their medians, and
// the program's ratio to its floor, as counters and in the table at the end.
void measure(benchmark::State& state, const std::string& name, const std::string& figure)
{
    std::vector<Run> work, floor;
    for (auto _ : state) {
        const std::optional<Run> w = runApart(name);
        const std::optional<Run> f = runApart(name + "-floor");
        if (!w || !f) {
            state.SkipWithError("a run failed");
            return;
        }
        work.push_back(*w);
        floor.push_back(*f);
    }
    std::vector<double> floorMs;
    for (const Run& run : floor)
        floorMs.push_back(run.ms);
    std::sort(floorMs.begin(), floorMs.end());
    Figure result;
    result.medianMs = medianOf(work, &Run::ms);
    result.floorMs = medianOf(floor, &Run::ms);
    result.noisePercent =
        100.0 * (quantile(floorMs, 0.75) - quantile(floorMs, 0.25)) / result.floorMs;
    figures()[figure] = result;
    state.counters["median_ms"] = result.medianMs;
    state.counters["floor_ms"] = result.floorMs;
    state.counters["ratio_to_floor"] = result.medianMs / result.floorMs;
    state.counters["noise_pct"] = result.noisePercent;
    state.counters["peak_mb"] = medianOf(work, &Run::peakMb);
    state.counters["added_mb"] = medianOf(work, &Run::addedMb);
    state.counters["floor_peak_mb"] = medianOf(floor, &Run::peakMb);
    state.counters["floor_added_mb"] = medianOf(floor, &Run::addedMb);
    state.counters["memory_ratio"] =
        medianOf(work, &Run::addedMb) / std::max(1.0, medianOf(floor, &Run::addedMb));
    std::printf("%s: %.0f ms against %.0f ms; peak %.0f MB (%.0f MB added) against %.0f MB "
                "(%.0f MB added)\n",
                figure.c_str(), result.medianMs, result.floorMs, medianOf(work, &Run::peakMb),
                medianOf(work, &Run::addedMb), medianOf(floor, &Run::peakMb),
                medianOf(floor, &Run::addedMb));
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------------------------
// The benchmarks.

void Exchange_ExportDiary(benchmark::State& state)
{
    measure(state, "export-diary", "export: the diary");
    tell("export of the diary",
         contentsOf(inFolder(u"export.ics"_s)) == contentsOf(inFolder(u"export-floor.ics"_s)));
    state.counters["file_mb"] = double(QFile(inFolder(u"export.ics"_s)).size()) / 1048576.0;
}

void Exchange_ImportDiary(benchmark::State& state)
{
    measure(state, "import-diary", "import: the diary's export");
    tell("import of the diary's export",
         rowsDigest(inFolder(u"import.mdb"_s)) == rowsDigest(inFolder(u"import-floor.mdb"_s)));
}

void Exchange_ImportSelf(benchmark::State& state)
{
    measure(state, "import-self", "import: the diary's export into the diary");
    tell("import of the diary's export into the diary",
         rowsDigest(inFolder(u"import-self.mdb"_s)) == rowsDigest(g_diary) &&
             rowsDigest(inFolder(u"import-self-floor.mdb"_s)) == rowsDigest(g_diary));
}

void Exchange_ImportKept(benchmark::State& state)
{
    measure(state, "import-kept", "import: foreign events kept");
    tell("import of the foreign events", rowsDigest(inFolder(u"import-kept.mdb"_s)) ==
                                             rowsDigest(inFolder(u"import-kept-floor.mdb"_s)));
    state.counters["file_mb"] = double(QFile(g_foreignFile).size()) / 1048576.0;
}

void Exchange_ExportKept(benchmark::State& state)
{
    measure(state, "export-kept", "export: foreign events kept");
    tell("export of the foreign events", contentsOf(inFolder(u"export-kept.ics"_s)) ==
                                             contentsOf(inFolder(u"export-kept-floor.ics"_s)));
}

BENCHMARK(Exchange_ExportDiary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Exchange_ImportDiary)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Exchange_ImportSelf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Exchange_ImportKept)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Exchange_ExportKept)->Unit(benchmark::kMillisecond)->Iterations(3);

// A file as a groupware server gives it: every event in a zone the file describes, with what the
// diary does not show beside its title and times.
void writeForeignFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    QByteArray text =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example Groupware//Team Calendar 5.2//EN\r\n"
        "CALSCALE:GREGORIAN\r\nBEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:DAYLIGHT\r\n"
        "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\nDTSTART:19700329T020000\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\n"
        "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\nDTSTART:19701025T030000\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    const QDate first(2000, 1, 1);
    for (int i = 0; i < kForeignEvents; ++i) {
        const QDate day = first.addDays((qint64(i) * 7919) % 36500);
        const int hour = 8 + i % 10;
        const QString minutes = i % 2 ? u"3000"_s : u"0000"_s;
        const QString start =
            day.toString(u"yyyyMMdd'T'") + QString::number(hour).rightJustified(2, u'0') + minutes;
        const QString end = day.toString(u"yyyyMMdd'T'") +
                            QString::number(hour + 1).rightJustified(2, u'0') + minutes;
        // One arg() with every value, so that no value is taken for a placeholder.
        text +=
            u"BEGIN:VEVENT\r\n"
            u"UID:%1-5b8e-4d21-9c0a-e4b7d6f1a238@groupware.example.org\r\n"
            u"DTSTAMP:20240301T101500Z\r\nCREATED:20240301T101500Z\r\n"
            u"LAST-MODIFIED:20240301T101500Z\r\nSEQUENCE:%2\r\n"
            u"DTSTART;TZID=Europe/Berlin:%3\r\n"
            u"DTEND;TZID=Europe/Berlin:%4\r\n"
            u"SUMMARY:Design review %1\r\n"
            u"DESCRIPTION:Walk through the new floor plans.\\nBring the printed drafts\\, pl\r\n"
            u" ease.\r\n"
            u"LOCATION:Building C\\, room %5\r\nCLASS:CONFIDENTIAL\r\n"
            u"URL:https://groupware.example.org/events/%1\r\n"
            u"ORGANIZER;CN=Maren Holt:mailto:maren.holt@example.org\r\n"
            u"ATTENDEE;CN=Jonas Vehr;ROLE=REQ-PARTICIPANT;PARTSTAT=ACCEPTED:mailto:jonas.v\r\n"
            u" ehr@example.org\r\n"
            u"ATTENDEE;CN=\"Lind, Ada\";ROLE=OPT-PARTICIPANT:mailto:ada.lind@example.org\r\n"
            u"CATEGORIES:Meeting,Architecture,Q2 planning\r\n"
            u"X-GW-COLOR:#3a7bd5\r\nX-GW-ROOM-ID;X-GW-SITE=north:C-%5\r\n"
            u"BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Design review in 30 minutes\r\n"
            u"TRIGGER:-PT30M\r\nEND:VALARM\r\nEND:VEVENT\r\n"_s
                .arg(QString::number(i, 16).rightJustified(8, u'0'), QString::number(i % 3), start,
                     end, QString::number(i % 500))
                .toUtf8();
    }
    text += "END:VCALENDAR\r\n";
    file.write(text);
}

void setFolder(const QString& folder)
{
    g_folder = folder;
    g_diary = inFolder(u"BENCH.mdb"_s);
    g_diaryFile = inFolder(u"BENCH.ics"_s);
    g_foreignFile = inFolder(u"FOREIGN.ics"_s);
    g_foreignDiary = inFolder(u"FOREIGN.mdb"_s);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A child started for one run of a job.
    if (argc == 4 && std::strcmp(argv[1], "--run") == 0) {
        setFolder(QString::fromLocal8Bit(argv[3]));
        return runHere(argv[2]);
    }
    benchmark::Initialize(&argc, argv);
    qm::store::Connection::setStepTimeLimit(std::chrono::hours(24));
    QTemporaryDir dir(QDir::current().filePath(u"exchange-bench-XXXXXX"_s));
    // QM_BENCH_KEEP=1 leaves the files for a look afterwards.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("QM_BENCH_KEEP"));
    setFolder(dir.path());
    writeForeignFile(g_foreignFile);
    makeDiary(g_diary);
    // The files the imports read, and the diary of kept events, made once by the program.
    std::printf("Exporting it to %s, writing %d foreign events and importing them ...\n",
                qPrintable(g_diaryFile), kForeignEvents);
    std::fflush(stdout);
    const auto exported =
        qm::exchange::exportCalendar(g_diary, g_diaryFile, std::nullopt, exportOptions());
    freshDiary(g_foreignDiary);
    const auto imported =
        qm::exchange::importCalendar(g_foreignDiary, g_foreignFile, importOptions());
    std::printf("%s\n%s\n", qPrintable(exported.message), qPrintable(imported.text().left(600)));
    if (!exported.ok || !imported.ok) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(exported.message),
                     qPrintable(imported.message));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printFigures();
    return 0;
}
