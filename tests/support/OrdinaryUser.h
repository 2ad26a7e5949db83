// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>

namespace qm::test
{

// While alive, the test acts as an ordinary user, so that file permissions apply: root reads and
// deletes every file. A test that does not run as root is an ordinary user already.
class OrdinaryUser
{
public:
    OrdinaryUser()
    {
        if (::geteuid() == 0)
            m_wasRoot = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
        m_active = ::geteuid() != 0;
    }
    ~OrdinaryUser()
    {
        if (m_wasRoot) {
            [[maybe_unused]] const int u = ::seteuid(0);
            [[maybe_unused]] const int g = ::setegid(0);
        }
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    bool active() const { return m_active; }

private:
    static constexpr uid_t kNobody = 65534;
    bool m_wasRoot = false;
    bool m_active = false;
};

} // namespace qm::test
