// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <memory>

namespace qm::store
{

class Connection;

// Type codes of field definitions.
inline constexpr int dbDate = 8;  // a date, a time of day, or both
inline constexpr int dbText = 10; // text of at most Size characters (1 to 255)
inline constexpr int dbMemo = 12; // text of any length

struct FieldDef {
    QString Name;
    int Type = 0;
    int Size = 0;
};

struct TableDef {
    QString Name;
    QList<FieldDef> Fields;
    void appendField(const FieldDef& f) { Fields.append(f); }
};

// A new database file, made step by step: CreateDatabase, then one table definition after the
// other appended, then Close.
//
// The file is an SQLite 3 database marked with kApplicationId and user_version kFileVersion. A
// date field is declared DATETIME and holds the texts of qm::datetext; a text field VARCHAR(Size);
// a memo field LONGTEXT. Appending the tables "Appoint" and "Master" also indexes the fields
// their days and appointment keys are looked up by; the indexes change no result.
class Database
{
public:
    // "QMPI" read as a big-endian number.
    static constexpr int kApplicationId = 0x514D5049;
    static constexpr int kFileVersion = 1;

    // Makes a new, empty database file at path and gives it open. The locale text and the option
    // value are accepted and not recorded: the file always holds Unicode text and has one format.
    // Throws StoreError: kErrFolderMissing, kErrFileExists, kErrCannotCreate. A file it began is
    // removed again when it fails.
    static std::unique_ptr<Database> CreateDatabase(const QString& path, const QString& locale,
                                                    int options);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    TableDef CreateTableDef(const QString& name) const;
    FieldDef CreateField(const QString& name, int type, int size) const;

    // Creates the table in the file, in one transaction. Throws StoreError: kErrBadDefinition (no
    // name, no fields, a name twice, an unknown type, a text size outside 1..255, a table that
    // exists), kErrDatabaseClosed, or a write failure.
    void appendTableDef(const TableDef& table);

    // Idempotent; the destructor closes too.
    void Close();

    // Gives an open file the indexes appendTableDef makes, where its tables have the fields and
    // no index leads with them yet (a file made by another tool has none). A file of this
    // program gets them at once; one made by another program only in the transaction of the
    // first change stored through this connection. Nothing happens to a file that may not be
    // written; a failure only leaves the file as it was.
    static void addMissingIndexes(Connection& connection);

    const QString& path() const { return m_path; }

private:
    explicit Database(QString path);

    QString m_path;
    std::shared_ptr<Connection> m_connection;
};

} // namespace qm::store
