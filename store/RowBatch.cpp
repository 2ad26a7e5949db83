#include "store/RowBatch.h"

namespace qm::store
{

void RowBatch::clear()
{
    // Keeps the memory for the next batch.
    m_rowids.clear();
    m_cells.clear();
    m_bytes.resize(0);
}

void RowBatch::append(const Statement& statement)
{
    m_rowids.push_back(statement.integer(0));
    for (int field = 0; field < m_width; ++field) {
        Cell cell;
        cell.type = statement.type(field + 1);
        switch (cell.type) {
        case Statement::Type::Null:
            break;
        case Statement::Type::Integer:
            cell.integer = statement.integer(field + 1);
            break;
        case Statement::Type::Real:
            cell.real = statement.real(field + 1);
            break;
        case Statement::Type::Text:
        case Statement::Type::Blob: {
            const QByteArrayView bytes = statement.bytes(field + 1);
            cell.offset = m_bytes.size();
            cell.size = bytes.size();
            m_bytes.append(bytes);
            break;
        }
        }
        m_cells.push_back(cell);
    }
}

QVariant RowBatch::value(int row, int field) const
{
    const Cell& cell = m_cells[size_t(row) * size_t(m_width) + size_t(field)];
    switch (cell.type) {
    case Statement::Type::Null:
        break;
    case Statement::Type::Integer:
        return QVariant(qlonglong(cell.integer));
    case Statement::Type::Real:
        return QVariant(cell.real);
    case Statement::Type::Text:
        return QVariant(QString::fromUtf8(m_bytes.constData() + cell.offset, cell.size));
    case Statement::Type::Blob:
        return QVariant(m_bytes.mid(cell.offset, cell.size));
    }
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
