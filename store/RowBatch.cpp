// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/RowBatch.h"

namespace qm::store
{

void RowBatch::clear()
{
    // Keeps the memory for the next batch.
    m_rowids.clear();
    m_cells.clear();
    m_bytes.clear();
}

void RowBatch::append(const Statement& statement)
{
    m_rowids.push_back(statement.integer(0));
    for (int field = 0; field < m_width; ++field) {
        // Statement column 0 holds the rowid, so field n is read from column n + 1; m_width must
        // equal the statement's field count.
        const Statement::Cell read = statement.cell(field + 1);
        Cell cell;
        cell.type = read.type;
        cell.integer = read.integer;
        cell.real = read.real;
        if (read.type == Statement::Type::Text || read.type == Statement::Type::Blob) {
            // Text and blob bytes go end to end into one shared buffer: a first text "abc" gets
            // offset 0 and size 3, and the next one starts at offset 3.
            cell.offset = qsizetype(m_bytes.size());
            cell.size = read.bytes.size();
            m_bytes.append(read.bytes.data(), size_t(read.bytes.size()));
        }
        m_cells.push_back(cell);
    }
}

QVariant RowBatch::value(int row, int field) const
{
    // Cells are stored row by row, m_width per row: with width 4, row 2 field 1 is cell 9. row
    // must be below size() and field below m_width.
    const Cell& cell = m_cells[size_t(row) * size_t(m_width) + size_t(field)];
    switch (cell.type) {
    case Statement::Type::Null:
        break;
    case Statement::Type::Integer:
        return QVariant(qlonglong(cell.integer));
    case Statement::Type::Real:
        return QVariant(cell.real);
    case Statement::Type::Text:
        return QVariant(QString::fromUtf8(m_bytes.data() + cell.offset, cell.size));
    case Statement::Type::Blob:
        return QVariant(QByteArray(m_bytes.data() + cell.offset, cell.size));
    }
    // Null, and any other type, gives an invalid QVariant.
    return {};
}

QList<QVariant> RowBatch::values(int row) const
{
    QList<QVariant> result;
    result.reserve(m_width);
    for (int field = 0; field < m_width; ++field)
        result.append(value(row, field));
    return result;
}

} // namespace qm::store
