// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/WholeFileRecord.h"

#include "store/SourceState.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace qm::store
{

namespace
{

// A record is one line of SourceState text; anything longer is not one of ours.
constexpr qint64 kLongestRecord = 4096;
// A diary changed only just is read whole for its hash up to this size (a few milliseconds);
// a larger one keeps a hash of the engine's headers, as reading it whole would cost more than
// the check the record spares.
constexpr qint64 kLargestHashed = 1 << 20;

} // namespace

QString WholeFileRecord::recordPath(const QString& filePath)
{
    const QByteArray name =
        QCryptographicHash::hash(filePath.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(u"whole-files/"_s + QString::fromLatin1(name) + u".state"_s);
}

bool WholeFileRecord::holds(const QString& filePath)
{
    QFile record(recordPath(filePath));
    if (!record.open(QIODevice::ReadOnly))
        return false;
    const SourceState state = SourceState::fromText(record.read(kLongestRecord));
    record.close();
    if (!state.stillHolds(filePath))
        return false;
    // A record taken just after a change holds only with the content read again; once that change
    // is old, the files' times alone tell, and the next opening reads nothing.
    if (state.hasContentHash() && !SourceState::of(filePath, kLargestHashed).hasContentHash())
        store(filePath);
    return true;
}

void WholeFileRecord::store(const QString& filePath)
{
    const QString path = recordPath(filePath);
    const SourceState state = SourceState::of(filePath, kLargestHashed);
    if (!state.valid() || !QDir().mkpath(QFileInfo(path).absolutePath())) {
        QFile::remove(path);
        return;
    }
    QSaveFile record(path);
    if (!record.open(QIODevice::WriteOnly)) {
        QFile::remove(path);
        return;
    }
    record.write(state.toText() + '\n');
    if (!record.commit())
        QFile::remove(path);
}

} // namespace qm::store
