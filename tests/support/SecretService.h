// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

#include "tests/support/SessionBus.h"

namespace qm::test
{

// A desktop keychain of the test's own: a private session bus and the Secret Service daemon on
// it, with a new keyring in a scratch folder, unlocked. The process's session bus is pointed at
// it, so it must be made before anything in the process first speaks to the session bus; both
// daemons are stopped when it goes. Nothing of the user's own keyring is read or written.
class SecretService
{
public:
    SecretService();
    ~SecretService();
    SecretService(const SecretService&) = delete;
    SecretService& operator=(const SecretService&) = delete;

    // Empty when both daemons run; otherwise why not (not installed, did not start).
    QString failure() const { return m_failure; }

private:
    QTemporaryDir m_folder;
    SessionBus m_bus;
    QString m_failure;
};

} // namespace qm::test
