// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/SafeFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace qm
{

namespace
{

// Bytes gathered before they go to the disk in one write.
constexpr qsizetype kBufferBytes = 64 * 1024;
constexpr int kNameAttempts = 100;

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QString randomPart()
{
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString part;
    for (int i = 0; i < 6; ++i)
        part +=
            QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return part;
}

// The permission bits a file written from the diary may have at most: what the diary allows its
// group and everyone else; the owner's own bits are left to the umask, so that a file from a
// read-only diary can still be changed by the user who wrote it.
mode_t boundOf(const QString& diaryPath)
{
    struct stat diary {
    };
    if (diaryPath.isEmpty() || ::stat(encoded(diaryPath).constData(), &diary) != 0)
        return 0777;
    return 0700 | (diary.st_mode & 0077);
}

} // namespace

SafeFileWriter::SafeFileWriter(const QString& targetPath, const QString& diaryPath)
    : m_target(targetPath), m_diary(diaryPath)
{
}

SafeFileWriter::~SafeFileWriter()
{
    if (!m_committed)
        cancel();
}

bool SafeFileWriter::open()
{
    const QFileInfo target(m_target);
    m_final = target.absoluteFilePath();
    // A link is followed: the file it points to is replaced, the link kept.
    if (target.isSymLink() && !target.canonicalFilePath().isEmpty())
        m_final = target.canonicalFilePath();

    const mode_t bound = boundOf(m_diary);
    struct stat existing {
    };
    const bool exists = ::stat(encoded(m_final).constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return fail(EISDIR);
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or a pipe cannot be replaced, and must not be: its bytes go to it directly.
        m_direct = true;
        do
            m_fd = ::open(encoded(m_final).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0)
            return fail(errno);
        return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    // A file the user may not change is not replaced behind its back either.
    if (exists && ::faccessat(AT_FDCWD, encoded(m_final).constData(), W_OK, AT_EACCESS) != 0)
        return fail(errno);

    const QFileInfo final(m_final);
    removeLeftovers(final.absolutePath(), final.fileName());
    // A new file is made with the permissions it keeps (the umask applies); the temporary file of
    // a replacement stays private until it takes the old file's permissions.
    const mode_t createMode = exists ? 0600 : (0666 & bound);
    for (int attempt = 0; attempt < kNameAttempts && m_fd < 0; ++attempt) {
        const QString name = m_final + u'.' + randomPart() + u".partial"_s;
        m_fd =
            ::open(encoded(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (m_fd >= 0)
            m_temporary = name;
        else if (errno != EEXIST && errno != EINTR)
            return fail(errno);
    }
    if (m_fd < 0)
        return fail(EEXIST);
    holdAsWriter(m_fd);
    if (exists)
        ::fchmod(m_fd, existing.st_mode & bound & 0777);
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 SafeFileWriter::readData(char*, qint64)
{
    return -1;
}

qint64 SafeFileWriter::writeData(const char* data, qint64 size)
{
    if (m_error || m_fd < 0)
        return -1;
    m_buffer.append(data, size);
    if (m_buffer.size() >= kBufferBytes && !flushBuffer())
        return -1;
    return size;
}

bool SafeFileWriter::flushBuffer()
{
    const char* next = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, next, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return fail(errno);
        if (written == 0)
            return fail(EIO);
        next += written;
        left -= written;
    }
    m_buffer.clear();
    return true;
}

bool SafeFileWriter::commit()
{
    if (m_committed)
        return true;
    bool ok = m_fd >= 0 && !m_error && flushBuffer();
    if (m_fd < 0 && !m_error)
        fail(EBADF);
    // The bytes are on the disk before the name says the file is complete.
    if (ok && !m_direct && ::fsync(m_fd) != 0)
        ok = fail(errno);
    if (m_fd >= 0) {
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (closed != 0 && errno != EINTR && ok)
            ok = fail(errno);
    }
    if (ok && !m_direct) {
        if (::rename(encoded(m_temporary).constData(), encoded(m_final).constData()) != 0) {
            ok = fail(errno);
        } else {
            m_temporary.clear();
            // The new name itself is on the disk too; a folder that cannot say so loses nothing.
            const int folder = ::open(encoded(QFileInfo(m_final).absolutePath()).constData(),
                                      O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (folder >= 0) {
                ::fsync(folder);
                ::close(folder);
            }
        }
    }
    if (!ok) {
        cancel();
        return false;
    }
    m_committed = true;
    QIODevice::close();
    return true;
}

void SafeFileWriter::cancel()
{
    closeDescriptor();
    if (!m_temporary.isEmpty()) {
        ::unlink(encoded(m_temporary).constData());
        m_temporary.clear();
    }
    m_buffer.clear();
    if (isOpen())
        QIODevice::close();
}

void SafeFileWriter::closeDescriptor()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool SafeFileWriter::fail(int error)
{
    if (!m_error) {
        m_error = error;
        setErrorString(reasonOf(error));
    }
    return false;
}

QString SafeFileWriter::reason() const
{
    return m_error ? reasonOf(m_error) : QString();
}

QString SafeFileWriter::reasonOf(int error)
{
    const char* const context = "SafeFileWriter";
    switch (error) {
    case ENOSPC:
        return QCoreApplication::translate(context, "the disk is full");
#ifdef EDQUOT
    case EDQUOT:
        return QCoreApplication::translate(context, "the disk quota is used up");
#endif
    case EFBIG:
        return QCoreApplication::translate(context,
                                           "the file would be larger than the system allows");
    case EACCES:
    case EPERM:
        return QCoreApplication::translate(context, "permission denied");
    case EROFS:
        return QCoreApplication::translate(context, "the disk is read-only");
    case ENOENT:
    case ENOTDIR:
        return QCoreApplication::translate(context, "the folder does not exist");
    case EISDIR:
        return QCoreApplication::translate(context, "it is a folder");
    case ENAMETOOLONG:
        return QCoreApplication::translate(context, "the name is too long");
    case EIO:
        return QCoreApplication::translate(context, "the disk reported an input/output error");
    default:
        return qt_error_string(error);
    }
}

bool SafeFileWriter::holdAsWriter(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

void SafeFileWriter::removeLeftovers(const QString& folder, const QString& fileName, bool isPattern)
{
    const QString name = isPattern ? fileName : QRegularExpression::escape(fileName);
    const QRegularExpression form(u"^(?:"_s + name + u")\\.[A-Za-z0-9]{6}\\.partial$"_s);
    const QDir dir(folder);
    for (const QString& entry : dir.entryList({u"*.partial"_s}, QDir::Files | QDir::Hidden)) {
        if (!form.match(entry).hasMatch())
            continue;
        const QByteArray path = encoded(dir.filePath(entry));
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // A writer that is alive holds its file; one that was killed let go of it with its life.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

} // namespace qm
