// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/FieldKind.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace qm::store
{

class Connection;

// A table as the file has it: its real name and its fields in order, each with what it holds.
// The program's own tables are known by name, so a file made by another tool that declared their
// fields differently is still read and written the program's way.
class TableInfo
{
public:
    struct Field {
        QString name;
        FieldKind kind = FieldKind::Other;
        int size = 0; // characters, for Text
    };

    // The table of that name, any letter case; nothing when the file has none. Throws
    // kErrUnusableTable for a table whose rows cannot be addressed safely by their row number
    // (none, or a field named after it) or that carries triggers.
    static std::optional<TableInfo> read(Connection& connection, const QString& name);

    const QString& name() const { return m_name; }
    const QList<Field>& fields() const { return m_fields; }

    // The index of a field by name, any letter case, with or without square brackets.
    std::optional<int> indexOf(QStringView name) const;

    // A name quoted as an SQL identifier. Only names read from the file's own schema are quoted,
    // never a text given by a caller.
    static QString quoted(const QString& identifier);

private:
    static void checkUsable(Connection& connection, const TableInfo& info);

    QString m_name;
    QList<Field> m_fields;
};

} // namespace qm::store
