// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbwindow/FileFailure.h"

#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace qm::dbwindow
{

FileFailure::FileFailure(int number, const QString& text)
    : std::runtime_error(text.toStdString()), m_number(number), m_text(text)
{
}

FailureReport describeFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const store::StoreError& e) {
        return {e.number(), e.text()};
    } catch (const FileFailure& e) {
        return {e.number(), e.text()};
    } catch (const std::exception& e) {
        return {kErrUnexpected, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return {kErrUnexpected, QCoreApplication::translate("FileFailure", "Unknown failure")};
    }
}

namespace
{

// False when the file cannot be moved to a trash safely. The run time's move to the trash tries
// name after name without end when a trash exists that the user may not write to, and works in
// the current folder when it finds no trash at all; so it is only asked once the user's own trash
// is there and writable, and no other trash it could choose is closed to the user.
bool trashCanTakeFiles(const QString& path)
{
    const QString home =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Trash"_s;
    const bool made = !QFileInfo::exists(home);
    QDir().mkpath(home + u"/files"_s);
    QDir().mkpath(home + u"/info"_s);
    if (made)
        QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QStringList trashes{home};
#ifdef Q_OS_UNIX
    const QStorageInfo volume(path);
    if (volume != QStorageInfo(QDir::home())) {
        const QString uid = QString::number(::getuid());
        trashes << volume.rootPath() + u"/.Trash/"_s + uid
                << volume.rootPath() + u"/.Trash-"_s + uid;
    }
#endif
    for (const QString& trash : trashes) {
        for (const QString& part : {u"/files"_s, u"/info"_s}) {
            const QFileInfo folder(trash + part);
            const bool mustExist = trash == home;
            if ((mustExist || folder.exists()) && !(folder.isDir() && folder.isWritable()))
                return false;
        }
    }
    return true;
}

} // namespace

bool moveFileToTrash(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        throw FileFailure(
            kErrDeleteMissing,
            QCoreApplication::translate("FileFailure", "File not found: %1").arg(path));
    QFile file(path);
    return trashCanTakeFiles(path) && file.moveToTrash();
}

void deleteFile(const QString& path)
{
    // A folder or a link to nowhere is no file to delete either.
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        throw FileFailure(
            kErrDeleteMissing,
            QCoreApplication::translate("FileFailure", "File not found: %1").arg(path));
    QFile file(path);
    if (!file.remove())
        throw FileFailure(
            kErrDeleteRefused,
            QCoreApplication::translate("FileFailure", "The file %1 could not be deleted (%2)")
                .arg(path, file.errorString()));
}

} // namespace qm::dbwindow
