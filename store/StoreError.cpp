// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>

namespace qm::store
{

// The text is kept both as a QString and, converted to std::string, as what(), so code that
// catches std::exception still gets the words.
StoreError::StoreError(int number, const QString& text)
    : std::runtime_error(text.toStdString()), m_number(number), m_text(text)
{
}

QString damagedFileText(const QString& path)
{
    // toNativeSeparators shows the path in the system's form, for example with backslashes on
    // Windows.
    return QCoreApplication::translate("StoreError",
                                       "The file %1 is not a database file, or it is damaged.")
        .arg(QDir::toNativeSeparators(path));
}

QString tableMissingText(const QString& path, const QString& table)
{
    return QCoreApplication::translate("StoreError",
                                       "The file %1 has no table \"%2\": it is not a diary file.")
        .arg(QDir::toNativeSeparators(path), table);
}

QString fieldMissingText(const QString& path, const QString& table, const QString& field)
{
    // arg fills the markers in order: the table goes to %1, the path to %2 and the field to %3.
    return QCoreApplication::translate("StoreError",
                                       "The table %1 of the file %2 has no field \"%3\".")
        .arg(table, QDir::toNativeSeparators(path), field);
}

} // namespace qm::store
