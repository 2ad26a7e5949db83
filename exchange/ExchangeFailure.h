// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

namespace qm::exchange
{

// An export or an import that cannot be done at all; the text for the user names the file and
// the reason.
class ExchangeFailure : public std::runtime_error
{
public:
    explicit ExchangeFailure(const QString& text)
        : std::runtime_error(text.toStdString()), m_text(text)
    {
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

} // namespace qm::exchange
