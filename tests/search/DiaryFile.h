// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;

namespace qm::test
{

// A calendar database file in a test's folder, made as the Create command makes it, with rows
// written straight through SQLite (bound values; any text, also forms the program never writes).
class DiaryFile
{
public:
    explicit DiaryFile(const QString& path);
    ~DiaryFile();
    DiaryFile(const DiaryFile&) = delete;
    DiaryFile& operator=(const DiaryFile&) = delete;

    const QString& path() const { return m_path; }

    void addNote(const QVariant& day, const QVariant& notes);
    void addAppointment(const QVariant& day, const QVariant& begin, const QVariant& desc,
                        const QVariant& key);
    // Many notes in one transaction: one per day from first, "<word> <n>" each.
    void addNotesFrom(QDate first, int count, const QString& word);
    // A change made by another program.
    void setNote(const QString& day, const QString& notes);

    // The file's tables, sorted, and a digest of its bytes, to show that searching never
    // changes it.
    QStringList tableNames() const;
    QByteArray digest() const;

private:
    void run(const char* sql, const QVariantList& values);

    QString m_path;
    sqlite3* m_db = nullptr;
};

} // namespace qm::test
