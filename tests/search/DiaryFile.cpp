// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/search/DiaryFile.h"

#include "tests/store/StoreFiles.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace qm::test
{

// The file is made first because the open below passes SQLITE_OPEN_READWRITE without
// SQLITE_OPEN_CREATE, so it cannot create a missing file. A failed open only records a test
// failure; the constructor still goes on.
DiaryFile::DiaryFile(const QString& path) : m_path(path)
{
    makeProgramFile(path);
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
        ADD_FAILURE() << sqlite3_errmsg(m_db);
    // Waits up to 2000 ms for a lock held by another connection, such as the index under test,
    // instead of failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 2000);
    // A test's file need not survive a power cut.
    sqlite3_exec(m_db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
}

DiaryFile::~DiaryFile()
{
    sqlite3_close_v2(m_db);
}

// Binds each value to its placeholder in order; SQLite counts them from 1, hence i + 1. A null
// QVariant binds SQL NULL. Any other value is bound as its string form in UTF-8, so a row can hold
// text the program itself never writes.
void DiaryFile::run(const char* sql, const QVariantList& values)
{
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
    for (int i = 0; i < values.size(); ++i) {
        if (values[i].isNull()) {
            sqlite3_bind_null(stmt, i + 1);
        } else {
            const QByteArray utf8 = values[i].toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is destroyed at the end
            // of each loop pass, before the step runs.
            sqlite3_bind_text(stmt, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }
    // Every statement given here is an INSERT or UPDATE, so one step must finish with SQLITE_DONE.
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE) << sqlite3_errmsg(m_db);
    sqlite3_finalize(stmt);
}

void DiaryFile::addNote(const QVariant& day, const QVariant& notes)
{
    run("INSERT INTO Master (Date, Notes) VALUES (?, ?)", {day, notes});
}

void DiaryFile::addAppointment(const QVariant& day, const QVariant& begin, const QVariant& desc,
                               const QVariant& key)
{
    run("INSERT INTO Appoint (Date, BeginTime, Desc, TagVariant) VALUES (?, ?, ?, ?)",
        {day, begin, desc, key});
}

// One transaction instead of one per row keeps thousands of inserts fast. For example, first
// 1990-01-01, count 3 and word "filler" give "filler 0", "filler 1" and "filler 2" on 1 to 3
// January.
void DiaryFile::addNotesFrom(QDate first, int count, const QString& word)
{
    sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < count; ++i)
        addNote(first.addDays(i).toString(u"yyyy-MM-dd"), QStringLiteral("%1 %2").arg(word).arg(i));
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
}

void DiaryFile::setNote(const QString& day, const QString& notes)
{
    // The values follow the placeholders' order: the notes first, then the day.
    run("UPDATE Master SET Notes = ? WHERE Date = ?", {notes, day});
}

QStringList DiaryFile::tableNames() const
{
    QStringList names;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name",
                       -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names.append(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    return names;
}

// Returns an empty array when the file cannot be opened. Otherwise it hashes every byte with
// SHA-256, so any write to the file changes the result.
QByteArray DiaryFile::digest() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace qm::test
