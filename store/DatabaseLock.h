#pragma once

#include <QLockFile>
#include <QString>

namespace qm::store
{

// Tells other copies of the program that a database file is open here: a lock file beside it
// (".DIARY.mdb.lock" for "DIARY.mdb") that names the process holding it. A lock whose process is
// gone is taken over without a word; one held by a running copy is reported, so the user can
// choose not to work on the same file twice.
class DatabaseLock
{
public:
    enum class Outcome {
        Held,        // this copy holds the lock now
        HeldByOther, // another running copy holds it
        NotPossible, // no lock can be made there (a read-only folder, say): nothing to tell
    };

    explicit DatabaseLock(const QString& databasePath);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    Outcome tryLock();
    // Who holds it, for the user: "process 4711 on host desk".
    QString holder() const;
    bool isHeld() const { return m_file.isLocked(); }

    static QString lockPath(const QString& databasePath);

private:
    QLockFile m_file;
};

} // namespace qm::store
