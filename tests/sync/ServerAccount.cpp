// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/sync/ServerAccount.h"

#include "store/Connection.h"
#include "syncstate/SyncState.h"
#include "tests/support/RadicaleServer.h"

namespace qm::test
{

// Opens the diary and stores an account holding the server's root URL and user name, without a
// password, inside the connection's write call.
void joinServer(const QString& diaryPath, const RadicaleServer& server)
{
    auto connection = store::Connection::open(diaryPath, {});
    syncstate::SyncState state(*connection);
    syncstate::SyncAccount account;
    account.serverUrl = server.rootUrl().toString();
    account.userName = server.user();
    connection->write([&] { state.setAccount(account); });
}

} // namespace qm::test
