// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/RotatingBackup.h"

#include "backup/DatabaseCopy.h"
#include "common/SafeFileWriter.h"
#include "store/SourceState.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace qm::backup
{

namespace
{

using store::SourceState;

constexpr int kPathHashDigits = 8;

// The database as the file system knows it: a symbolic link or a ".." leads to the same file,
// so one database reached by two names keeps one set of backups.
QFileInfo resolved(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    const QString canonical = info.canonicalFilePath();
    return QFileInfo(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

QString baseName(const QString& databasePath)
{
    return resolved(databasePath).completeBaseName();
}

// A folder that exists (or could be made) and takes a new file.
bool takesFiles(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    QTemporaryFile probe(QDir(folder).filePath(u"probe-XXXXXX"_s));
    return probe.open();
}

QString stampOf(const QDateTime& when)
{
    return when.toString(u"yyyyMMdd-HHmmsszzz");
}

// Beside the backups: the name of the newest and the state of the database it was taken from.
QString recordOf(const QString& folder, const QString& databasePath)
{
    return QDir(folder).filePath(baseName(databasePath) + u".newest"_s);
}

// Whether the newest backup holds the database's data as it is now: the record names it and the
// database's files have not changed since it was taken.
bool newestHoldsTheData(const QString& folder, const QString& databasePath, QString& newest)
{
    const QStringList backups = rotatedBackups(folder, databasePath);
    if (backups.isEmpty())
        return false;
    newest = backups.last();
    QFile record(recordOf(folder, databasePath));
    if (!record.open(QIODevice::ReadOnly))
        return false;
    const QByteArray name = record.readLine().trimmed();
    if (QFile::decodeName(name) != QFileInfo(newest).fileName())
        return false;
    return SourceState::fromText(record.readLine()).stillHolds(databasePath);
}

void writeRecord(const QString& folder, const QString& databasePath, const QString& backup,
                 const SourceState& state)
{
    QSaveFile record(recordOf(folder, databasePath));
    if (!state.valid() || !record.open(QIODevice::WriteOnly)) {
        QFile::remove(recordOf(folder, databasePath));
        return;
    }
    record.write(QFile::encodeName(QFileInfo(backup).fileName()) + '\n' + state.toText() + '\n');
    if (!record.commit())
        QFile::remove(recordOf(folder, databasePath));
}

} // namespace

QString backupFolderFor(const QString& databasePath, const RotationPolicy& policy)
{
    const QFileInfo database = resolved(databasePath);
    const QString beside = database.absoluteDir().filePath(u"Backups"_s);

    QString dataFolder = policy.dataFolder;
    if (dataFolder.isEmpty()) {
        const QString userData =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (!userData.isEmpty())
            dataFolder = QDir(userData).filePath(u"quillmere/backups"_s);
    }
    QString own;
    if (!dataFolder.isEmpty()) {
        // Databases of the same name in different folders keep their backups apart.
        const QByteArray pathHash =
            QCryptographicHash::hash(database.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
                .toHex()
                .left(kPathHashDigits);
        own = QDir(dataFolder)
                  .filePath(baseName(databasePath) + u'-' + QString::fromLatin1(pathHash));
    }

    // The chosen place first; a backup in the other one is better than none.
    const QStringList places =
        policy.besideDatabase ? QStringList{beside, own} : QStringList{own, beside};
    for (const QString& place : places) {
        if (!place.isEmpty() && takesFiles(place))
            return place;
    }
    return QString();
}

QStringList rotatedBackups(const QString& folder, const QString& databasePath)
{
    const QRegularExpression form(u"^"_s + QRegularExpression::escape(baseName(databasePath)) +
                                  u"-\\d{8}-\\d{9}\\.mdb$"_s);
    QStringList backups;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        if (form.match(name).hasMatch())
            backups.append(QDir(folder).filePath(name));
    }
    return backups;
}

BackupResult makeRotatingBackup(const QString& databasePath, const RotationPolicy& policy)
{
    const QString folder = backupFolderFor(databasePath, policy);
    if (folder.isEmpty()) {
        BackupResult result;
        result.message =
            QCoreApplication::translate(
                "Backup", "No backup of %1 was made: neither its folder nor the user's data "
                          "folder can be written to.")
                .arg(QDir::toNativeSeparators(databasePath));
        return result;
    }
    // The unfinished copy of a backup that was killed is no backup: it goes before the next one.
    SafeFileWriter::removeLeftovers(
        folder, QRegularExpression::escape(baseName(databasePath)) + u"-\\d{8}-\\d{9}\\.mdb"_s,
        true);
    QString newest;
    if (policy.skipWhenUnchanged && newestHoldsTheData(folder, databasePath, newest)) {
        BackupResult result;
        result.ok = true;
        result.skipped = true;
        result.path = QFileInfo(newest).absoluteFilePath();
        result.message =
            QCoreApplication::translate("Backup",
                                        "%1 has not changed since its newest backup, %2: no "
                                        "new backup was made.")
                .arg(QDir::toNativeSeparators(databasePath), QDir::toNativeSeparators(newest));
        return result;
    }
    // Taken before the copy: a change while it runs shows as a change at the next comparison.
    const SourceState state = SourceState::of(databasePath);

    QDateTime when = policy.now.isValid() ? policy.now : QDateTime::currentDateTime();
    QString target;
    do {
        target = QDir(folder).filePath(baseName(databasePath) + u'-' + stampOf(when) + u".mdb"_s);
        when = when.addMSecs(1);
    } while (QFileInfo::exists(target));

    BackupResult result = copyDatabase(databasePath, target);
    if (!result.ok)
        return result;
    writeRecord(folder, databasePath, target, state);
    QStringList backups = rotatedBackups(folder, databasePath);
    const qsizetype keep = std::max(1, policy.keep);
    for (qsizetype i = 0; i + keep < backups.size(); ++i)
        QFile::remove(backups[i]);
    return result;
}

} // namespace qm::backup
