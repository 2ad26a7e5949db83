// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/Statement.h"
#include "store/TableInfo.h"

#include <QHash>

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

struct sqlite3;

namespace qm::store
{

// An open database file: the SQLite handle, its prepared statements (made once per SQL text and
// kept), and the translation of the engine's failures into StoreError texts that name the file.
class Connection
{
public:
    struct OpenOptions {
        bool readOnly = false;
        bool exclusive = false;
    };

    // Opens an existing file. One that may be written is checked whole first. Throws
    // kErrFileNotFound, kErrNotADatabase (also for damaged pages), kErrLocked, ...
    static std::shared_ptr<Connection> open(const QString& path, OpenOptions options);
    // The connection of this program to the file, opened by whoever asked first and shared by
    // every data source on it, so that what one of them writes is no news to the others.
    static std::shared_ptr<Connection> openShared(const QString& path, OpenOptions options);
    // Makes a new, empty file that must not exist yet; its folder must exist.
    static std::shared_ptr<Connection> create(const QString& path);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

    // The statement for this SQL text, ready for binding. Statements are kept until the
    // connection closes, so a repeated query costs no new preparation.
    Statement& prepared(const QString& sql);

    // The table of that name (any letter case) as the file now has it; nothing when there is
    // none. Kept until the file's schema changes.
    std::optional<TableInfo> table(const QString& name);

    // Runs body as one transaction that takes the write lock first; rolled back on any failure.
    // Inside a batch the body joins the batch's transaction instead.
    void write(const std::function<void()>& body);

    // A batch makes the writes of one user action a single transaction: all are stored, or none.
    void beginBatch();
    void commitBatch();
    void rollbackBatch();
    bool inBatch() const { return m_inBatch; }
    // A statement that returns no rows, run once (DDL and pragmas with no outside text).
    void execute(const QString& sql);

    // Statements (DDL with no outside text) run at the start of the next transaction that
    // writes, as part of it; one that fails is left out without failing that transaction.
    void addWithFirstWrite(const QStringList& statements);

    // A number that changes when another connection (another program) has committed a change to
    // the file since it was last read, and only then: this connection's own writes leave it.
    qint64 dataVersion();

    // How many times this program has read a file's every page to find out whether it is whole.
    static int pageChecks();

    // Throws the StoreError for an engine result code unless it is a success.
    void check(int rc);
    [[noreturn]] void fail(int rc);

    // Every step of a statement is stopped once it has run this long, so that nothing a file
    // holds can freeze the program; the step then fails with kErrTooSlow and a write is rolled
    // back. Applies to connections opened afterwards.
    static void setStepTimeLimit(std::chrono::milliseconds limit);
    static std::chrono::milliseconds stepTimeLimit();
    // Starts the clock of the step about to run.
    void beginStep() { m_stepStart = std::chrono::steady_clock::now(); }

    // While one lives, the steps of its connection have no bound on their time: for work that
    // always ends and takes as long as the file is large (every page read, every row sorted), so
    // that a large diary on a busy machine is not taken for a file that freezes the engine.
    class UnboundedSteps
    {
    public:
        explicit UnboundedSteps(Connection& connection)
            : m_connection(connection),
              m_limit(std::exchange(connection.m_stepLimit, std::chrono::hours(24)))
        {
        }
        ~UnboundedSteps() { m_connection.m_stepLimit = m_limit; }
        UnboundedSteps(const UnboundedSteps&) = delete;
        UnboundedSteps& operator=(const UnboundedSteps&) = delete;

    private:
        Connection& m_connection;
        std::chrono::milliseconds m_limit;
    };

private:
    Connection(QString path, sqlite3* db);
    void configure(OpenOptions options);
    // Commits go into a write-ahead log, synced at checkpoints rather than at every commit.
    void useWriteAheadLog();
    // At the close of the program's last connection to the file; whether the log was folded back.
    bool leaveWriteAheadLog();
    // What every transaction that writes needs first, and what follows its commit.
    void beforeWrite();
    void afterCommit();
    qint64 rawDataVersion();
    // Throws kErrNotADatabase unless every page of the file reads as the engine wrote it.
    void checkPages();
    // Checks the pages unless the file is as it was when last known whole.
    void ensureWhole();
    static int onProgress(void* connection);
    void runFirstWriteStatements();

    QString m_path;
    sqlite3* m_db;
    // The file's full path, by which the program's connections to one file are counted.
    QString m_fileKey;
    // A reader that found no log files of the database removes those it made when it closes.
    bool m_removeReaderLogs = false;
    std::unordered_map<std::string, std::unique_ptr<Statement>> m_statements;
    QHash<QString, std::optional<TableInfo>> m_tables;
    qint64 m_schemaVersion = -1;
    bool m_inBatch = false;
    bool m_writeAheadLog = false;
    qint64 m_changesAtBegin = 0;
    qint64 m_dataVersionShift = 0;
    QStringList m_withFirstWrite;
    std::chrono::steady_clock::time_point m_stepStart = std::chrono::steady_clock::now();
    std::chrono::milliseconds m_stepLimit;
};

} // namespace qm::store
