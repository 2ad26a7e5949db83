// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace qm::test
{

// A database file opened straight through SQLite, to look at what the store wrote or to make
// files the store did not make. Results come back as text, Null as "<null>".
class RawDatabase
{
public:
    explicit RawDatabase(const QString& path);
    ~RawDatabase();
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void exec(const QString& sql);
    // Each row as its values joined with "|".
    QStringList rows(const QString& sql);
    QString value(const QString& sql) { return rows(sql).value(0); }

private:
    sqlite3* m_db = nullptr;
};

} // namespace qm::test
