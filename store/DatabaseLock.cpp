#include "store/DatabaseLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qm::store
{

DatabaseLock::DatabaseLock(const QString& databasePath) : m_file(lockPath(databasePath))
{
    // The file stays open for as long as the user works on it: only a lock whose process is
    // gone is stale, never one that is merely old.
    m_file.setStaleLockTime(0);
}

DatabaseLock::~DatabaseLock() = default;

QString DatabaseLock::lockPath(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    return info.absoluteDir().filePath(QStringLiteral(".%1.lock").arg(info.fileName()));
}

DatabaseLock::Outcome DatabaseLock::tryLock()
{
    if (m_file.isLocked())
        return Outcome::Held;
    if (m_file.tryLock(0))
        return Outcome::Held;
    return m_file.error() == QLockFile::LockFailedError ? Outcome::HeldByOther
                                                        : Outcome::NotPossible;
}

QString DatabaseLock::holder() const
{
    qint64 pid = 0;
    QString host, application;
    if (!m_file.getLockInfo(&pid, &host, &application))
        return QCoreApplication::translate("StoreError", "another program");
    return QCoreApplication::translate("StoreError", "process %1 on host %2").arg(pid).arg(host);
}

} // namespace qm::store
