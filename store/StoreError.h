// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

namespace qm::store
{

// The numbers of the store's failures. They are shown to the user next to the failure's text
// ("Error #: 3001"), so they never change meaning; new failures take new numbers.
enum StoreErrorNumber : int {
    // Making a new database file.
    kErrFolderMissing = 3001,  // the folder of the new file does not exist
    kErrFileExists = 3002,     // a file already lies at the path of the new file
    kErrCannotCreate = 3003,   // the file could not be made (folder not writable, bad path, ...)
    kErrBadDefinition = 3004,  // a table or field definition that cannot be made
    kErrDatabaseClosed = 3005, // a definition appended after the database was closed
    // Opening a file.
    kErrNoDatabaseName = 3010, // a data source refreshed without a database name
    kErrFileNotFound = 3011,   // no file at the data source's path
    kErrNotADatabase = 3012,   // not a database file, or a truncated or damaged one
    kErrTableMissing = 3013,   // the file has no table of that name
    kErrFieldMissing = 3014,   // the table has no field of that name
    kErrUnusableTable = 3015,  // a table whose rows cannot be addressed safely, or with triggers
    kErrBadFileName = 3016,    // a file name that is not valid text in the system's encoding
    kErrPathTooLong = 3017,    // a path longer than the database engine can open
    kErrNeedsRecovery = 3018,  // a change cut short that cannot be undone: the file is read-only
    // Record sources and criteria.
    kErrBadCriterion = 3020,  // a record source or criterion the store does not understand
    kErrNotADate = 3021,      // a date literal or a value for a date field that is no date
    kErrNotADateField = 3022, // a criterion that compares a field that holds no dates
    // Rows and writes.
    kErrNoRecordset = 3030,  // the data source has not been refreshed
    kErrNoCurrentRow = 3031, // no current row (before the first, past the last, deleted)
    kErrNoEditOpen = 3032,   // Update without AddNew or Edit
    kErrTextTooLong = 3033,  // a text longer than its field's size
    kErrReadOnly = 3034,     // the file or its folder does not allow writing
    kErrLocked = 3035,       // another program holds the file and did not let go in time
    kErrTooSlow = 3036,      // one step of the engine ran past its time bound and was stopped
    kErrFileGone = 3037,     // the file was deleted or moved while it was open
    // Undo and redo.
    kErrChangedSince = 3040, // the rows an undo or redo would write were changed since its step
    kErrEngine = 3099,       // any other failure of the database engine, with its own text
};

// The texts of failures that more than one part of the program finds, so that the user reads the
// same words whichever finds it.
QString damagedFileText(const QString& path);
QString tableMissingText(const QString& path, const QString& table);
QString fieldMissingText(const QString& path, const QString& table, const QString& field);

// A failure of the store: a stable number and a text that names the file and what is wrong.
class StoreError : public std::runtime_error
{
public:
    StoreError(int number, const QString& text);

    int number() const { return m_number; }
    const QString& text() const { return m_text; }

private:
    int m_number;
    QString m_text;
};

} // namespace qm::store
