// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/Connection.h"

#include "store/StatementUse.h"
#include "store/StoreError.h"
#include "store/WholeFileRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace qm::store
{

namespace
{

// How long a write waits for another program to let go of the file before it gives up.
constexpr int kBusyTimeoutMs = 2000;
// How many engine instructions run between two looks at the clock of a step.
constexpr int kProgressInstructions = 10000;
// Far beyond what any step over the program's own tables takes, even for ten years of diary.
std::chrono::milliseconds g_stepTimeLimit{5000};

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The connections of this program to each file, by the file's full path.
std::mutex g_openGuard;
QHash<QString, int> g_openFiles;
// The files this program's connections took into a write-ahead log: whichever of its connections
// to such a file closes last folds the log back.
QSet<QString> g_loggedFiles;
// The files this program found whole on opening them to write, each with the device and inode it
// was then: the file still in that place when the program lets go of it is recorded as whole
// again, its own writes included.
QHash<QString, std::pair<dev_t, ino_t>> g_wholeFiles;
std::atomic<int> g_pageChecks{0};

std::optional<std::pair<dev_t, ino_t>> identityOf(const QString& path)
{
    struct stat info {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::make_pair(info.st_dev, info.st_ino);
}

QString fileKey(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// Whether some other program holds a lock on a file; a file that cannot be asked counts as held.
bool lockedByAnother(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno != ENOENT;
    struct flock probe {
    };
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// A connection that may only read cannot take the lock with which the engine removes the log
// files of a database in WAL mode when its last connection closes, so it leaves them behind. The
// ones a reader made itself are removed here, as the engine would: only when no other program
// and no other connection of this one has the database open, and the log holds nothing.
void removeReaderLogs(const QString& path)
{
    const QByteArray database = QFile::encodeName(path);
    const QByteArray wal = database + "-wal";
    const QByteArray shm = database + "-shm";
    struct stat log {
    };
    if (::stat(wal.constData(), &log) != 0 || log.st_size != 0)
        return;
    if (lockedByAnother(database) || lockedByAnother(shm))
        return;
    ::unlink(shm.constData());
    ::unlink(wal.constData());
}

[[noreturn]] void failOpen(const QString& path, sqlite3* db, int rc)
{
    const QString engineText = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw StoreError(kErrNotADatabase, damagedFileText(path));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw StoreError(kErrLocked,
                         QCoreApplication::translate(
                             "StoreError", "The file %1 is in use by another program. Try again "
                                           "when that program has let go of it.")
                             .arg(nativePath(path)));
    default:
        throw StoreError(kErrEngine, QCoreApplication::translate(
                                         "StoreError", "The file %1 could not be opened: %2")
                                         .arg(nativePath(path), engineText));
    }
}

StoreError needsRecovery(const QString& path)
{
    return StoreError(
        kErrNeedsRecovery,
        QCoreApplication::translate(
            "StoreError",
            "The file %1 needs to be recovered: a change to it was cut short (by a crash or a "
            "power cut) and has to be undone before the file can be read, which needs the file "
            "and its folder to be writable. Make them writable, then open the file again.")
            .arg(nativePath(path)));
}

// The paths the engine can open: it works on the full path, symbolic links resolved, and stops
// at a fixed length.
void checkEnginePath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    const qsizetype bytes =
        QFile::encodeName(canonical.isEmpty() ? info.absoluteFilePath() : canonical).size();
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    // The engine's buffer holds the path, a separator it may add and the terminating zero.
    const qsizetype longest = (vfs ? vfs->mxPathname : 512) - 2;
    if (bytes > longest)
        throw StoreError(kErrPathTooLong,
                         QCoreApplication::translate(
                             "StoreError", "The path of the file %1 is %2 bytes long; the "
                                           "database engine opens paths of up to %3 bytes. "
                                           "Move the file to a folder with a shorter path.")
                             .arg(nativePath(path))
                             .arg(bytes)
                             .arg(longest));
}

// A file name that is not valid text in the system's encoding reaches the program with U+FFFD in
// place of the bytes that could not be read, and so names no file.
bool nameLostInDecoding(const QString& path)
{
    return path.contains(QChar::ReplacementCharacter);
}

} // namespace

std::shared_ptr<Connection> Connection::open(const QString& path, OpenOptions options)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        if (nameLostInDecoding(path))
            throw StoreError(kErrBadFileName,
                             QCoreApplication::translate(
                                 "StoreError",
                                 "The name of the file %1 is not valid text in the system's "
                                 "encoding, so the file cannot be found by that name. Give it a "
                                 "new name, then open it again.")
                                 .arg(nativePath(path)));
        throw StoreError(kErrFileNotFound,
                         QCoreApplication::translate("StoreError", "The file %1 was not found.")
                             .arg(nativePath(path)));
    }
    if (info.isDir())
        throw StoreError(kErrNotADatabase, QCoreApplication::translate(
                                               "StoreError", "%1 is a folder, not a database file.")
                                               .arg(nativePath(path)));
    checkEnginePath(path);

    // A reader finds out here whether the log files it may make are its own.
    const bool logsExist = QFileInfo::exists(path + QStringLiteral("-wal")) ||
                           QFileInfo::exists(path + QStringLiteral("-shm"));
    sqlite3* db = nullptr;
    const int flags =
        (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK)
        failOpen(path, db, rc);
    std::shared_ptr<Connection> connection(new Connection(path, db));
    connection->m_removeReaderLogs = options.readOnly && !logsExist;
    connection->configure(options);
    try {
        // Reading the list of tables is the first thing that finds out whether the file is a
        // database at all; the engine does not look at the file before that.
        StatementUse schema(
            connection->prepared(QStringLiteral("SELECT count(*) FROM sqlite_schema")));
        schema->step();
    } catch (const StoreError& error) {
        if (error.number() != kErrNeedsRecovery || !options.readOnly)
            throw;
        // A change that was cut short is undone by the first connection that may write; the file
        // then reads as it was before that change.
        connection.reset();
        try {
            Connection::open(path, {.readOnly = false, .exclusive = options.exclusive});
        } catch (const StoreError& recovery) {
            if (recovery.number() == kErrNotADatabase || recovery.number() == kErrLocked ||
                recovery.number() == kErrTooSlow)
                throw;
            throw needsRecovery(path);
        }
        return Connection::open(path, options);
    }
    // Whatever is written lands in pages that must be whole: a damaged file is refused before
    // anything is written into it, and left as it is. Reading every page takes as long as the file
    // is large, so it is skipped while the files are as they were when last known whole: no
    // program has written a byte since.
    if (!options.readOnly)
        connection->ensureWhole();
    return connection;
}

void Connection::ensureWhole()
{
    const std::optional<std::pair<dev_t, ino_t>> identity = identityOf(m_fileKey);
    if (!WholeFileRecord::holds(m_fileKey)) {
        checkPages();
        WholeFileRecord::store(m_fileKey);
    }
    const std::lock_guard lock(g_openGuard);
    if (identity)
        g_wholeFiles.insert(m_fileKey, *identity);
}

int Connection::pageChecks()
{
    return g_pageChecks.load();
}

void Connection::checkPages()
{
    // The check reads every page once, which takes as long as the file is large and always ends:
    // the bound on a step's time is for what a file's content could make the engine do.
    const UnboundedSteps unbounded(*this);
    ++g_pageChecks;
    StatementUse check(prepared(QStringLiteral("PRAGMA quick_check")));
    if (!check->step() || check->text(0) != u"ok")
        throw StoreError(kErrNotADatabase, damagedFileText(m_path));
}

std::shared_ptr<Connection> Connection::openShared(const QString& path, OpenOptions options)
{
    static std::mutex guard;
    static std::map<std::tuple<QString, bool, bool>, std::weak_ptr<Connection>> open;
    const auto key =
        std::make_tuple(QFileInfo(path).absoluteFilePath(), options.readOnly, options.exclusive);
    const std::lock_guard lock(guard);
    if (std::shared_ptr<Connection> connection = open[key].lock())
        return connection;
    std::shared_ptr<Connection> connection = Connection::open(path, options);
    open[key] = connection;
    return connection;
}

qint64 Connection::dataVersion()
{
    return rawDataVersion() - m_dataVersionShift;
}

qint64 Connection::rawDataVersion()
{
    sqlite3_stmt* version = nullptr;
    qint64 value = 0;
    if (sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &version, nullptr) == SQLITE_OK &&
        sqlite3_step(version) == SQLITE_ROW)
        value = sqlite3_column_int64(version, 0);
    sqlite3_finalize(version);
    return value;
}

std::shared_ptr<Connection> Connection::create(const QString& path)
{
    const QFileInfo info(path);
    checkEnginePath(path);
    if (!info.absoluteDir().exists())
        throw StoreError(kErrFolderMissing,
                         QCoreApplication::translate("StoreError", "The folder %1 does not exist.")
                             .arg(nativePath(info.absolutePath())));
    if (info.exists())
        throw StoreError(kErrFileExists,
                         QCoreApplication::translate("StoreError", "The file %1 already exists.")
                             .arg(nativePath(path)));
    // Claim the name first: the engine would open a file that appeared in the meantime.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw StoreError(kErrCannotCreate, QCoreApplication::translate(
                                               "StoreError", "The file %1 could not be created: %2")
                                               .arg(nativePath(path), file.errorString()));
    file.close();

    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        QFile::remove(path);
        throw StoreError(
            kErrCannotCreate,
            QCoreApplication::translate("StoreError", "The file %1 could not be created: %2")
                .arg(nativePath(path), QString::fromUtf8(sqlite3_errstr(rc))));
    }
    std::shared_ptr<Connection> connection(new Connection(path, db));
    connection->configure({});
    return connection;
}

Connection::Connection(QString path, sqlite3* db)
    : m_path(std::move(path)), m_db(db), m_fileKey(fileKey(m_path))
{
    const std::lock_guard lock(g_openGuard);
    ++g_openFiles[m_fileKey];
}

Connection::~Connection()
{
    m_statements.clear();
    const bool closed = sqlite3_close(m_db) == SQLITE_OK;
    if (!closed)
        sqlite3_close_v2(m_db);
    const std::lock_guard lock(g_openGuard);
    const int others = --g_openFiles[m_fileKey];
    if (others == 0) {
        g_openFiles.remove(m_fileKey);
        const std::optional<std::pair<dev_t, ino_t>> checked = g_wholeFiles.take(m_fileKey);
        if (g_loggedFiles.remove(m_fileKey) && closed && leaveWriteAheadLog() && checked &&
            identityOf(m_fileKey) == checked)
            WholeFileRecord::store(m_fileKey);
    }
    if (closed && others == 0 && m_removeReaderLogs)
        removeReaderLogs(m_path);
}

void Connection::setStepTimeLimit(std::chrono::milliseconds limit)
{
    g_stepTimeLimit = limit;
}

std::chrono::milliseconds Connection::stepTimeLimit()
{
    return g_stepTimeLimit;
}

int Connection::onProgress(void* connection)
{
    const auto* self = static_cast<const Connection*>(connection);
    return std::chrono::steady_clock::now() - self->m_stepStart > self->m_stepLimit ? 1 : 0;
}

void Connection::configure(OpenOptions options)
{
    // The extended codes tell a file that was deleted or moved from one that is read-only.
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    m_stepLimit = g_stepTimeLimit;
    sqlite3_progress_handler(m_db, kProgressInstructions, &Connection::onProgress, this);
    // A file may come from anywhere: its schema must not be able to run anything on our behalf
    // (triggers or views calling functions with side effects, writes to the schema itself).
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    if (options.exclusive)
        execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
}

void Connection::useWriteAheadLog()
{
    // A commit appends to the log and returns without waiting for the disk; the log is synced
    // into the file at checkpoints. A commit survives the end of the program however it comes
    // (the log is in the system's hands once written); a power cut may lose the last commits
    // before a checkpoint but never damages the file. With exclusive locking the log needs no
    // shared-memory file. The switch waits for the first commit that changed something, so that a
    // file only looked at, or read under the write lock, is left as it was.
    if (m_writeAheadLog)
        return;
    // The mode cannot change while a statement of this connection is still reading, nor while
    // another program has the file open in the old mode: the write then goes through the rollback
    // journal, waiting for the disk as before, and the next one tries again.
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(m_db, nullptr); stmt;
         stmt = sqlite3_next_stmt(m_db, stmt)) {
        if (sqlite3_stmt_busy(stmt))
            return;
    }
    const qint64 versionBefore = rawDataVersion();
    sqlite3_busy_timeout(m_db, 0);
    sqlite3_stmt* mode = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA journal_mode = WAL", -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW)
        m_writeAheadLog =
            qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal") == 0;
    sqlite3_finalize(mode);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // The switch counts as a change in this connection's own data version: it is none.
    m_dataVersionShift += rawDataVersion() - versionBefore;
    if (m_writeAheadLog) {
        sqlite3_exec(m_db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        const std::lock_guard lock(g_openGuard);
        g_loggedFiles.insert(m_fileKey);
    }
}

Statement& Connection::prepared(const QString& sql)
{
    const std::string key = sql.toStdString();
    auto it = m_statements.find(key);
    if (it != m_statements.end()) {
        // A use that ended in a failure may not have reset it.
        it->second->reset();
        return *it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, key.c_str(), int(key.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(rc);
    }
    auto [inserted, ok] = m_statements.emplace(key, std::make_unique<Statement>(*this, stmt));
    return *inserted->second;
}

std::optional<TableInfo> Connection::table(const QString& name)
{
    Statement& version = prepared(QStringLiteral("PRAGMA schema_version"));
    version.step();
    const qint64 schemaVersion = version.integer(0);
    version.reset();
    if (schemaVersion != m_schemaVersion) {
        m_tables.clear();
        m_schemaVersion = schemaVersion;
    }
    const QString key = name.toLower();
    auto it = m_tables.find(key);
    if (it == m_tables.end())
        it = m_tables.insert(key, TableInfo::read(*this, name));
    return *it;
}

void Connection::execute(const QString& sql)
{
    const std::string text = sql.toStdString();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, text.c_str(), int(text.size()), &stmt, nullptr);
    if (rc == SQLITE_OK) {
        beginStep();
        do {
            rc = sqlite3_step(stmt);
        } while (rc == SQLITE_ROW);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        fail(rc);
}

void Connection::write(const std::function<void()>& body)
{
    if (m_inBatch) {
        body();
        return;
    }
    beforeWrite();
    Statement& begin = prepared(QStringLiteral("BEGIN IMMEDIATE"));
    begin.step();
    begin.reset();
    try {
        runFirstWriteStatements();
        body();
        Statement& commit = prepared(QStringLiteral("COMMIT"));
        commit.step();
        commit.reset();
        afterCommit();
    } catch (...) {
        if (!sqlite3_get_autocommit(m_db)) {
            beginStep();
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        throw;
    }
}

void Connection::beginBatch()
{
    if (m_inBatch)
        return;
    beforeWrite();
    Statement& begin = prepared(QStringLiteral("BEGIN IMMEDIATE"));
    begin.step();
    begin.reset();
    m_inBatch = true;
    runFirstWriteStatements();
}

bool Connection::leaveWriteAheadLog()
{
    // Back to the rollback journal, the log folded into the file: a closed diary is one file, as
    // earlier versions left it, that copies whole and opens to be read where nothing may be
    // written. Through a connection of its own, since the program's last one to the file may
    // have been opened only to read. While another program has the file open the log stays; its
    // last connection folds it in.
    sqlite3* db = nullptr;
    bool folded = false;
    sqlite3_stmt* mode = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "PRAGMA journal_mode = DELETE", -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW)
        folded =
            qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "delete") == 0;
    sqlite3_finalize(mode);
    return sqlite3_close(db) == SQLITE_OK && folded;
}

void Connection::beforeWrite()
{
    // The log is written beside the path the file was opened by: a file deleted or moved since
    // would take the write into a log no one reads.
    if (!QFileInfo::exists(m_path))
        fail(SQLITE_READONLY_DBMOVED);
    m_changesAtBegin = sqlite3_total_changes64(m_db);
}

void Connection::afterCommit()
{
    // Only a transaction that changed something brings in the log: one that only read under the
    // write lock leaves the file's bytes as they were.
    if (!m_writeAheadLog && sqlite3_total_changes64(m_db) != m_changesAtBegin)
        useWriteAheadLog();
}

void Connection::addWithFirstWrite(const QStringList& statements)
{
    for (const QString& sql : statements) {
        if (!m_withFirstWrite.contains(sql))
            m_withFirstWrite.append(sql);
    }
}

void Connection::runFirstWriteStatements()
{
    if (m_withFirstWrite.isEmpty())
        return;
    const QStringList statements = std::exchange(m_withFirstWrite, {});
    for (const QString& sql : statements) {
        execute(QStringLiteral("SAVEPOINT first_write"));
        try {
            execute(sql);
            execute(QStringLiteral("RELEASE first_write"));
        } catch (const StoreError&) {
            // The change the user asked for goes ahead; the file only answers more slowly.
            beginStep();
            sqlite3_exec(m_db, "ROLLBACK TO first_write", nullptr, nullptr, nullptr);
            sqlite3_exec(m_db, "RELEASE first_write", nullptr, nullptr, nullptr);
        }
    }
}

void Connection::commitBatch()
{
    if (!m_inBatch)
        return;
    Statement& commit = prepared(QStringLiteral("COMMIT"));
    try {
        commit.step();
        commit.reset();
    } catch (...) {
        commit.reset();
        rollbackBatch();
        throw;
    }
    m_inBatch = false;
    afterCommit();
}

void Connection::rollbackBatch()
{
    m_inBatch = false;
    // A failed statement may have ended the transaction already.
    if (!sqlite3_get_autocommit(m_db)) {
        beginStep();
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Connection::check(int rc)
{
    if (rc != SQLITE_OK)
        fail(rc);
}

void Connection::fail(int rc)
{
    const QString file = nativePath(m_path);
    // A file that is no longer where it was opened cannot take writes; saying it is read-only
    // would send the user looking in the wrong place.
    const bool gone = rc == SQLITE_READONLY_DBMOVED || !QFileInfo::exists(m_path);
    switch (rc & 0xff) {
    case SQLITE_INTERRUPT:
        throw StoreError(
            kErrTooSlow,
            QCoreApplication::translate("StoreError",
                                        "The database engine was stopped after %1 seconds of work "
                                        "on the file %2: its content keeps the engine busy for too "
                                        "long. Nothing was changed.")
                .arg(m_stepLimit.count() / 1000.0)
                .arg(file));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw StoreError(kErrNotADatabase, damagedFileText(m_path));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw StoreError(
            kErrLocked, QCoreApplication::translate("StoreError",
                                                    "The file %1 is in use by another program. "
                                                    "Try again when that program has let go of it.")
                            .arg(file));
    case SQLITE_READONLY:
        // A journal left by a change that was cut short: only a connection that may write can
        // undo it.
        if (rc == SQLITE_READONLY_ROLLBACK || rc == SQLITE_READONLY_RECOVERY)
            throw needsRecovery(m_path);
        [[fallthrough]];
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        if (gone)
            throw StoreError(
                kErrFileGone,
                QCoreApplication::translate("StoreError",
                                            "The file %1 was deleted or moved while it was open; "
                                            "nothing more can be stored in it.")
                    .arg(file));
        if ((rc & 0xff) == SQLITE_IOERR)
            break;
        // A write needs the file and, for its journal, the folder to be writable.
        throw StoreError(
            kErrReadOnly,
            QCoreApplication::translate("StoreError",
                                        "The file %1 cannot be changed: the file or its folder is "
                                        "read-only.")
                .arg(file));
    case SQLITE_FULL:
        throw StoreError(kErrEngine,
                         QCoreApplication::translate(
                             "StoreError", "The file %1 cannot be changed: the disk is full.")
                             .arg(file));
    default:
        break;
    }
    throw StoreError(kErrEngine, QCoreApplication::translate(
                                     "StoreError", "The database engine failed on the file %1: %2")
                                     .arg(file, QString::fromUtf8(sqlite3_errmsg(m_db))));
}

} // namespace qm::store
