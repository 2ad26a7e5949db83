// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace qm
{

// A file the program writes from a diary (an export, a PDF), written so that a failure never
// costs the user the file that was there:
//  - the bytes go to a temporary file "<name>.XXXXXX.partial" beside the target, and only when
//    every write, the flush to the disk and the close succeeded is it renamed over the target;
//    on any failure the temporary file is removed and the target stays as it was;
//  - the file lets no one read or write it whom the diary it comes from does not let: a new file
//    gets what the user's umask allows, a replaced file keeps its own, and either gives its group
//    and others no more than the diary gives them;
//  - a target that is no regular file (a device such as /dev/stdout, a pipe) is written to
//    directly and never replaced, every write checked all the same;
//  - the temporary file of a writer that was killed is removed by the next writer of that target.
// The device is write-only and sequential, so that QPdfWriter and the like can write into it.
class SafeFileWriter : public QIODevice
{
public:
    // diaryPath: the file whose permissions bound those of the new one; none when empty.
    explicit SafeFileWriter(const QString& targetPath, const QString& diaryPath = QString());
    // Removes the temporary file unless it was committed.
    ~SafeFileWriter() override;
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Makes the temporary file (or opens the device). False with reason() when it cannot.
    bool open();
    // Puts the file in place: false with reason() when any step failed, the target untouched.
    bool commit();
    // Gives up the file: the temporary one is removed, the target untouched.
    void cancel();

    bool isSequential() const override { return true; }
    // Why the file could not be written, in words for the user ("the disk is full"); empty while
    // nothing failed.
    QString reason() const;
    // The name of the temporary file while it exists.
    QString temporaryPath() const { return m_temporary; }

    // A failed file operation's errno in words for the user.
    static QString reasonOf(int error);
    // Removes the temporary files "<fileName>.XXXXXX.partial" in a folder that no live writer
    // holds; fileName may be a regular expression when isPattern is set.
    static void removeLeftovers(const QString& folder, const QString& fileName,
                                bool isPattern = false);
    // Takes the lock by which a live writer keeps its temporary file from removeLeftovers.
    static bool holdAsWriter(int fd);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    // The device is opened by open() alone, which chooses its mode itself.
    using QIODevice::open;

    bool flushBuffer();
    bool fail(int error);
    void closeDescriptor();

    QString m_target;
    QString m_diary;
    QString m_final;
    QString m_temporary;
    QByteArray m_buffer;
    int m_fd = -1;
    int m_error = 0;
    bool m_direct = false;
    bool m_committed = false;
};

} // namespace qm
