// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

namespace qm::search
{

// A failure of the search index's own private database: the engine's text.
class IndexError : public std::runtime_error
{
public:
    explicit IndexError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text)
    {
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

} // namespace qm::search
