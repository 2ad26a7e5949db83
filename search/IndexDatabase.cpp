// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/IndexDatabase.h"

#include "common/DateText.h"
#include "search/IndexError.h"
#include "search/MarkedText.h"

#include <QByteArray>
#include <sqlite3.h>

namespace qm::search
{
namespace
{

// Within a day: the note's place, above every appointment's.
constexpr qint64 kNoteSlot = 0xFFFFFFFF;
// An appointment's place is its begin slot (earlier times higher) times this, plus a number that
// tells apart the appointments of one begin time.
constexpr qint64 kPerSlot = 0x10000;
constexpr int kMinutesPerDay = 24 * 60;

enum Which {
    kInsertEntry,
    kDeleteEntry,
    kInsertAppointment,
    kEntriesOfKey,
    kDeleteKey,
    kLastInSlot,
    kEntriesInSlot,
    kFind,
    kCount,
    kBegin,
    kCommit,
    kStatementCount
};

const char* const kSql[kStatementCount] = {
    "INSERT INTO texts (rowid, body) VALUES (?1, ?2)",
    "DELETE FROM texts WHERE rowid = ?1",
    "INSERT INTO appointment (entry, key) VALUES (?1, ?2)",
    "SELECT entry FROM appointment WHERE key = ?1",
    "DELETE FROM appointment WHERE key = ?1",
    "SELECT max(entry) FROM appointment WHERE entry BETWEEN ?1 AND ?2",
    "SELECT entry FROM appointment WHERE entry BETWEEN ?1 AND ?2 ORDER BY entry",
    // The rowid order is the display order (see the header), so the engine stops after the
    // limit instead of sorting every hit; the snippets, of up to 20 words around the first hit,
    // are made for those rows only.
    "SELECT texts.rowid, appointment.key,"
    "       snippet(texts, 0, char(1), char(2), '\xE2\x80\xA6', 20)"
    " FROM texts LEFT JOIN appointment ON appointment.entry = texts.rowid"
    " WHERE texts MATCH ?1 ORDER BY texts.rowid DESC LIMIT ?2",
    "SELECT count(*) FROM texts",
    "BEGIN",
    "COMMIT",
};

// The first rowid of a day, or nothing for a day outside the calendar.
std::optional<qint64> dayBase(QDate day)
{
    if (!day.isValid() || day < datetext::firstDay() || day > datetext::lastDay())
        return std::nullopt;
    return datetext::firstDay().daysTo(day) << 32;
}

qint64 appointmentSlot(std::optional<QTime> begin)
{
    if (!begin || !begin->isValid())
        return 0;
    return kMinutesPerDay - (begin->hour() * 60 + begin->minute());
}

bool isBlank(QStringView text)
{
    return text.trimmed().isEmpty();
}

constexpr qint64 kSecondsPerDay = 24 * 60 * 60;
constexpr qint64 kEpochJulianDay = 2440588; // 1970-01-01

int digits(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return -1;
        value = value * 10 + (text[i].unicode() - u'0');
    }
    return value;
}

// A key as a number: "yyyy-MM-dd HH:mm:ss" read directly, other forms of a date and time through
// the general reader; nothing for a text that is no date.
std::optional<qint64> keyNumber(QStringView key)
{
    QDate date;
    QTime time;
    if (key.size() == 19 && key[4] == u'-' && key[7] == u'-' && key[10] == u' ' &&
        key[13] == u':' && key[16] == u':') {
        date = QDate(digits(key, 0, 4), digits(key, 5, 2), digits(key, 8, 2));
        time = QTime(digits(key, 11, 2), digits(key, 14, 2), digits(key, 17, 2));
    }
    if (!date.isValid() || !time.isValid()) {
        const std::optional<QDateTime> parsed = datetext::parse(key);
        if (!parsed)
            return std::nullopt;
        date = parsed->date();
        time = parsed->time();
    }
    return (date.toJulianDay() - kEpochJulianDay) * kSecondsPerDay +
           time.msecsSinceStartOfDay() / 1000;
}

QString keyText(qint64 number)
{
    const qint64 days =
        number >= 0 ? number / kSecondsPerDay : -((-number + kSecondsPerDay - 1) / kSecondsPerDay);
    const QDate date = QDate::fromJulianDay(kEpochJulianDay + days);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(number - days * kSecondsPerDay) * 1000);
    // Written from the day and the time, never through a local date and time that a change of
    // daylight saving time could move.
    return datetext::dayText(date) + u' ' + time.toString(u"HH:mm:ss");
}

// The begin time an appointment's rowid holds, "HH:mm"; empty when it has none.
QString beginText(qint64 rowid)
{
    const qint64 slot = (rowid & kNoteSlot) / kPerSlot;
    if (slot <= 0 || slot > kMinutesPerDay)
        return {};
    const int minute = int(kMinutesPerDay - slot);
    return datetext::timeText(QTime(minute / 60, minute % 60));
}

} // namespace

// One prepared statement of the index, reset after each use so no read stays open.
class IndexDatabase::Statement
{
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void prepare(IndexDatabase& owner, const char* sql)
    {
        m_owner = &owner;
        if (sqlite3_prepare_v3(owner.m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) !=
            SQLITE_OK)
            owner.fail();
    }
    void bind(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }
    void bind(int index, QStringView text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bindNull(int index) { sqlite3_bind_null(m_stmt, index); }
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE) {
            sqlite3_reset(m_stmt);
            m_owner->fail();
        }
        return false;
    }
    void run()
    {
        step();
        reset();
    }
    void reset()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    QString text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    }

private:
    IndexDatabase* m_owner = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

namespace
{

// Resets a statement when the scope that uses it ends, on every way out.
template <typename S> class Use
{
public:
    explicit Use(S& statement) : m_statement(statement) {}
    ~Use() { m_statement.reset(); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    S* operator->() { return &m_statement; }

private:
    S& m_statement;
};

// A change of several statements as one transaction, unless one is open already (building).
class Change
{
public:
    explicit Change(sqlite3* db) : m_db(db), m_own(sqlite3_get_autocommit(db) != 0)
    {
        if (m_own && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw IndexError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Change()
    {
        if (m_own && !sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;
    void commit()
    {
        if (m_own && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw IndexError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }

private:
    sqlite3* m_db;
    bool m_own;
};

} // namespace

IndexDatabase::IndexDatabase() : m_statements(new Statement[kStatementCount])
{
    // A private database with no name: SQLite keeps it in a file of its own that is deleted as
    // it closes, and holds only the pages in use in memory (the system's file cache keeps the
    // rest), so the index of a large diary does not take the program's memory.
    const int rc = sqlite3_open_v2(
        "", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(m_db);
        throw IndexError(why);
    }
    try {
        // Large pages read a word's long list of entries with few reads; the cache keeps the
        // pages a search reads most (the lists of the words looked for, the tree above them).
        execute("PRAGMA page_size = 16384");
        execute("PRAGMA cache_size = -16384");
        // Letter case and accents do not matter: "cafe" finds "Café".
        execute("CREATE VIRTUAL TABLE texts USING fts5(body,"
                " tokenize = 'unicode61 remove_diacritics 2', columnsize = 0)");
        execute("CREATE TABLE appointment (entry INTEGER PRIMARY KEY, key INTEGER)");
        execute("CREATE INDEX appointment_key ON appointment (key)");
        for (int i = 0; i < kStatementCount; ++i)
            m_statements[i].prepare(*this, kSql[i]);
    } catch (...) {
        m_statements.reset();
        sqlite3_close_v2(m_db);
        throw;
    }
}

IndexDatabase::~IndexDatabase()
{
    m_statements.reset();
    sqlite3_close_v2(m_db);
}

IndexDatabase::Statement& IndexDatabase::prepared(int which)
{
    return m_statements[which];
}

void IndexDatabase::execute(const char* sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

void IndexDatabase::fail()
{
    throw IndexError(QString::fromUtf8(sqlite3_errmsg(m_db)));
}

void IndexDatabase::removeEntry(qint64 rowid)
{
    Use remove(prepared(kDeleteEntry));
    remove->bind(1, rowid);
    remove->run();
}

void IndexDatabase::insertText(qint64 rowid, QStringView text)
{
    Use insert(prepared(kInsertEntry));
    insert->bind(1, rowid);
    insert->bind(2, MarkedText::plainIndexText(text));
    insert->run();
}

void IndexDatabase::putNote(QDate day, QStringView text)
{
    const std::optional<qint64> base = dayBase(day);
    if (!base)
        return;
    const qint64 rowid = *base + kNoteSlot;
    Change change(m_db);
    removeEntry(rowid);
    if (!isBlank(text))
        insertText(rowid, text);
    change.commit();
}

void IndexDatabase::putAppointment(QStringView key, QDate day, std::optional<QTime> begin,
                                   QStringView desc)
{
    Change change(m_db);
    removeAppointment(key);
    addAppointment(key, day, begin, desc);
    change.commit();
}

void IndexDatabase::removeAppointment(QStringView key)
{
    const std::optional<qint64> number = keyNumber(key);
    if (!number)
        return;
    Change change(m_db);
    QList<qint64> rowids;
    {
        Use entries(prepared(kEntriesOfKey));
        entries->bind(1, *number);
        while (entries->step())
            rowids.append(entries->integer(0));
    }
    for (const qint64 rowid : rowids)
        removeEntry(rowid);
    Use remove(prepared(kDeleteKey));
    remove->bind(1, *number);
    remove->run();
    change.commit();
}

std::optional<qint64> IndexDatabase::freeAppointmentRowid(QDate day, std::optional<QTime> begin)
{
    const std::optional<qint64> base = dayBase(day);
    if (!base)
        return std::nullopt;
    const qint64 first = *base + appointmentSlot(begin) * kPerSlot;
    const qint64 last = first + kPerSlot - 1;
    {
        Use lastInSlot(prepared(kLastInSlot));
        lastInSlot->bind(1, first);
        lastInSlot->bind(2, last);
        lastInSlot->step();
        if (lastInSlot->isNull(0))
            return first;
        if (lastInSlot->integer(0) < last)
            return lastInSlot->integer(0) + 1;
    }
    // The numbers of this begin time ran up to the end: take the first gap that deletions left.
    Use inSlot(prepared(kEntriesInSlot));
    inSlot->bind(1, first);
    inSlot->bind(2, last);
    qint64 expected = first;
    while (inSlot->step()) {
        if (inSlot->integer(0) != expected)
            return expected;
        ++expected;
    }
    return std::nullopt; // 65,536 appointments at one time of one day
}

void IndexDatabase::addAppointment(QStringView key, QDate day, std::optional<QTime> begin,
                                   QStringView desc)
{
    if (isBlank(desc))
        return;
    Change change(m_db);
    const std::optional<qint64> rowid = freeAppointmentRowid(day, begin);
    if (!rowid)
        return;
    insertText(*rowid, desc);
    // Every appointment has its row here, also one without a key: the rows tell which places of a
    // begin time are taken.
    Use insert(prepared(kInsertAppointment));
    insert->bind(1, *rowid);
    if (const std::optional<qint64> number = keyNumber(key))
        insert->bind(2, *number);
    else
        insert->bindNull(2);
    insert->run();
    change.commit();
}

void IndexDatabase::beginBulk()
{
    // Merging the pieces as they grow would only be done again by the merge at the end.
    execute("INSERT INTO texts (texts, rank) VALUES ('automerge', 0)");
    prepared(kBegin).run();
}

void IndexDatabase::commitBulk()
{
    prepared(kCommit).run();
    execute("INSERT INTO texts (texts) VALUES ('optimize')");
    execute("INSERT INTO texts (texts, rank) VALUES ('automerge', 4)");
}

SearchResult IndexDatabase::find(const QString& matchExpression, int limit)
{
    SearchResult result;
    result.status = SearchResult::Status::Found;
    Use find(prepared(kFind));
    find->bind(1, matchExpression);
    find->bind(2, qint64(limit) + 1);
    while (find->step()) {
        if (result.hits.size() == limit) {
            result.hasMore = true;
            break;
        }
        const qint64 rowid = find->integer(0);
        SearchHit hit;
        hit.day = datetext::dayText(datetext::firstDay().addDays(rowid >> 32));
        if ((rowid & kNoteSlot) == kNoteSlot) {
            hit.kind = SearchHit::Kind::Note;
        } else {
            hit.kind = SearchHit::Kind::Appointment;
            hit.beginTime = beginText(rowid);
            if (!find->isNull(1))
                hit.key = keyText(find->integer(1));
        }
        hit.snippet = MarkedText::fromMarkers(find->text(2));
        result.hits.append(hit);
    }
    return result;
}

qint64 IndexDatabase::entryCount()
{
    Use count(prepared(kCount));
    count->step();
    return count->integer(0);
}

} // namespace qm::search
