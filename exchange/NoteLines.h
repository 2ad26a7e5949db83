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

// What took the place of the text's lines in a note: before held them, now does not. The lines
// of now between those that stood before and after them (empty when they were only taken out);
// nothing when before did not hold them or the lines around them changed as well.
std::optional<QString> replacedLines(const QString& before, const QString& text,
                                     const QString& now);

} // namespace qm::exchange
