// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/support/TempDir.h"

#include <QString>

namespace qm::test
{

// A private D-Bus session bus in a scratch folder, with no service it could start by itself: a
// service is on it only when a test puts one there. Stopped when it goes.
class SessionBus
{
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Why the bus is not there; empty when it is.
    const QString& failure() const { return m_failure; }
    const QString& address() const { return m_address; }

private:
    TempDir m_folder;
    QString m_failure;
    QString m_address;
    qint64 m_pid = 0;
};

} // namespace qm::test
