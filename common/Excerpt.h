// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm
{

// How many characters of the user's own text a message quotes at most.
inline constexpr qsizetype kExcerptCharacters = 80;

// The beginning of a text for a message, a status line or a printed line: at most that many
// characters, the last an ellipsis when the text was longer, on one line (line breaks and tabs
// become blanks, other control characters are left out) and never ending in half a surrogate
// pair. A text of any size costs no more than the excerpt: a box laying out megabytes of a title
// would hold up the window for minutes.
QString excerpt(QStringView text, qsizetype characters = kExcerptCharacters);

} // namespace qm
