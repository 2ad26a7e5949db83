// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/DataSourceBinding.h"

#include "store/DataSource.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

void bindDataSource(store::DataSource& source, const QString& path, const QString& table,
                    const QStringList& fields)
{
    source.Connect = QString();
    source.DatabaseName = path;
    source.RecordSource = table;
    source.ReadOnly = 0;
    source.Exclusive = 0;
    // Refresh opens the file and the table; its errors propagate to the caller.
    source.Refresh();

    // Names match case-insensitively, so "date" satisfies "Date". The first missing field throws,
    // and the rest go unchecked.
    const QStringList present = source.recordset().fieldNames();
    for (const QString& field : fields) {
        if (!present.contains(field, Qt::CaseInsensitive))
            throw store::StoreError(store::kErrFieldMissing,
                                    store::fieldMissingText(path, table, field));
    }
}

} // namespace qm::calendar
