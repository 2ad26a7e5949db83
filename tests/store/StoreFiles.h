// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/DataSource.h"
#include "store/Database.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

namespace qm::test
{

// Makes a database file the way the Create command does: the two tables, field by field.
inline void makeProgramFile(const QString& path)
{
    using namespace qm::store;
    auto db = Database::CreateDatabase(path, QStringLiteral(";LANGID=0x0809;CP=1252;COUNTRY=0"), 1);
    struct Def {
        const char16_t* name;
        int type;
        int size;
    };
    auto append = [&](const QString& tableName, std::initializer_list<Def> fields) {
        TableDef table = db->CreateTableDef(tableName);
        for (const Def& f : fields)
            table.appendField(db->CreateField(QString::fromUtf16(f.name), f.type, f.size));
        db->appendTableDef(table);
    };
    append(QStringLiteral("Appoint"), {{u"Date", dbDate, 15},
                                       {u"BeginTime", dbDate, 15},
                                       {u"EndTime", dbDate, 15},
                                       {u"Desc", dbText, 50},
                                       {u"Picture", dbText, 50},
                                       {u"TagVariant", dbDate, 15}});
    append(QStringLiteral("Master"),
           {{u"Date", dbDate, 15}, {u"Notes", dbMemo, 0}, {u"StyleSet", dbText, 50}});
    db->Close();
}

// A data source on a file, refreshed with a record source.
inline std::unique_ptr<qm::store::DataSource> openSource(const QString& path,
                                                         const QString& recordSource)
{
    auto source = std::make_unique<qm::store::DataSource>(QStringLiteral("Data1"));
    source->DatabaseName = path;
    source->RecordSource = recordSource;
    source->Refresh();
    return source;
}

// The number of the StoreError that f throws, or 0 when it throws none.
template <typename F> int storeErrorOf(F&& f)
{
    try {
        f();
    } catch (const qm::store::StoreError& error) {
        EXPECT_FALSE(error.text().isEmpty());
        return error.number();
    }
    return 0;
}

} // namespace qm::test
