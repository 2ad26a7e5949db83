// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

namespace qm::exchange
{

// The text of bytes in the Windows-1252 code page, as older Windows programs write files: Latin-1
// with printable characters (€, „, ‚, curly quotes, dashes, Œ, š, ...) in place of the control
// codes 0x80 to 0x9F. The five codes the page leaves unassigned stay the control characters.
QString fromWindows1252(QByteArrayView bytes);

} // namespace qm::exchange
