// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/TableInfo.h"

#include "store/Connection.h"
#include "store/StatementUse.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>

#include <QRegularExpression>
#include <array>

namespace qm::store
{

namespace
{

// Table and field names are compared without letter case. size counts characters for Text and is 0
// for every other kind.
struct KnownField {
    QStringView table;
    QStringView field;
    FieldKind kind;
    int size;
};

// The fields of the program's two tables and what they hold.
constexpr std::array kKnownFields{
    KnownField{u"Appoint", u"Date", FieldKind::Date, 0},
    KnownField{u"Appoint", u"BeginTime", FieldKind::Date, 0},
    KnownField{u"Appoint", u"EndTime", FieldKind::Date, 0},
    KnownField{u"Appoint", u"Desc", FieldKind::Text, 50},
    KnownField{u"Appoint", u"Picture", FieldKind::Text, 50},
    KnownField{u"Appoint", u"TagVariant", FieldKind::Date, 0},
    KnownField{u"Master", u"Date", FieldKind::Date, 0},
    KnownField{u"Master", u"Notes", FieldKind::Memo, 0},
    KnownField{u"Master", u"StyleSet", FieldKind::Text, 50},
};

TableInfo::Field describe(const QString& table, const QString& name, const QString& declared)
{
    // A known table and field pair wins over whatever the file declared. The name is returned in
    // the file's own spelling.
    for (const KnownField& known : kKnownFields) {
        if (known.table.compare(table, Qt::CaseInsensitive) == 0 &&
            known.field.compare(name, Qt::CaseInsensitive) == 0)
            return {name, known.kind, known.size};
    }
    // DATE and TIME are tested before the sized-text pattern, so "DATETIME" and "TIMESTAMP" become
    // Date. After that, "VARCHAR(50)" gives Text of size 50, "TEXT" gives Memo, and "INTEGER"
    // gives Other.
    const QString type = declared.toUpper();
    if (type.contains(u"DATE") || type.contains(u"TIME"))
        return {name, FieldKind::Date, 0};
    // The pattern is static, so it is built once. It runs on the upper-cased type, so "nvarchar (
    // 20 )" matches with capture 2 equal to "20".
    static const QRegularExpression sized(QStringLiteral("(CHAR|TEXT)\\s*\\(\\s*(\\d+)\\s*\\)"));
    const QRegularExpressionMatch match = sized.match(type);
    if (match.hasMatch())
        return {name, FieldKind::Text, match.captured(2).toInt()};
    if (type.contains(u"TEXT") || type.contains(u"CHAR") || type.contains(u"MEMO"))
        return {name, FieldKind::Memo, 0};
    return {name, FieldKind::Other, 0};
}

} // namespace

// This maps a kind back to a type for declaring a field. Other gives an empty text, which leaves
// the field with no declared type.
QString declaredType(FieldKind kind, int size)
{
    switch (kind) {
    case FieldKind::Date:
        return QStringLiteral("DATETIME");
    case FieldKind::Text:
        return QStringLiteral("VARCHAR(%1)").arg(size);
    case FieldKind::Memo:
        return QStringLiteral("LONGTEXT");
    case FieldKind::Other:
        break;
    }
    return QString();
}

std::optional<TableInfo> TableInfo::read(Connection& connection, const QString& name)
{
    TableInfo info;
    {
        // The statement is scoped to this block, so it is reset before the columns query runs.
        // Names starting with "sqlite_" are excluded because they are the engine's internal
        // tables.
        StatementUse find(connection.prepared(
            QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND "
                           "name = ?1 COLLATE NOCASE AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                           "ORDER BY rowid LIMIT 1")));
        find->bind(1, name);
        if (!find->step())
            return std::nullopt;
        // The file's own spelling is kept and used for every later query and message, whatever
        // case the caller asked with.
        info.m_name = find->text(0);
    }
    StatementUse columns(
        connection.prepared(QStringLiteral("SELECT name, type FROM pragma_table_info(?1)")));
    columns->bind(1, info.m_name);
    while (columns->step())
        info.m_fields.append(describe(info.m_name, columns->text(0), columns->text(1)));
    // checkUsable throws on refusal, so an unusable table is never returned.
    checkUsable(connection, info);
    return info;
}

void TableInfo::checkUsable(Connection& connection, const TableInfo& info)
{
    // Rows are found, changed and deleted by their row number. A table without one, or with a
    // field that takes its name, would have a change land on other rows, or on every row; and a
    // trigger would run commands of the file's own with every change the program makes.
    auto refuse = [&](const QString& why) {
        throw StoreError(kErrUnusableTable,
                         QCoreApplication::translate(
                             "StoreError", "The table %1 of the file %2 cannot be used: %3.")
                             .arg(info.name(), QDir::toNativeSeparators(connection.path()), why));
    };
    // Each field name is compared, without letter case, against the three names the engine accepts
    // for the row number.
    for (const Field& field : info.fields()) {
        for (const QStringView reserved : {u"rowid", u"_rowid_", u"oid"}) {
            if (reserved.compare(field.name, Qt::CaseInsensitive) == 0)
                refuse(QCoreApplication::translate(
                           "StoreError", "it has a field named \"%1\", a name the database engine "
                                         "keeps for the number of each row")
                           .arg(field.name));
        }
    }
    {
        StatementUse list(connection.prepared(
            QStringLiteral("SELECT wr FROM pragma_table_list(?1) WHERE schema = 'main'")));
        list->bind(1, info.name());
        // If no row comes back, nothing is refused.
        if (list->step() && list->integer(0) != 0)
            refuse(QCoreApplication::translate("StoreError", "its rows have no row numbers"));
    }
    // Triggers are matched by the table name they belong to, without letter case.
    StatementUse triggers(connection.prepared(
        QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' AND "
                       "tbl_name = ?1 COLLATE NOCASE")));
    triggers->bind(1, info.name());
    if (triggers->step() && triggers->integer(0) != 0)
        refuse(QCoreApplication::translate(
            "StoreError", "it has triggers, commands stored in the file that would run with "
                          "every change"));
}

std::optional<int> TableInfo::indexOf(QStringView name) const
{
    // " [Desc] " becomes "Desc". Brackets are stripped only as a pair, so "[Desc" is looked up
    // unchanged.
    QStringView bare = name.trimmed();
    if (bare.size() >= 2 && bare.front() == u'[' && bare.back() == u']')
        bare = bare.sliced(1, bare.size() - 2);
    for (int i = 0; i < m_fields.size(); ++i) {
        if (bare.compare(m_fields[i].name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

QString TableInfo::quoted(const QString& identifier)
{
    QString text = identifier;
    // Inner double quotes are doubled, so My"Table comes out as "My""Table".
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

} // namespace qm::store
