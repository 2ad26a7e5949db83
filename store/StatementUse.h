// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/Statement.h"

namespace qm::store
{

// Resets a cached statement when the scope that uses it ends, on every way out.
class StatementUse
{
public:
    explicit StatementUse(Statement& statement) : m_statement(statement) {}
    ~StatementUse() { m_statement.reset(); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    Statement* operator->() { return &m_statement; }
    Statement& operator*() { return m_statement; }

private:
    Statement& m_statement;
};

} // namespace qm::store
