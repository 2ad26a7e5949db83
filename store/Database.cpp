// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/Database.h"

#include "store/Connection.h"
#include "store/FieldKind.h"
#include "store/StatementUse.h"
#include "store/StoreError.h"
#include "store/TableInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>

namespace qm::store
{

namespace
{

constexpr int kMaxTextSize = 255;
constexpr int kMaxNameLength = 64;

bool isUsableName(const QString& name)
{
    if (name.trimmed().isEmpty() || name.size() > kMaxNameLength)
        return false;
    if (name.startsWith(u"sqlite_", Qt::CaseInsensitive))
        return false;
    for (QChar c : name) {
        if (c.category() == QChar::Other_Control || c == u'[' || c == u']')
            return false;
    }
    return true;
}

[[noreturn]] void badDefinition(const QString& text)
{
    throw StoreError(kErrBadDefinition, text);
}

FieldKind kindOf(const TableDef& table, const FieldDef& field)
{
    switch (field.Type) {
    case dbDate:
        return FieldKind::Date;
    case dbText:
        if (field.Size < 1 || field.Size > kMaxTextSize)
            badDefinition(QCoreApplication::translate(
                              "StoreError", "The text field %1 of the table %2 has the size %3; a "
                                            "text field holds 1 to %4 characters.")
                              .arg(field.Name, table.Name)
                              .arg(field.Size)
                              .arg(kMaxTextSize));
        return FieldKind::Text;
    case dbMemo:
        return FieldKind::Memo;
    default:
        badDefinition(QCoreApplication::translate(
                          "StoreError",
                          "The field %1 of the table %2 has the type %3, which cannot "
                          "be stored.")
                          .arg(field.Name, table.Name)
                          .arg(field.Type));
    }
}

// The lookups of the program's two tables: a day's rows by Date, an appointment by its key. A
// day's category rides along in the index of Master's days, so that a pass over every day's
// category reads the index alone and never a row's note, however long.
struct Lookup {
    QStringView table;
    QStringView field;
    QStringView alongside = {};
};
constexpr Lookup kLookups[] = {
    {u"Appoint", u"Date"},
    {u"Appoint", u"TagVariant"},
    {u"Master", u"Date", u"StyleSet"},
};

// The field names of a definition as it spells them; empty when it has not the field.
QString spelled(const TableDef& table, QStringView name)
{
    for (const FieldDef& field : table.Fields) {
        if (name.compare(field.Name, Qt::CaseInsensitive) == 0)
            return field.Name;
    }
    return QString();
}

QString indexSql(const QString& table, const QString& field, const QString& alongside)
{
    const QString name =
        table + u'_' + field + (alongside.isEmpty() ? QString() : u'_' + alongside);
    QString columns = TableInfo::quoted(field);
    if (!alongside.isEmpty())
        columns += QStringLiteral(", ") + TableInfo::quoted(alongside);
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(TableInfo::quoted(name), TableInfo::quoted(table), columns);
}

} // namespace

Database::Database(QString path) : m_path(std::move(path)) {}

Database::~Database()
{
    Close();
}

std::unique_ptr<Database> Database::CreateDatabase(const QString& path, const QString& locale,
                                                   int options)
{
    Q_UNUSED(locale);
    Q_UNUSED(options);
    std::unique_ptr<Database> database(new Database(path));
    database->m_connection = Connection::create(path);
    try {
        // Marks the file as the program's own, so that a later version can tell it from others
        // and upgrade it.
        database->m_connection->write([&] {
            database->m_connection->execute(
                QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
            database->m_connection->execute(
                QStringLiteral("PRAGMA user_version = %1").arg(kFileVersion));
        });
    } catch (...) {
        database->m_connection.reset();
        QFile::remove(path);
        throw;
    }
    return database;
}

TableDef Database::CreateTableDef(const QString& name) const
{
    TableDef table;
    table.Name = name;
    return table;
}

FieldDef Database::CreateField(const QString& name, int type, int size) const
{
    return FieldDef{name, type, size};
}

void Database::appendTableDef(const TableDef& table)
{
    if (!m_connection)
        throw StoreError(kErrDatabaseClosed,
                         QCoreApplication::translate(
                             "StoreError", "The table %1 cannot be added: the database is closed.")
                             .arg(table.Name));
    if (!isUsableName(table.Name))
        badDefinition(
            QCoreApplication::translate("StoreError", "\"%1\" cannot be the name of a table.")
                .arg(table.Name));
    if (table.Fields.isEmpty())
        badDefinition(QCoreApplication::translate("StoreError", "The table %1 has no fields.")
                          .arg(table.Name));
    if (TableInfo::read(*m_connection, table.Name))
        badDefinition(QCoreApplication::translate("StoreError", "The table %1 already exists.")
                          .arg(table.Name));

    QStringList columns;
    QSet<QString> seen;
    for (const FieldDef& field : table.Fields) {
        if (!isUsableName(field.Name))
            badDefinition(QCoreApplication::translate(
                              "StoreError", "\"%1\" cannot be the name of a field of the table %2.")
                              .arg(field.Name, table.Name));
        if (seen.contains(field.Name.toLower()))
            badDefinition(
                QCoreApplication::translate("StoreError", "The table %1 has the field %2 twice.")
                    .arg(table.Name, field.Name));
        seen.insert(field.Name.toLower());
        columns.append(TableInfo::quoted(field.Name) + u' ' +
                       declaredType(kindOf(table, field), field.Size));
    }

    m_connection->write([&] {
        m_connection->execute(QStringLiteral("CREATE TABLE %1 (%2)")
                                  .arg(TableInfo::quoted(table.Name), columns.join(u", ")));
        for (const Lookup& lookup : kLookups) {
            // Field names are taken as the definition spells them.
            const QString field = spelled(table, lookup.field);
            if (lookup.table.compare(table.Name, Qt::CaseInsensitive) != 0 || field.isEmpty())
                continue;
            m_connection->execute(indexSql(table.Name, field, spelled(table, lookup.alongside)));
        }
    });
}

void Database::Close()
{
    m_connection.reset();
}

void Database::addMissingIndexes(Connection& connection)
{
    QStringList missing;
    for (const Lookup& lookup : kLookups) {
        const std::optional<TableInfo> table = connection.table(lookup.table.toString());
        if (!table)
            continue;
        const std::optional<int> field = table->indexOf(lookup.field);
        if (!field)
            continue;
        const std::optional<int> alongside =
            lookup.alongside.isEmpty() ? std::nullopt : table->indexOf(lookup.alongside);
        const QString fieldName = table->fields()[*field].name;
        const QString alongsideName = alongside ? table->fields()[*alongside].name : QString();
        // An index of the file's own serves when it leads with the same fields.
        StatementUse leading(connection.prepared(QStringLiteral(
            "SELECT count(*) FROM pragma_index_list(?1) AS list WHERE (SELECT name FROM "
            "pragma_index_info(list.name) WHERE seqno = 0) = ?2 COLLATE NOCASE AND (?3 = '' OR "
            "(SELECT name FROM pragma_index_info(list.name) WHERE seqno = 1) = ?3 COLLATE "
            "NOCASE)")));
        leading->bind(1, table->name());
        leading->bind(2, fieldName);
        leading->bind(3, alongsideName);
        if (leading->step() && leading->integer(0) == 0)
            missing.append(indexSql(table->name(), fieldName, alongsideName));
    }
    if (missing.isEmpty())
        return;
    // A file another program made is left byte for byte as it was until the user stores
    // something in it; the indexes then come with that first change.
    StatementUse id(connection.prepared(QStringLiteral("PRAGMA application_id")));
    if (!id->step() || id->integer(0) != kApplicationId) {
        connection.addWithFirstWrite(missing);
        return;
    }
    try {
        connection.write([&] {
            for (const QString& sql : missing)
                connection.execute(sql);
        });
    } catch (const StoreError&) {
        // A file that may not be written (or is held by another program) stays as it is; it only
        // answers more slowly.
    }
}

} // namespace qm::store
