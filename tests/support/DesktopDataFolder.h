// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace qm::test
{

// The desktop's data folder for one test: set through XDG_DATA_HOME, as the desktop sets it,
// and put back when the test is done.
class DesktopDataFolder
{
public:
    explicit DesktopDataFolder(const QString& folder) : m_old(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
    }
    ~DesktopDataFolder()
    {
        if (m_old.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_old);
    }
    DesktopDataFolder(const DesktopDataFolder&) = delete;
    DesktopDataFolder& operator=(const DesktopDataFolder&) = delete;

private:
    QByteArray m_old;
};

} // namespace qm::test
