// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::test
{

class RadicaleServer;

// Gives the diary the sync account of the test server's user, by the server's root: the
// calendar is found (or made) by its name at the first run.
void joinServer(const QString& diaryPath, const RadicaleServer& server);

} // namespace qm::test
