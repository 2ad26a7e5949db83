// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace qm::credentials
{

// The passwords of sync accounts, in the desktop's keychain under the program's name, one per
// server address and user name. A password is never written to the diary, a settings file, a log
// or a message: where the keychain cannot be reached, the caller is told why (without the
// password) and asks again next time.
//
// Each call waits for the keychain's answer (a D-Bus round trip, a prompt to unlock it) in a local
// event loop that takes no user input. The keychain's jobs belong to the application's main
// thread: call it there (the window's thread, or a windowless command's), never from a worker.
class PasswordStore
{
public:
    struct Failure {
        QString reason; // the keychain's own words, naming neither the password nor the user
    };

    // The password kept for the account; none when the keychain holds none for it. A failure to
    // reach the keychain is told in failure (when given) and also gives none.
    static std::optional<QString> read(const QString& server, const QString& user,
                                       Failure* failure = nullptr);
    // Keeps the password, replacing any kept before for the account. False with the reason when
    // the keychain did not take it.
    static bool write(const QString& server, const QString& user, const QString& password,
                      Failure* failure = nullptr);
    // Forgets the account's password; true when none is kept afterwards.
    static bool remove(const QString& server, const QString& user, Failure* failure = nullptr);

    // The keychain entry's name for an account.
    static QString entryKey(const QString& server, const QString& user);
};

} // namespace qm::credentials
