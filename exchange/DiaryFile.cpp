// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/DiaryFile.h"

#include "store/Connection.h"
#include "store/StoreError.h"
#include "store/TableInfo.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace qm::exchange
{

namespace
{

// Throws kErrTableMissing, naming the file's path, when the connection reports no table of that
// name.
store::TableInfo tableOf(store::Connection& connection, const QString& name)
{
    std::optional<store::TableInfo> table = connection.table(name);
    if (!table)
        throw store::StoreError(store::kErrTableMissing,
                                store::tableMissingText(connection.path(), name));
    return *table;
}

// The returned reference points into table's field list, so it is valid only while table lives.
const store::TableInfo::Field& fieldOf(const store::Connection& connection,
                                       const store::TableInfo& table, const QString& name)
{
    const std::optional<int> index = table.indexOf(name);
    if (!index)
        throw store::StoreError(store::kErrFieldMissing,
                                store::fieldMissingText(connection.path(), table.name(), name));
    return table.fields()[*index];
}

// Uses the field's name as the file's schema spells it, quoted for SQL.
QString quotedField(const store::Connection& connection, const store::TableInfo& table,
                    const QString& name)
{
    return store::TableInfo::quoted(fieldOf(connection, table, name).name);
}

} // namespace

DiaryFile::DiaryFile(const QString& path, bool readOnly)
    : m_connection(store::Connection::open(path, {readOnly, false}))
{
    store::Connection& c = *m_connection;
    // Looked at in the order the calendar window binds them, so that a file that is no diary
    // is told in the same words.
    const store::TableInfo master = tableOf(c, u"Master"_s);
    m_master.table = store::TableInfo::quoted(master.name());
    m_master.date = quotedField(c, master, u"Date"_s);
    m_master.notes = quotedField(c, master, u"Notes"_s);
    m_master.styleSet = quotedField(c, master, u"StyleSet"_s);

    const store::TableInfo appoint = tableOf(c, u"Appoint"_s);
    m_appoint.table = store::TableInfo::quoted(appoint.name());
    m_appoint.date = quotedField(c, appoint, u"Date"_s);
    m_appoint.beginTime = quotedField(c, appoint, u"BeginTime"_s);
    m_appoint.endTime = quotedField(c, appoint, u"EndTime"_s);
    m_appoint.desc = quotedField(c, appoint, u"Desc"_s);
    // The appointment key is kept in the TagVariant field.
    m_appoint.key = quotedField(c, appoint, u"TagVariant"_s);
    const store::TableInfo::Field& desc = fieldOf(c, appoint, u"Desc"_s);
    // A Desc field that is not text gets size 0, which DiaryWriter::fitted() takes as no limit on
    // the appointment text.
    m_appoint.descSize = desc.kind == store::FieldKind::Text ? desc.size : 0;
}

DiaryFile::~DiaryFile() = default;

} // namespace qm::exchange
