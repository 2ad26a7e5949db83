// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::help
{

// The user guide in Markdown: how to use the program, then every key. It is docs/user-guide.md,
// built into the program.
QString userGuideMarkdown();

} // namespace qm::help
