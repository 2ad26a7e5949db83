// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/DatabaseLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#endif

namespace qm::store
{

namespace
{

// The file as the file system knows it: a symbolic link or a ".." leads to the same name.
QFileInfo resolved(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(info.absoluteFilePath()) : QFileInfo(canonical);
}

// A lock named by the file's device and inode in a folder of this user's; nothing when the file
// cannot be looked at or there is no such folder.
std::unique_ptr<QLockFile> identityLock(const QString& databasePath)
{
#ifdef Q_OS_UNIX
    struct stat status = {};
    if (::stat(QFile::encodeName(databasePath).constData(), &status) != 0)
        return nullptr;
    // Without a runtime folder of the session, the user's cache folder serves.
    const QString runtime = QStandardPaths::writableLocation(
        qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") ? QStandardPaths::GenericCacheLocation
                                                       : QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return nullptr;
    const QDir folder(runtime);
    if (!folder.mkpath(QStringLiteral("quillmere-locks")))
        return nullptr;
    auto lock =
        std::make_unique<QLockFile>(folder.filePath(QStringLiteral("quillmere-locks/%1-%2.lock")
                                                        .arg(quint64(status.st_dev))
                                                        .arg(quint64(status.st_ino))));
    lock->setStaleLockTime(0);
    return lock;
#else
    Q_UNUSED(databasePath);
    return nullptr;
#endif
}

// Whether the process a lock names ran on this computer and has ended.
bool holderHasEnded(const QLockFile& file)
{
    qint64 pid = 0;
    QString host, application;
    if (!file.getLockInfo(&pid, &host, &application) || host != QSysInfo::machineHostName())
        return false;
#ifdef Q_OS_UNIX
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#else
    return false;
#endif
}

} // namespace

DatabaseLock::DatabaseLock(const QString& databasePath)
    : m_databasePath(databasePath), m_file(lockPath(databasePath)),
      m_identity(identityLock(databasePath))
{
    // The file stays open for as long as the user works on it: only a lock whose process is
    // gone is stale, never one that is merely old.
    m_file.setStaleLockTime(0);
}

DatabaseLock::~DatabaseLock() = default;

QString DatabaseLock::lockPath(const QString& databasePath)
{
    const QFileInfo info = resolved(databasePath);
    return info.absoluteDir().filePath(QStringLiteral(".%1.lock").arg(info.fileName()));
}

DatabaseLock::Outcome DatabaseLock::tryLock()
{
    m_refusing = nullptr;
    if (isHeld())
        return m_outcome = Outcome::Held;
    bool held = false;
    if (m_file.tryLock(0)) {
        held = true;
    } else if (m_file.error() == QLockFile::LockFailedError) {
        m_refusing = &m_file;
        return m_outcome = holderHasEnded(m_file) ? Outcome::LeftBehind : Outcome::HeldByOther;
    }
    if (m_identity) {
        if (m_identity->tryLock(0)) {
            held = true;
        } else if (m_identity->error() == QLockFile::LockFailedError) {
            if (m_file.isLocked())
                m_file.unlock();
            m_refusing = m_identity.get();
            return m_outcome = Outcome::HeldByOther;
        }
    }
    return m_outcome = held ? Outcome::Held : Outcome::NotPossible;
}

bool DatabaseLock::isHeld() const
{
    return m_file.isLocked() || (m_identity && m_identity->isLocked());
}

QString DatabaseLock::holder() const
{
    const QLockFile& file = m_refusing ? *m_refusing : m_file;
    qint64 pid = 0;
    QString host, application;
    if (!file.getLockInfo(&pid, &host, &application))
        return QCoreApplication::translate("StoreError", "another program");
    return QCoreApplication::translate("StoreError", "process %1 on host %2").arg(pid).arg(host);
}

QString DatabaseLock::refusalText() const
{
    const QString file = QDir::toNativeSeparators(m_databasePath);
    if (m_outcome != Outcome::LeftBehind)
        return QCoreApplication::translate(
                   "StoreError", "The file %1 is already open in another copy of Quillmere (%2).")
            .arg(file, holder());
    qint64 pid = 0;
    QString host, application;
    m_file.getLockInfo(&pid, &host, &application);
    const QFileInfo lock(m_file.fileName());
    const QString owner = lock.owner().isEmpty() ? QString::number(lock.ownerId()) : lock.owner();
    return QCoreApplication::translate(
               "StoreError",
               "The file %1 carries a stale lock: process %2 of the user %3 left it behind and "
               "has ended, and this copy of Quillmere may not remove it. Once no copy of "
               "Quillmere works on the file, remove %4.")
        .arg(file)
        .arg(pid)
        .arg(owner, QDir::toNativeSeparators(m_file.fileName()));
}

} // namespace qm::store
