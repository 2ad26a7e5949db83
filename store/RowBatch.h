// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/Statement.h"

#include <QByteArray>
#include <QList>
#include <QVariant>
#include <string>
#include <vector>

namespace qm::store
{

// Rows read from the file, kept as the engine gave them: texts stay UTF-8 in one buffer and become
// QStrings only when a field is read, so the fields a caller never reads cost next to nothing.
class RowBatch
{
public:
    explicit RowBatch(int width = 0) : m_width(width) {}

    void clear();
    // Appends the current row of statement: its rowid in column 0, the fields after it.
    void append(const Statement& statement);

    int size() const { return int(m_rowids.size()); }
    bool isEmpty() const { return m_rowids.empty(); }
    qint64 rowid(int row) const { return m_rowids[size_t(row)]; }
    QVariant value(int row, int field) const;
    QList<QVariant> values(int row) const;

private:
    struct Cell {
        Statement::Type type = Statement::Type::Null;
        qint64 integer = 0;
        double real = 0;
        qsizetype offset = 0;
        qsizetype size = 0;
    };

    int m_width;
    std::vector<qint64> m_rowids;
    std::vector<Cell> m_cells;
    std::string m_bytes;
};

} // namespace qm::store
