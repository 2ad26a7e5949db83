// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

namespace qm::syncstate
{

// Why a sync step could not be done, in a text for the user (never with a password in it).
class SyncFailure : public std::runtime_error
{
public:
    explicit SyncFailure(const QString& text) : std::runtime_error(text.toStdString()), m_text(text)
    {
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

} // namespace qm::syncstate
