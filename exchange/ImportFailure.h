#pragma once

#include <QString>
#include <stdexcept>

namespace qm::exchange
{

// A file that cannot be imported at all; the text names the file and the reason.
class ImportFailure : public std::runtime_error
{
public:
    explicit ImportFailure(const QString& text)
        : std::runtime_error(text.toStdString()), m_text(text)
    {
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

} // namespace qm::exchange
