// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace qm::store
{

class Connection;

// One prepared statement of a connection. Values are only ever bound, never spliced into the SQL.
// Each use begins with a clean statement; reset() ends the use so that no read stays open on
// the file between calls (StatementUse does that at the end of a scope).
class Statement
{
public:
    Statement(Connection& connection, sqlite3_stmt* stmt) : m_connection(connection), m_stmt(stmt)
    {
    }
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bindNull(int index);
    void bind(int index, qint64 value);
    void bind(int index, const QString& value);
    void bind(int index, const QVariant& value); // by its type: Null, integer, real, text, bytes

    // True while there is a row; throws StoreError on failure.
    bool step();
    void reset();

    int columnCount() const;
    bool isNull(int column) const;
    qint64 integer(int column) const;
    QString text(int column) const;
    QVariant value(int column) const; // Null, qlonglong, double, QString or QByteArray

    // The engine's own view of a value, for copying rows without converting them.
    enum class Type { Null, Integer, Real, Text, Blob };
    Type type(int column) const;
    double real(int column) const;
    QByteArrayView bytes(int column) const; // the UTF-8 of a text, or a blob's bytes

    // A column's value as the engine holds it, read with one look-up: the number for an integer
    // or a real, the bytes for a text (UTF-8) or a blob. Valid until the next step or reset.
    struct Cell {
        Type type = Type::Null;
        qint64 integer = 0;
        double real = 0;
        QByteArrayView bytes;
    };
    Cell cell(int column) const;

private:
    Connection& m_connection;
    sqlite3_stmt* m_stmt;
};

} // namespace qm::store
