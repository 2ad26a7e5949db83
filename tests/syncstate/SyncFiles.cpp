// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncFiles.h"

#include "CalendarFiles.h"
#include "exchange/CalendarImport.h"
#include "syncstate/DiaryResources.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace qm::test
{

// Both resourcesByUid and importText pass this zone, so a diary that is imported and then read
// back in one test sees the same wall-clock times.
QTimeZone diaryZone()
{
    return QTimeZone("Europe/Berlin");
}

QHash<QString, syncstate::DiaryResource> resourcesByUid(const QString& diaryPath,
                                                        const QDateTime& stamp)
{
    syncstate::ResourceOptions options;
    options.stamp = stamp;
    options.localZone = diaryZone();
    QHash<QString, syncstate::DiaryResource> found;
    // QHash::insert overwrites, so a later resource with the same UID replaces an earlier one and
    // the hash holds one entry per UID.
    for (const syncstate::DiaryResource& resource : syncstate::diaryResources(diaryPath, options))
        found.insert(resource.uid, resource);
    return found;
}

void runSql(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    // An ASSERT here only returns from runSql, not from the calling test, so a caller that must
    // stop on failure has to check HasFatalFailure.
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    // The error text is copied before sqlite3_free releases it, and the database is closed before
    // the result is checked, so the handle is closed on success and on failure alike.
    const QString text = message ? QString::fromUtf8(message) : QString();
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text.toStdString();
}

void importText(const QString& diaryPath, const QString& text)
{
    // The folder and the written in.ics are removed when folder leaves scope, which is after
    // importCalendar has read the file.
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(u"in.ics"_s);
    writeCalendar(path, text);
    exchange::ImportOptions options;
    options.localZone = diaryZone();
    // A fixed date is given as today, so the import does not depend on the day the test runs.
    options.today = QDate(2026, 12, 14);
    const exchange::ImportSummary summary = exchange::importCalendar(diaryPath, path, options);
    ASSERT_TRUE(summary.ok) << summary.message.toStdString();
}

} // namespace qm::test
