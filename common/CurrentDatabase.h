// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm
{

// The full path of the database file opened or created last; empty at start. The database window
// writes it, the calendar window binds its data sources to it.
QString& CurrentDatabase();

} // namespace qm
