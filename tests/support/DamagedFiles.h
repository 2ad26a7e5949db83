// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Diary files as crashes and failing disks leave them, made from a sound diary file with the
// engine's own calls.
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace qm::test
{

// Gives a diary one more table and overwrites that table's only page: the diary's own tables
// still read, but the file is damaged.
inline void damageAPage(const QString& path)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE Extra (t TEXT); INSERT INTO Extra VALUES ('x')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                       "sqlite_schema WHERE name = 'Extra'",
                       -1, &query, nullptr);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    const qint64 page = sqlite3_column_int64(query, 0);
    const qint64 pageSize = sqlite3_column_int64(query, 1);
    sqlite3_finalize(query);
    sqlite3_close(db);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek((page - 1) * pageSize));
    file.write(QByteArray(pageSize, '\x5A'));
}

// A copy of a diary taken in the middle of a change larger than the engine's cache, with the
// change's journal: the change is half in the copy, and the journal is hot. The diary is kept with
// a rollback journal, as earlier versions of the program kept it.
inline void copyMidChange(const QString& path, const QString& copy)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 2; BEGIN; WITH "
                           "RECURSIVE n(i) AS (SELECT 1 UNION "
                           "ALL SELECT i + 1 FROM n WHERE i < 300) INSERT INTO Master (Date, "
                           "Notes) SELECT '2025-03-06', printf('%.1000c', 'x') FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_TRUE(QFile::copy(path, copy));
    EXPECT_TRUE(QFile::copy(path + QStringLiteral("-journal"), copy + QStringLiteral("-journal")));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace qm::test
