// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm::store
{
class DataSource;
} // namespace qm::store

namespace qm::calendar
{

// Binds a data source to a table of the database file at path and runs it: no connect text,
// neither read-only nor exclusive. Throws StoreError when the file cannot be opened, the table
// is missing, or the table lacks one of the fields the window works with, so that a file that
// does not fit is found out before anything is shown.
void bindDataSource(store::DataSource& source, const QString& path, const QString& table,
                    const QStringList& fields);

} // namespace qm::calendar
