// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/SourceState.h"

#include <QCryptographicHash>
#include <QFile>
#include <ctime>
#include <sys/stat.h>

namespace qm::store
{

namespace
{

// A change this close to the moment a state is taken may share its tick of the file system's
// clock with a later write, which would then leave every time as it was.
constexpr qint64 kRecentNs = 2'000'000'000;

qint64 nanoseconds(const timespec& time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

QList<QByteArray> filesOf(const QString& databasePath)
{
    const QByteArray database = QFile::encodeName(databasePath);
    return {database, database + "-wal"};
}

// The stamps of the files, and the latest time of change among them.
QByteArray stampsOf(const QString& databasePath, qint64& latestChange)
{
    QByteArray stamps;
    latestChange = 0;
    for (const QByteArray& file : filesOf(databasePath)) {
        struct stat info {
        };
        // An empty log holds no data: it comes and goes as connections open the file.
        if (::stat(file.constData(), &info) != 0 || (file.endsWith("-wal") && info.st_size == 0)) {
            stamps += "-;";
            continue;
        }
        latestChange =
            std::max({latestChange, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)});
        stamps += QByteArray::number(quint64(info.st_dev)) + ',' +
                  QByteArray::number(quint64(info.st_ino)) + ',' +
                  QByteArray::number(qint64(info.st_size)) + ',' +
                  QByteArray::number(nanoseconds(info.st_mtim)) + ',' +
                  QByteArray::number(nanoseconds(info.st_ctim)) + ';';
    }
    return stamps;
}

// The engine's headers: the file's first page header counts every commit through the rollback
// journal, the log's header every checkpoint.
constexpr qint64 kHeaderBytes = 100;
// Marks a hash of the headers alone.
constexpr char kHeadersOnly = 'h';

QByteArray contentHashOf(const QString& databasePath, bool headersOnly)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QByteArray& name : filesOf(databasePath)) {
        QFile file(QFile::decodeName(name));
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        if (headersOnly)
            hash.addData(file.read(kHeaderBytes));
        else if (!hash.addData(&file))
            return QByteArray();
        hash.addData("|");
    }
    return headersOnly ? kHeadersOnly + hash.result().toHex() : hash.result().toHex();
}

qint64 totalSize(const QString& databasePath)
{
    qint64 size = 0;
    for (const QByteArray& file : filesOf(databasePath)) {
        struct stat info {
        };
        if (::stat(file.constData(), &info) == 0)
            size += info.st_size;
    }
    return size;
}

qint64 nowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

} // namespace

SourceState SourceState::of(const QString& databasePath, qint64 largestHashed)
{
    SourceState state;
    qint64 latestChange = 0;
    state.m_stamps = stampsOf(databasePath, latestChange);
    if (latestChange > nowNs() - kRecentNs) {
        state.m_contentHash = contentHashOf(
            databasePath, largestHashed >= 0 && totalSize(databasePath) > largestHashed);
        // A write while the content was read: the state says nothing sure.
        qint64 again = 0;
        if (state.m_contentHash.isEmpty() || stampsOf(databasePath, again) != state.m_stamps)
            return SourceState();
    }
    return state;
}

bool SourceState::stillHolds(const QString& databasePath) const
{
    if (!valid())
        return false;
    qint64 latestChange = 0;
    if (stampsOf(databasePath, latestChange) != m_stamps)
        return false;
    return m_contentHash.isEmpty() ||
           contentHashOf(databasePath, m_contentHash.startsWith(kHeadersOnly)) == m_contentHash;
}

QByteArray SourceState::toText() const
{
    return m_stamps + ' ' + (m_contentHash.isEmpty() ? QByteArray("-") : m_contentHash);
}

SourceState SourceState::fromText(const QByteArray& text)
{
    const QList<QByteArray> parts = text.trimmed().split(' ');
    SourceState state;
    if (parts.size() != 2 || parts[0].isEmpty())
        return state;
    state.m_stamps = parts[0];
    if (parts[1] != "-")
        state.m_contentHash = parts[1];
    return state;
}

} // namespace qm::store
