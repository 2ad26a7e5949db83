// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/DatabaseCopy.h"

#include "common/SafeFileWriter.h"
#include "store/Connection.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace qm::backup
{

namespace
{

// Pages copied at a time: between steps the program's own writes may go ahead.
constexpr int kPagesPerStep = 1024;
// How long a step waits for a writer that holds the file before the copy gives up.
constexpr int kBusyWaitMs = 50;
constexpr int kBusyAttempts = 200;

class CopyFailure : public std::runtime_error
{
public:
    explicit CopyFailure(const QString& text) : std::runtime_error(text.toStdString()), m_text(text)
    {
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool samePath(const QString& a, const QString& b)
{
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

// The copy's own connection, closed on every way out.
class TargetDatabase
{
public:
    explicit TargetDatabase(const QString& path)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK)
            throw CopyFailure(
                QCoreApplication::translate("Backup", "the copy could not be started: %1")
                    .arg(error(rc)));
        // The copy is a file of its own under a temporary name until it is complete: it needs no
        // journal, and one sync at the end rather than one for each step.
        sqlite3_exec(m_db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr,
                     nullptr);
    }
    ~TargetDatabase() { sqlite3_close_v2(m_db); }
    TargetDatabase(const TargetDatabase&) = delete;
    TargetDatabase& operator=(const TargetDatabase&) = delete;

    sqlite3* handle() const { return m_db; }
    // What went wrong, in the words of the system when the disk refused (a full disk) and in the
    // engine's otherwise.
    QString error(int rc) const
    {
        if (m_db && sqlite3_system_errno(m_db) != 0)
            return SafeFileWriter::reasonOf(sqlite3_system_errno(m_db));
        return QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
    }

    void close()
    {
        const int rc = sqlite3_close(m_db);
        if (rc != SQLITE_OK)
            throw CopyFailure(
                QCoreApplication::translate("Backup", "the copy could not be completed: %1")
                    .arg(error(rc)));
        m_db = nullptr;
    }

private:
    sqlite3* m_db = nullptr;
};

void copyPages(sqlite3* source, TargetDatabase& target)
{
    sqlite3_backup* backup = sqlite3_backup_init(target.handle(), "main", source, "main");
    if (!backup)
        throw CopyFailure(QCoreApplication::translate("Backup", "the copy could not be started: %1")
                              .arg(target.error(SQLITE_ERROR)));
    int rc = SQLITE_OK;
    int busy = 0;
    for (;;) {
        rc = sqlite3_backup_step(backup, kPagesPerStep);
        if (rc == SQLITE_OK)
            continue;
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++busy <= kBusyAttempts) {
            sqlite3_sleep(kBusyWaitMs);
            continue;
        }
        break;
    }
    const int finish = sqlite3_backup_finish(backup);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw CopyFailure(QCoreApplication::translate(
            "Backup", "the database is in use by another program that did not let go of it "
                      "in time"));
    if (rc != SQLITE_DONE || finish != SQLITE_OK)
        throw CopyFailure(
            QCoreApplication::translate("Backup", "the copy failed: %1").arg(target.error(finish)));
}

// A copy that does not read back whole is no backup: the last good backups are kept instead.
void checkCopy(TargetDatabase& target)
{
    sqlite3_stmt* check = nullptr;
    QString verdict;
    if (sqlite3_prepare_v2(target.handle(), "PRAGMA quick_check", -1, &check, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW)
        verdict = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
    sqlite3_finalize(check);
    if (verdict != u"ok"_s)
        throw CopyFailure(
            QCoreApplication::translate("Backup", "the copy does not read back whole"));
}

} // namespace

BackupResult copyDatabase(const QString& sourcePath, const QString& targetPath)
{
    BackupResult result;
    try {
        if (samePath(sourcePath, targetPath))
            throw CopyFailure(QCoreApplication::translate(
                "Backup", "a backup cannot be written over the database itself"));
        const QFileInfo target(targetPath);
        if (!target.absoluteDir().exists())
            throw CopyFailure(QCoreApplication::translate("Backup", "the folder %1 does not exist")
                                  .arg(native(target.absolutePath())));
        // A device or a pipe holds no database: it is never written to, nor replaced.
        if (target.exists() && !target.isFile())
            throw CopyFailure(QCoreApplication::translate("Backup", "%1 is no ordinary file")
                                  .arg(native(targetPath)));

        const std::shared_ptr<store::Connection> source =
            store::Connection::open(sourcePath, {true, false});

        // The copy is written under a temporary name beside the target and takes its name only
        // once it is complete and on the disk.
        SafeFileWriter partial(target.absoluteFilePath(), sourcePath);
        if (!partial.open())
            throw CopyFailure(
                QCoreApplication::translate("Backup", "the folder %1 cannot be written to: %2")
                    .arg(native(target.absolutePath()), partial.reason()));
        {
            TargetDatabase copy(partial.temporaryPath());
            copyPages(source->handle(), copy);
            checkCopy(copy);
            copy.close();
        }
        if (!partial.commit())
            throw CopyFailure(
                QCoreApplication::translate("Backup", "the copy could not be saved as %1: %2")
                    .arg(native(targetPath), partial.reason()));

        result.ok = true;
        result.path = target.absoluteFilePath();
        result.message = QCoreApplication::translate("Backup", "A backup of %1 was saved as %2.")
                             .arg(native(sourcePath), native(result.path));
    } catch (const CopyFailure& failure) {
        result.message = QCoreApplication::translate("Backup", "No backup of %1 was made: %2.")
                             .arg(native(sourcePath), failure.text());
    } catch (const store::StoreError& error) {
        result.message =
            QCoreApplication::translate("Backup", "No backup of %1 was made: %2 (Error #: %3)")
                .arg(native(sourcePath))
                .arg(error.text())
                .arg(error.number());
    }
    return result;
}

} // namespace qm::backup
