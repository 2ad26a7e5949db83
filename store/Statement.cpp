// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/Statement.h"

#include "store/Connection.h"

#include <sqlite3.h>

namespace qm::store
{

// Finalizing releases the engine's prepared statement. Copying is deleted, so each handle is
// finalized by exactly one Statement.
Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bindNull(int index)
{
    // Every bind result goes through the connection's check, so a bad parameter index surfaces
    // there instead of being dropped.
    m_connection.check(sqlite3_bind_null(m_stmt, index));
}

void Statement::bind(int index, qint64 value)
{
    m_connection.check(sqlite3_bind_int64(m_stmt, index, value));
}

void Statement::bind(int index, const QString& value)
{
    // An empty text is a text, not Null: it must never be bound from a null pointer.
    const QByteArray utf8 = value.toUtf8();
    const char* data = utf8.isNull() ? "" : utf8.constData();
    // SQLITE_TRANSIENT makes the engine copy the bytes. This matters because utf8 is a local that
    // is destroyed when the method returns. The length is passed in bytes, so a text with an
    // embedded zero is kept whole.
    m_connection.check(sqlite3_bind_text(m_stmt, index, data, int(utf8.size()), SQLITE_TRANSIENT));
}

void Statement::bind(int index, const QVariant& value)
{
    // This is tested before the type switch, so a null variant of any type binds Null.
    if (value.isNull()) {
        bindNull(index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    // Int, LongLong, UInt and Bool all widen to a 64-bit integer, so true binds 1. ULongLong is
    // not listed: it falls to the default case and is bound as text.
    case QMetaType::Bool:
        bind(index, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        m_connection.check(sqlite3_bind_double(m_stmt, index, value.toDouble()));
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // The blob is copied by the engine (SQLITE_TRANSIENT), because bytes is a local.
        m_connection.check(sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()),
                                             SQLITE_TRANSIENT));
        return;
    }
    default:
        // Every other type, such as a QString or a date, is bound as its toString text.
        bind(index, value.toString());
    }
}

bool Statement::step()
{
    m_connection.beginStep();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any code other than SQLITE_ROW or SQLITE_DONE, such as a busy or locked result, is handed to
    // the connection as a failure.
    m_connection.fail(rc);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    // Clearing after the reset means a parameter the next use leaves unbound is Null, not the
    // previous use's value.
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QString Statement::text(int column) const
{
    // The pointer is fetched before the byte count, as the engine requires. A Null column gives a
    // null pointer and 0 bytes, which makes an empty QString.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        // The integer is wrapped as qlonglong, so callers always receive that type for integers.
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    // SQLITE_TEXT is the only type left, so it is read through text().
    default:
        return QVariant(text(column));
    }
}

Statement::Type Statement::type(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return Type::Null;
    case SQLITE_INTEGER:
        return Type::Integer;
    case SQLITE_FLOAT:
        return Type::Real;
    case SQLITE_BLOB:
        return Type::Blob;
    default:
        return Type::Text;
    }
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QByteArrayView Statement::bytes(int column) const
{
    // The pointer must be asked for before the size, as the engine may convert the value.
    const void* data = sqlite3_column_type(m_stmt, column) == SQLITE_BLOB
                           ? sqlite3_column_blob(m_stmt, column)
                           : static_cast<const void*>(sqlite3_column_text(m_stmt, column));
    // For a Null column the text pointer is null with size 0, so the view is empty.
    return QByteArrayView(static_cast<const char*>(data), sqlite3_column_bytes(m_stmt, column));
}

Statement::Cell Statement::cell(int column) const
{
    // A single sqlite3_value serves both the type and the content. The views point into the
    // engine's memory, with no copy.
    sqlite3_value* value = sqlite3_column_value(m_stmt, column);
    Cell result;
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        // A Null column leaves the default Cell: type Null, both numbers 0, and an empty view.
        break;
    case SQLITE_INTEGER:
        result.type = Type::Integer;
        result.integer = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT:
        result.type = Type::Real;
        result.real = sqlite3_value_double(value);
        break;
    case SQLITE_BLOB: {
        result.type = Type::Blob;
        const void* data = sqlite3_value_blob(value);
        result.bytes = QByteArrayView(static_cast<const char*>(data), sqlite3_value_bytes(value));
        break;
    }
    default: {
        result.type = Type::Text;
        const unsigned char* data = sqlite3_value_text(value);
        result.bytes =
            QByteArrayView(reinterpret_cast<const char*>(data), sqlite3_value_bytes(value));
        break;
    }
    }
    return result;
}

} // namespace qm::store
