// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

namespace qm::dbwindow
{

// The numbers of the database window's own failures, shown to the user next to the failure's
// text ("Error #:  2002"). The store's failures keep their own numbers (3001 and up).
enum FileFailureNumber : int {
    kErrDeleteMissing = 2001, // the file to delete is not there
    kErrDeleteRefused = 2002, // the file is there but could not be deleted
    kErrUnexpected = 2099,    // any other failure, with its own text
};

// A failure of the database window's own work on files.
class FileFailure : public std::runtime_error
{
public:
    FileFailure(int number, const QString& text);

    int number() const { return m_number; }
    const QString& text() const { return m_text; }

private:
    int m_number;
    QString m_text;
};

// The number and text of a failure, whatever raised it.
struct FailureReport {
    int number = kErrUnexpected;
    QString text;
};
FailureReport describeFailure(std::exception_ptr failure);

// Deletes the file at the path; throws FileFailure when it is not there or cannot be deleted.
void deleteFile(const QString& path);
// Moves the file at the path to the desktop's trash, from where the user can bring it back. False
// when there is no usable trash for it or the move failed: the file is then where it was. Throws
// as deleteFile does when there is no file at the path.
bool moveFileToTrash(const QString& path);

} // namespace qm::dbwindow
