// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/support/SessionBus.h"

#include <QString>
#include <sys/types.h>

namespace qm::test
{

// A desktop where assistive tools listen, for this test program alone: an X server of its own
// (Xvfb on a free display), a private session bus and the accessibility bus on it
// (at-spi-bus-launcher). Made before the QApplication, it points this process and those it
// starts at them (DISPLAY, DBUS_SESSION_BUS_ADDRESS, the xcb platform, Qt's accessibility always
// on). Stopped when it goes.
class AccessibleDesktop
{
public:
    AccessibleDesktop();
    ~AccessibleDesktop();
    AccessibleDesktop(const AccessibleDesktop&) = delete;
    AccessibleDesktop& operator=(const AccessibleDesktop&) = delete;

    // Why the desktop is not there; empty when it is.
    const QString& failure() const { return m_failure; }
    const QString& display() const { return m_display; }

private:
    SessionBus m_bus;
    QString m_failure;
    QString m_display;
    pid_t m_xvfb = 0;
    pid_t m_launcher = 0;
};

} // namespace qm::test
