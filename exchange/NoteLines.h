// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace qm::exchange
{

// True when the note holds the text's lines one after the other.
bool holdsLines(const QString& note, const QString& text);

// The note with the first place where it holds the text's lines replaced (none: taken out), or
// nothing when it does not hold them. The other lines keep their own line breaks.
std::optional<QString> withLinesReplaced(const QString& note, const QString& text,
                                         const std::optional<QString>& replacement);

} // namespace qm::exchange
