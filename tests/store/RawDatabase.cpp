// SPDX-License-Identifier: GPL-3.0-or-later
#include "RawDatabase.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace qm::test
{

RawDatabase::RawDatabase(const QString& path)
{
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(m_db);
    // Waits up to 5000 ms for a lock another connection holds, such as a Connection the test still
    // has open, instead of failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 5000);
}

RawDatabase::~RawDatabase()
{
    sqlite3_close_v2(m_db);
}

void RawDatabase::exec(const QString& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // sqlite3_exec leaves error null on success, so the empty text stands in for it;
    // sqlite3_free(nullptr) does nothing.
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql.toStdString();
    sqlite3_free(error);
}

QStringList RawDatabase::rows(const QString& sql)
{
    QStringList result;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr);
    // A failed prepare is only an EXPECT, so the test goes on; the loop then runs no step, and the
    // call returns an empty list.
    EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(m_db) << " in " << sql.toStdString();
    while (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            if (sqlite3_column_type(stmt, i) == SQLITE_NULL)
                values.append(QStringLiteral("<null>"));
            else
                values.append(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))));
        }
        result.append(values.join(u'|'));
    }
    sqlite3_finalize(stmt);
    return result;
}

} // namespace qm::test
