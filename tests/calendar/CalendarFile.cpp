// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/calendar/CalendarFile.h"

#include "store/Database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace qm::test
{

namespace
{

// The file is opened read-write without SQLITE_OPEN_CREATE, so a missing file fails the EXPECT
// instead of making an empty database. The 5000 ms busy timeout lets a call wait for another
// connection's lock rather than fail at once.
struct Db {
    sqlite3* handle = nullptr;
    explicit Db(const QString& path)
    {
        const int rc =
            sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
        EXPECT_EQ(rc, SQLITE_OK) << path.toStdString();
        sqlite3_busy_timeout(handle, 5000);
    }
    ~Db() { sqlite3_close(handle); }
    // SQLite's error text is attached to the failure. sqlite3_free accepts the null message left
    // on success.
    void exec(const char* sql)
    {
        char* message = nullptr;
        const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, &message);
        EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
    }
};

// Invalid or null values bind as NULL, Int and LongLong as 64-bit integers, Double as real, and
// QByteArray as blob. Everything else binds as UTF-8 text from toString. SQLITE_TRANSIENT makes
// SQLite copy the bytes, because bytes and text are destroyed at the end of their branch.
void bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(statement, index);
    } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
        sqlite3_bind_int64(statement, index, value.toLongLong());
    } else if (value.typeId() == QMetaType::Double) {
        sqlite3_bind_double(statement, index, value.toDouble());
    } else if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    } else {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
}

// The value is read back by its stored SQLite type, not the declared column type. An integer comes
// back as qint64 even if it was bound from an Int.
QVariant columnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                                   sqlite3_column_bytes(statement, column)));
    default:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                              sqlite3_column_bytes(statement, column)));
    }
}

} // namespace

void createCalendarFile(const QString& path)
{
    using namespace qm::store;
    // The calendar file gets an Appoint table and a Master table through the store's Database. The
    // field types and sizes are passed to CreateField as written.
    auto db = Database::CreateDatabase(path, u";LANGID=0x0809;CP=1252;COUNTRY=0"_s, 1);
    TableDef appoint = db->CreateTableDef(u"Appoint"_s);
    appoint.appendField(db->CreateField(u"Date"_s, dbDate, 15));
    appoint.appendField(db->CreateField(u"BeginTime"_s, dbDate, 15));
    appoint.appendField(db->CreateField(u"EndTime"_s, dbDate, 15));
    appoint.appendField(db->CreateField(u"Desc"_s, dbText, 50));
    appoint.appendField(db->CreateField(u"Picture"_s, dbText, 50));
    appoint.appendField(db->CreateField(u"TagVariant"_s, dbDate, 15));
    db->appendTableDef(appoint);
    TableDef master = db->CreateTableDef(u"Master"_s);
    master.appendField(db->CreateField(u"Date"_s, dbDate, 15));
    master.appendField(db->CreateField(u"Notes"_s, dbMemo, 0));
    master.appendField(db->CreateField(u"StyleSet"_s, dbText, 50));
    db->appendTableDef(master);
    db->Close();
}

// Each layout is "Name: field field ...": the first word minus its last character is the table
// name. For example, "Appoint: Date Desc" gives table Appoint with text fields Date and Desc, each
// of size 50.
void createFileWithTables(const QString& path, const QStringList& tables)
{
    using namespace qm::store;
    auto db = Database::CreateDatabase(path, u";LANGID=0x0809;CP=1252;COUNTRY=0"_s, 1);
    for (const QString& layout : tables) {
        const QStringList words = layout.split(u' ', Qt::SkipEmptyParts);
        TableDef table = db->CreateTableDef(words.first().chopped(1));
        for (qsizetype i = 1; i < words.size(); ++i)
            table.appendField(db->CreateField(words[i], dbText, 50));
        db->appendTableDef(table);
    }
    db->Close();
}

// All rows go in one transaction through one prepared statement. Each row rebinds all three
// parameters, and the statement is reset before the next row.
void addMasterRows(const QString& path, const QList<MasterRow>& rows)
{
    Db db(path);
    db.exec("BEGIN");
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.handle,
                                 "INSERT INTO Master (Date, Notes, StyleSet) VALUES (?1, ?2, ?3)",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    for (const MasterRow& row : rows) {
        bindValue(statement, 1, row.date);
        bindValue(statement, 2, row.notes);
        bindValue(statement, 3, row.styleSet);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    db.exec("COMMIT");
}

// Each row is exactly six space-separated fields. The fifth and sixth are joined with one space
// into TagVariant, so "2024-03-05 09:00 10:00 Dentist 2024-03-01 12:00:00" stores TagVariant
// "2024-03-01 12:00:00". A description therefore cannot contain a space.
void addAppointments(const QString& path, const QStringList& rows)
{
    Db db(path);
    db.exec("BEGIN");
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.handle,
                                 "INSERT INTO Appoint (Date, BeginTime, EndTime, Desc, TagVariant) "
                                 "VALUES (?1, ?2, ?3, ?4, ?5 || ' ' || ?6)",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    for (const QString& row : rows) {
        const QStringList fields = row.split(u' ');
        ASSERT_EQ(fields.size(), 6) << row.toStdString();
        for (int i = 0; i < 6; ++i)
            bindValue(statement, i + 1, fields[i]);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    db.exec("COMMIT");
}

// The result is one "BeginTime EndTime Desc" string per appointment on dateText, in insertion
// order. If the query cannot be prepared, the test fails and an empty list is returned.
QStringList appointmentsOf(const QString& path, const QString& dateText)
{
    Db db(path);
    QStringList rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.handle,
                           "SELECT BeginTime, EndTime, Desc FROM Appoint WHERE Date = ?1 "
                           "ORDER BY rowid",
                           -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db.handle);
        return rows;
    }
    // dateText is bound as text, so only rows whose Date compares equal to that text are found.
    bindValue(statement, 1, dateText);
    while (sqlite3_step(statement) == SQLITE_ROW)
        rows << columnValue(statement, 0).toString() + u' ' + columnValue(statement, 1).toString() +
                    u' ' + columnValue(statement, 2).toString();
    sqlite3_finalize(statement);
    return rows;
}

// All Master rows are returned in insertion order as raw variants. A failed prepare reports a
// failure and yields an empty list.
QList<MasterRow> masterRows(const QString& path)
{
    Db db(path);
    QList<MasterRow> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.handle, "SELECT Date, Notes, StyleSet FROM Master ORDER BY rowid", -1,
                           &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db.handle);
        return rows;
    }
    while (sqlite3_step(statement) == SQLITE_ROW)
        rows.append(
            {columnValue(statement, 0), columnValue(statement, 1), columnValue(statement, 2)});
    sqlite3_finalize(statement);
    return rows;
}

// The filtering happens in C++ on the text form of each date. Rows with a null date never match.
QList<MasterRow> masterRowsOf(const QString& path, const QString& dateText)
{
    QList<MasterRow> rows;
    for (const MasterRow& row : masterRows(path))
        if (row.date.isValid() && row.date.toString() == dateText)
            rows.append(row);
    return rows;
}

} // namespace qm::test
