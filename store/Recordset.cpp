// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/Recordset.h"

#include "common/DateText.h"
#include "store/Connection.h"
#include "store/RecordSourceText.h"
#include "store/RowBatch.h"
#include "store/StatementUse.h"
#include "store/StoreError.h"
#include "store/TableInfo.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QHash>
#include <algorithm>
#include <limits>
#include <sqlite3.h>
#include <vector>

namespace qm::store
{

namespace
{

// Rows read from the file at a time while the recordset moves on.
constexpr int kFirstBatchRows = 64;
// Each read doubles the batch, 64, 128, … up to 4096 rows, and it stays there.
constexpr int kMaxBatchRows = 4096;
// Field names compared one by one before the hash of all names spelled so far.
constexpr int kRecentNames = 8;

// Only the ASCII digits count; digits of other scripts, which QChar::isDigit accepts, give -1.
int digit(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'0' && u <= u'9' ? int(u - u'0') : -1;
}

// Reads a number of count digits at pos, or -1.
int number(QStringView text, int pos, int count)
{
    int value = 0;
    for (int i = pos; i < pos + count; ++i) {
        const int d = digit(text[i]);
        if (d < 0)
            return -1;
        value = value * 10 + d;
    }
    return value;
}

// Needs at least 5 characters, or 8 with seconds, which the callers' size checks ensure. "24:00"
// and "09:60" are refused by the range checks.
bool isTimeText(QStringView text, bool withSeconds)
{
    if (text[2] != u':' || (withSeconds && text[5] != u':'))
        return false;
    const int hour = number(text, 0, 2), minute = number(text, 3, 2);
    const int second = withSeconds ? number(text, 6, 2) : 0;
    return hour >= 0 && minute >= 0 && second >= 0 && hour <= 23 && minute <= 59 && second <= 59;
}

// True when text is already the one text of its value, in the forms the program writes: a day
// ("1996-03-05"), a time ("09:30", "09:30:15") or both ("1996-03-05 14:03:27"). Checked by hand
// because a pass over a big table reads a date in every row.
bool isCanonicalDateText(QStringView text)
{
    // Only the four lengths the program writes can be canonical: 5 ("09:30"), 8 ("09:30:15"), 10
    // (a day) and 19 (a day and a time).
    switch (text.size()) {
    case 5:
        return isTimeText(text, false);
    case 8:
        // Whole minutes are written without seconds.
        return isTimeText(text, true) && !(text[6] == u'0' && text[7] == u'0');
    case 10:
    case 19:
        break;
    default:
        return false;
    }
    if (text[4] != u'-' || text[7] != u'-')
        return false;
    const int year = number(text, 0, 4), month = number(text, 5, 2), day = number(text, 8, 2);
    if (year < 0 || month < 0 || day < 0 || !QDate::isValid(year, month, day))
        return false;
    if (text.size() == 10)
        return true;
    // A 19-character text has exactly 8 characters after position 11, the "HH:MM:SS" part.
    if (text[10] != u' ' || !isTimeText(text.sliced(11), true))
        return false;
    // Midnight and the zero day have shorter texts of their own.
    return text.sliced(11) != u"00:00:00" && QDate(year, month, day) != datetext::zeroDay();
}

QString fileText(const Connection& connection)
{
    return QDir::toNativeSeparators(connection.path());
}

// Counts code points, not UTF-16 units. A character outside the Basic Multilingual Plane takes two
// units but counts once. A low surrogate without a high one before it is counted as a character of
// its own.
qsizetype characterCount(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++count;
    }
    return count;
}

} // namespace

struct Recordset::Impl {
    // Unread: the first rows are read when something first asks for them.
    enum class Position { OnRow, End, None, Unread };
    enum class Mode { None, Add, Edit };

    std::shared_ptr<Connection> connection;
    TableInfo table;
    // field indexes table.fields(); the same comparison is added to every query that reads the
    // record source.
    std::optional<RecordFilter> filter;

    QString columns; // the quoted field names, in order
    QString quotedTable;
    QString batchSql;
    // Mutable because fieldIndex, which is const, fills it as a cache keyed by the caller's own
    // spelling, so "date" and "Date" become two entries.
    mutable QHash<QString, int> lookup; // field names as callers spell them
    // Holds the first kRecentNames names looked up, and is never replaced afterwards.
    mutable QList<std::pair<QString, int>> recent;

    RowBatch batch;
    int pos = 0;
    // Grows with each batch read and is reset only when reopen builds a new Impl, so MoveFirst
    // after a long pass reads up to 4096 rows at once.
    int batchRows = kFirstBatchRows;
    Position position = Position::End;
    std::optional<qint64> deletedRowid; // the row Delete removed, for the next MoveNext
    // The cached RecordCount; it is reset only by this recordset's Update and Delete.
    std::optional<int> count;

    Mode mode = Mode::None;
    qint64 editRowid = 0;
    QList<QVariant> editValues;
    // Runs parallel to editValues: only the entries set through setField are written by Update.
    QList<bool> changed;

    Impl(std::shared_ptr<Connection> c, TableInfo t, std::optional<RecordFilter> f)
        : connection(std::move(c)), table(std::move(t)), filter(std::move(f)),
          batch(int(table.fields().size()))
    {
        // A memo (a day's note) may be of any length: the rows carry only whether it has a
        // value, and the note itself is read when it is asked for, so moving over rows costs the
        // same whatever their notes hold.
        QStringList names;
        for (const TableInfo::Field& field : table.fields()) {
            const QString name = TableInfo::quoted(field.name);
            // A memo column is read as the 0 or 1 of "(x IS NOT NULL)", never as its text.
            names.append(field.kind == FieldKind::Memo
                             ? QStringLiteral("(%1 IS NOT NULL)").arg(name)
                             : name);
        }
        columns = names.join(u", ");
        quotedTable = TableInfo::quoted(table.name());
        // Reads by rowid rather than by offset: each batch starts at a rowid and is limited to ?3
        // rows. With a filter on Date, for example, it reads "WHERE "Date" = ?2 AND rowid >= ?1
        // ORDER BY rowid LIMIT ?3".
        batchSql =
            QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3rowid >= ?1 ORDER BY rowid LIMIT ?3")
                .arg(columns, quotedTable, filterSql());
    }

    QString filterSql() const
    {
        // Empty without a filter; the trailing " AND " lets the filter go in front of any
        // condition. The filter value is always bound as ?2.
        return filter ? TableInfo::quoted(table.fields()[filter->field].name) +
                            QStringLiteral(" = ?2 AND ")
                      : QString();
    }

    // Reads the next batch of the record source, from the row with rowid `from` on. Batches grow
    // as a pass goes on: a day's few rows come at once, a whole table in few reads.
    void fetchFrom(qint64 from)
    {
        batch.clear();
        pos = 0;
        deletedRowid.reset();
        StatementUse select(connection->prepared(batchSql));
        select->bind(1, from);
        if (filter)
            select->bind(2, filter->value);
        select->bind(3, qint64(batchRows));
        while (select->step())
            batch.append(*select);
        // Doubled after each read, even a short one, and capped at kMaxBatchRows.
        batchRows = std::min(batchRows * 2, kMaxBatchRows);
        position = batch.isEmpty() ? Position::End : Position::OnRow;
    }

    void fetchAfter(qint64 rowid)
    {
        // The largest rowid has no successor, since rowid + 1 would overflow, so the pass ends
        // there.
        if (rowid == std::numeric_limits<qint64>::max()) {
            batch.clear();
            position = Position::End;
            return;
        }
        fetchFrom(rowid + 1);
    }

    // Makes the first row of a statement's result the current row, alone in the batch; the
    // next move reads on after it. False when there is no row.
    bool standOnFirst(Statement& statement)
    {
        // Used for finds and for the row read back after Update. No row gives None, not End, so
        // isEOF stays false and a following MoveNext throws kErrNoCurrentRow. With one row found,
        // the next MoveNext reads on in rowid order from that row.
        batch.clear();
        pos = 0;
        deletedRowid.reset();
        if (!statement.step()) {
            position = Position::None;
            return false;
        }
        batch.append(statement);
        position = Position::OnRow;
        return true;
    }

    // The row as the file now has it, whether or not it matches the record source.
    void standOnRow(qint64 rowid)
    {
        StatementUse select(connection->prepared(
            QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid = ?1").arg(columns, quotedTable)));
        select->bind(1, rowid);
        standOnFirst(*select);
    }

    // A refresh only prepares the rows; they are read at their first use, so that a refresh
    // that is followed by finds alone reads no row it does not need.
    void readIfUnread()
    {
        // The smallest qint64 as the start reads the record source from its first rowid.
        if (position == Position::Unread)
            fetchFrom(std::numeric_limits<qint64>::min());
    }

    // Gives the index of the current row within the batch, reading the first batch first if
    // needed; it throws when there is no current row.
    int current()
    {
        readIfUnread();
        if (position != Position::OnRow)
            throw StoreError(
                kErrNoCurrentRow,
                QCoreApplication::translate("StoreError",
                                            "There is no current row in the table %1 of the file "
                                            "%2.")
                    .arg(table.name(), fileText(*connection)));
        return pos;
    }

    // Looks in three places, cheapest first: the recent spellings, then the hash of all spellings,
    // then the table itself. A missing name throws and is never cached, so each later call with
    // that name asks the table again.
    int fieldIndex(const QString& name) const
    {
        // Callers name the same few fields row after row; a plain comparison finds them
        // sooner than hashing.
        for (const auto& [text, index] : recent) {
            if (text == name)
                return index;
        }
        const auto known = lookup.constFind(name);
        if (known != lookup.constEnd())
            return *known;
        const std::optional<int> index = table.indexOf(name);
        if (index) {
            lookup.insert(name, *index);
            if (recent.size() < kRecentNames)
                recent.append({name, *index});
        } else
            throw StoreError(kErrFieldMissing,
                             QCoreApplication::translate(
                                 "StoreError", "The table %1 of the file %2 has no field \"%3\".")
                                 .arg(table.name(), fileText(*connection), name));
        return *index;
    }

    bool isMemo(int index) const { return table.fields()[index].kind == FieldKind::Memo; }

    // The memo of a row, read now; Null when the row's flag says it has none.
    QVariant memo(int index, const QVariant& hasValue, qint64 rowid) const
    {
        // hasValue is the 0/1 flag from the batch. In edit mode, the flag is copied into
        // editValues by Edit.
        if (hasValue.toLongLong() == 0)
            return {};
        StatementUse select(connection->prepared(
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                .arg(TableInfo::quoted(table.fields()[index].name), quotedTable)));
        select->bind(1, rowid);
        // The row was removed after the batch that flagged it was read.
        if (!select->step())
            throw StoreError(
                kErrNoCurrentRow,
                QCoreApplication::translate("StoreError",
                                            "The current row of the table %1 of the file %2 is no "
                                            "longer there.")
                    .arg(table.name(), fileText(*connection)));
        return select->value(0);
    }

    QVariant output(int index, QVariant raw) const
    {
        // Only date fields whose value is text are rewritten; Null and numbers pass unchanged.
        if (table.fields()[index].kind != FieldKind::Date || raw.typeId() != QMetaType::QString)
            return raw;
        // Reads the text inside the variant without copying it.
        const QString& text = *static_cast<const QString*>(raw.constData());
        if (isCanonicalDateText(text))
            return raw;
        // A file written by another tool may hold other forms; what reads as a date is given in
        // the program's form, anything else as it stands.
        const std::optional<QString> canonical = datetext::canonical(text);
        return canonical ? QVariant(*canonical) : raw;
    }

    QVariant input(int index, const QVariant& value) const
    {
        // Null stays Null for every kind, so no date or length check applies to it.
        if (value.isNull())
            return {};
        const TableInfo::Field& field = table.fields()[index];
        switch (field.kind) {
        case FieldKind::Date: {
            // Typed values are turned into text directly. Anything else must read as a date
            // through datetext::canonical, or kErrNotADate is thrown.
            switch (value.typeId()) {
            case QMetaType::QDate:
                return datetext::dayText(value.toDate());
            case QMetaType::QTime:
                return datetext::timeText(value.toTime());
            case QMetaType::QDateTime:
                return datetext::canonicalText(value.toDateTime());
            default:
                break;
            }
            const QString text = value.toString();
            const std::optional<QString> canonical = datetext::canonical(text);
            if (!canonical)
                throw StoreError(kErrNotADate,
                                 QCoreApplication::translate(
                                     "StoreError", "The value \"%1\" for the field %2 of the table "
                                                   "%3 is no date.")
                                     .arg(text, field.name, table.name()));
            return *canonical;
        }
        case FieldKind::Text: {
            const QString text = value.toString();
            const qsizetype length = characterCount(text);
            // Measured in characters, not UTF-16 units. In a field of size 10, ten letters fit,
            // but ten letters and one emoji make 11 characters and are refused.
            if (length > field.size)
                throw StoreError(
                    kErrTextTooLong,
                    QCoreApplication::translate("StoreError",
                                                "The text for the field %1 of the table %2 is %3 "
                                                "characters long; the field holds at most %4.")
                        .arg(field.name, table.name())
                        .arg(length)
                        .arg(field.size));
            return text;
        }
        case FieldKind::Memo:
            // Any value is stored as its text.
            return value.toString();
        case FieldKind::Other:
            break;
        }
        // A field of another program's type gets the value exactly as given.
        return value;
    }

    void dropEdit()
    {
        if (mode == Mode::None)
            return;
        mode = Mode::None;
        editValues.clear();
        changed.clear();
    }

    bool anyChanged() const { return changed.contains(true); }

    // Names only the fields set through setField, so the others take their column defaults. Fields
    // 0 and 2 set give "INSERT INTO t ("a", "c") VALUES (?1, ?2)". With no field set, the row is
    // made from defaults alone. The rowid is read inside the same write.
    qint64 insertRow()
    {
        QStringList names, marks;
        for (int i = 0; i < changed.size(); ++i) {
            if (changed[i]) {
                names.append(TableInfo::quoted(table.fields()[i].name));
                marks.append(u'?' + QString::number(names.size()));
            }
        }
        const QString sql = names.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(quotedTable, names.join(u", "), marks.join(u", "));
        qint64 rowid = 0;
        connection->write([&] {
            StatementUse insert(connection->prepared(sql));
            int bindIndex = 0;
            for (int i = 0; i < changed.size(); ++i) {
                if (changed[i])
                    insert->bind(++bindIndex, editValues[i]);
            }
            insert->step();
            rowid = sqlite3_last_insert_rowid(connection->handle());
        });
        return rowid;
    }

    // Called only when a field changed, so the SET list is never empty. ?1 is the rowid, and the
    // changed fields follow from ?2: fields 1 and 3 give "SET "b" = ?2, "d" = ?3".
    void updateRow()
    {
        QStringList sets;
        for (int i = 0; i < changed.size(); ++i) {
            if (changed[i])
                sets.append(TableInfo::quoted(table.fields()[i].name) + QStringLiteral(" = ?") +
                            QString::number(sets.size() + 2));
        }
        const QString sql =
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?1").arg(quotedTable, sets.join(u", "));
        connection->write([&] {
            StatementUse update(connection->prepared(sql));
            update->bind(1, editRowid);
            int bindIndex = 1;
            for (int i = 0; i < changed.size(); ++i) {
                if (changed[i])
                    update->bind(++bindIndex, editValues[i]);
            }
            update->step();
            // No row changed means the rowid no longer exists; the throw leaves write through its
            // exception.
            if (sqlite3_changes(connection->handle()) == 0)
                throw StoreError(kErrNoCurrentRow,
                                 QCoreApplication::translate(
                                     "StoreError", "The row being changed in the table %1 of the "
                                                   "file %2 is no longer there.")
                                     .arg(table.name(), fileText(*connection)));
        });
    }
};

// Without reopen, m_impl is empty, and every call that goes through d() throws kErrNoRecordset.
Recordset::Recordset() = default;

// Builds a fresh Impl but reads nothing yet: the count, the name caches and the batch size all
// start over, and the first row is read at its first use.
void Recordset::reopen(std::shared_ptr<Connection> connection, TableInfo table,
                       std::optional<RecordFilter> filter)
{
    m_impl = std::make_unique<Impl>(std::move(connection), std::move(table), std::move(filter));
    m_noMatch = false;
    m_impl->position = Impl::Position::Unread;
}

void Recordset::close()
{
    m_impl.reset();
    m_noMatch = false;
}

// Every public call goes through here, so a closed recordset throws kErrNoRecordset rather than
// touching a null Impl.
Recordset::Impl* Recordset::d() const
{
    if (!m_impl)
        throw StoreError(
            kErrNoRecordset,
            QCoreApplication::translate("StoreError",
                                        "The rows are closed: the data source was unloaded or its "
                                        "last refresh failed."));
    return m_impl.get();
}

Recordset::~Recordset() = default;

// Counts the rows that match the filter. The filter value is bound as ?1 here, unlike in the batch
// query, where it is ?2.
int Recordset::RecordCount()
{
    if (!d()->count) {
        StatementUse select(d()->connection->prepared(
            QStringLiteral("SELECT count(*) FROM %1%2")
                .arg(d()->quotedTable,
                     d()->filter
                         ? QStringLiteral(" WHERE %1 = ?1")
                               .arg(TableInfo::quoted(d()->table.fields()[d()->filter->field].name))
                         : QString())));
        if (d()->filter)
            select->bind(1, d()->filter->value);
        select->step();
        d()->count = int(select->integer(0));
    }
    return *d()->count;
}

// Drops an open edit without storing it.
void Recordset::MoveFirst()
{
    d()->dropEdit();
    d()->fetchFrom(std::numeric_limits<qint64>::min());
}

// After Delete, the pass goes on after the deleted rowid. Otherwise it moves within the batch, and
// at the batch's end it reads on after the batch's last rowid. An open edit is dropped unsaved.
void Recordset::MoveNext()
{
    d()->readIfUnread();
    if (d()->position == Impl::Position::None && d()->deletedRowid) {
        d()->dropEdit();
        d()->fetchAfter(*d()->deletedRowid);
        return;
    }
    d()->current();
    d()->dropEdit();
    if (++d()->pos < d()->batch.size())
        return;
    d()->fetchAfter(d()->batch.rowid(d()->batch.size() - 1));
}

// Asking for the end reads the first batch of an unread recordset.
bool Recordset::isEOF() const
{
    d()->readIfUnread();
    return d()->position == Impl::Position::End;
}

void Recordset::FindFirst(const QString& criterion)
{
    const DateCriterion parsed = RecordSourceText::parseCriterion(criterion);
    const int index = d()->fieldIndex(parsed.field);
    // Only date fields may be compared with a date.
    if (d()->table.fields()[index].kind != FieldKind::Date)
        throw StoreError(
            kErrNotADateField,
            QCoreApplication::translate("StoreError",
                                        "The criterion \"%1\" compares the field %2 of the table "
                                        "%3 with a date, but the field holds no dates.")
                .arg(criterion, d()->table.fields()[index].name, d()->table.name()));
    d()->dropEdit();
    // Compares the stored text with the canonical value exactly, so a row that holds the same date
    // in another form does not match. The first match is taken in rowid order within the filter.
    // ?1 is the date and ?2 the filter value.
    StatementUse select(d()->connection->prepared(
        QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3%4 = ?1 ORDER BY rowid LIMIT 1")
            .arg(d()->columns, d()->quotedTable, d()->filterSql(),
                 TableInfo::quoted(d()->table.fields()[index].name))));
    select->bind(1, parsed.value);
    if (d()->filter)
        select->bind(2, d()->filter->value);
    m_noMatch = !d()->standOnFirst(*select);
}

// Finds a row by its rowid, but only if it matches the filter; otherwise the find sets m_noMatch.
void Recordset::FindRow(qint64 rowNumber)
{
    d()->dropEdit();
    StatementUse select(
        d()->connection->prepared(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3rowid = ?1")
                                      .arg(d()->columns, d()->quotedTable, d()->filterSql())));
    select->bind(1, rowNumber);
    if (d()->filter)
        select->bind(2, d()->filter->value);
    m_noMatch = !d()->standOnFirst(*select);
}

qint64 Recordset::rowNumber() const
{
    return d()->batch.rowid(d()->current());
}

// Needs no current row. All values start as Null, and no field counts as changed.
void Recordset::AddNew()
{
    d()->dropEdit();
    d()->mode = Impl::Mode::Add;
    d()->editValues = QList<QVariant>(d()->table.fields().size());
    d()->changed = QList<bool>(d()->table.fields().size(), false);
}

// Takes the current row's values from the batch. A memo slot holds the 0/1 flag, not the note
// itself.
void Recordset::Edit()
{
    const int row = d()->current();
    d()->dropEdit();
    d()->mode = Impl::Mode::Edit;
    d()->editRowid = d()->batch.rowid(row);
    d()->editValues = d()->batch.values(row);
    d()->changed = QList<bool>(d()->table.fields().size(), false);
}

// Add always inserts, even when no field was set. Edit with no change writes nothing but still
// reads the row back. Either way, the row becomes the current one as the file now holds it,
// whether or not it matches the filter.
void Recordset::Update()
{
    if (d()->mode == Impl::Mode::None)
        throw StoreError(kErrNoEditOpen,
                         QCoreApplication::translate(
                             "StoreError", "Nothing to store in the table %1: no new row or change "
                                           "was begun.")
                             .arg(d()->table.name()));
    qint64 rowid = d()->editRowid;
    if (d()->mode == Impl::Mode::Add) {
        rowid = d()->insertRow();
        d()->count.reset();
    } else if (d()->anyChanged()) {
        d()->updateRow();
        d()->count.reset();
    }
    d()->dropEdit();
    // The written row stays current, read back as the file now holds it.
    d()->standOnRow(rowid);
}

void Recordset::CancelUpdate()
{
    if (d()->mode == Impl::Mode::None)
        throw StoreError(
            kErrNoEditOpen,
            QCoreApplication::translate("StoreError",
                                        "Nothing to cancel in the table %1: no new row or change "
                                        "was begun.")
                .arg(d()->table.name()));
    d()->dropEdit();
}

// After the delete, there is no current row, and field, Edit and rowNumber throw. Only MoveNext
// resumes, using deletedRowid to read on from the row after the deleted one.
void Recordset::Delete()
{
    const qint64 rowid = d()->batch.rowid(d()->current());
    d()->dropEdit();
    d()->connection->write([&] {
        StatementUse remove(d()->connection->prepared(
            QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(d()->quotedTable)));
        remove->bind(1, rowid);
        remove->step();
    });
    d()->count.reset();
    d()->batch.clear();
    d()->pos = 0;
    d()->position = Impl::Position::None;
    d()->deletedRowid = rowid;
}

bool Recordset::editMode() const
{
    return d()->mode != Impl::Mode::None;
}

bool Recordset::editChanged() const
{
    return d()->mode != Impl::Mode::None && d()->anyChanged();
}

QVariant Recordset::field(const QString& name) const
{
    const int index = d()->fieldIndex(name);
    Impl* impl = d();
    // In edit mode, values come from the edit. An untouched memo is read from the file for Edit
    // and is Null for a new row.
    if (impl->mode != Impl::Mode::None) {
        if (!impl->isMemo(index) || impl->changed[index])
            return impl->output(index, impl->editValues[index]);
        if (impl->mode == Impl::Mode::Add)
            return {};
        return impl->memo(index, impl->editValues[index], impl->editRowid);
    }
    const int row = impl->current();
    if (impl->isMemo(index))
        return impl->memo(index, impl->batch.value(row, index), impl->batch.rowid(row));
    return impl->output(index, impl->batch.value(row, index));
}

void Recordset::setField(const QString& name, const QVariant& v)
{
    // A missing field name is reported before a missing edit. When input throws, the edit keeps
    // its earlier value, and the field is not marked as changed.
    const int index = d()->fieldIndex(name);
    if (d()->mode == Impl::Mode::None)
        throw StoreError(
            kErrNoEditOpen,
            QCoreApplication::translate("StoreError",
                                        "The field %1 of the table %2 cannot be set: no new row or "
                                        "change was begun.")
                .arg(d()->table.fields()[index].name, d()->table.name()));
    d()->editValues[index] = d()->input(index, v);
    d()->changed[index] = true;
}

QString Recordset::tableName() const
{
    return d()->table.name();
}

QStringList Recordset::fieldNames() const
{
    // Gives the names as the table spells them, in column order.
    QStringList names;
    for (const TableInfo::Field& field : d()->table.fields())
        names.append(field.name);
    return names;
}

} // namespace qm::store
