// SPDX-License-Identifier: GPL-3.0-or-later
#include "CalendarFiles.h"

#include "exchange/CalendarExport.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace qm::test
{

void writeCalendar(const QString& path, const QString& text)
{
    // Every bare \n becomes \r\n, so callers write their text with plain \n only.
    QString crlf = text;
    crlf.replace(u"\n"_s, u"\r\n"_s);
    QFile file(path);
    // ASSERT_TRUE in a void function fails the test and returns before anything is written.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(crlf.toUtf8());
}

// Splitting on \n alone leaves each line's \r in place, which is why callers compare against texts
// such as "TZID:Europe/Berlin\r".
QList<QByteArray> contentLines(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    // A file ending in a newline gives a trailing empty piece; it is dropped so only real lines
    // remain.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

namespace
{

// Runs the script with the given arguments and the file as last argument, and waits at most 60
// seconds for it. Each non-blank line of its standard output becomes one JSON object. A line that
// is not valid JSON yields an empty object.
QList<QJsonObject> runIndependentParser(const QStringList& arguments, const QString& path)
{
    // Debian's python3-icalendar belongs to the system's python3, which a python of the user's
    // own may shadow on the PATH.
    QString python = QStandardPaths::findExecutable(u"python3"_s, {u"/usr/bin"_s});
    // The PATH lookup is the fallback when /usr/bin holds no python3.
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(u"python3"_s);
    QProcess process;
    process.start(python,
                  QStringList{QStringLiteral(QM_READ_ICS_SCRIPT)} + arguments + QStringList{path});
    const bool finished = process.waitForFinished(60000);
    const QByteArray errors = process.readAllStandardError();
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << "python3 with python3-icalendar (scripts/install-deps.sh installs it) could not read "
        << path.toStdString() << ": " << errors.toStdString();
    QList<QJsonObject> components;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty())
            components.append(QJsonDocument::fromJson(line).object());
    }
    return components;
}

} // namespace

QList<QJsonObject> readWithIndependentParser(const QString& path)
{
    return runIndependentParser({}, path);
}

// QHash::insert replaces, so when two zones share a TZID the later one in the output is kept.
QHash<QString, QJsonArray> zonesWithIndependentParser(const QString& path)
{
    QHash<QString, QJsonArray> zones;
    for (const QJsonObject& zone : runIndependentParser({u"--zones"_s}, path))
        zones.insert(zone[u"tzid"].toString(), zone[u"inner"].toArray());
    return zones;
}

QString exportStamped(const QString& diaryPath, const QString& path, const QTimeZone& zone)
{
    exchange::ExportOptions options;
    // A fixed stamp makes DTSTAMP and LAST-MODIFIED the same on every run. Tests compare against
    // 20250102T030405Z.
    options.stamp = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
    options.localZone = zone;
    const exchange::ExportResult result =
        exchange::exportCalendar(diaryPath, path, std::nullopt, options);
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    return path;
}

qint64 number(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    // Only the first column of the first row is read; when the statement gives no row, the result
    // is -1.
    const qint64 value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

} // namespace qm::test
