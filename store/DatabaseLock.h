// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace qm::store
{

// Tells other copies of the program that a database file is open here: a lock file beside the
// file itself, symbolic links and ".." resolved (".DIARY.mdb.lock" for "DIARY.mdb"), that names
// the process holding it, and for copies of the same user also a lock named by the file's device
// and inode, which every other name of the file (a hard link) meets as well. A lock whose process
// is gone is taken over without a word; one held by a running copy is reported, so the user can
// choose not to work on the same file twice; one whose process is gone but which this copy may
// not remove (another user's) is reported as such.
class DatabaseLock
{
public:
    enum class Outcome {
        Held,        // this copy holds the lock now
        HeldByOther, // another running copy holds it
        LeftBehind,  // a copy that has ended left it, and it cannot be removed from here
        NotPossible, // no lock can be made there (a read-only folder, say): nothing to tell
    };

    explicit DatabaseLock(const QString& databasePath);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    Outcome tryLock();
    // Who holds it, for the user: "process 4711 on host desk".
    QString holder() const;
    // Why the file is not free, after tryLock gave HeldByOther or LeftBehind: the same words for
    // the window and the command-line tasks.
    QString refusalText() const;
    bool isHeld() const;

    static QString lockPath(const QString& databasePath);

private:
    QString m_databasePath;
    QLockFile m_file;
    std::unique_ptr<QLockFile> m_identity;
    const QLockFile* m_refusing = nullptr;
    Outcome m_outcome = Outcome::NotPossible;
};

} // namespace qm::store
