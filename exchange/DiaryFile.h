// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

namespace qm::store
{
class Connection;
}

namespace qm::exchange
{

// A diary file opened through the store for an export or an import: its tables Appoint and
// Master with the fields the exchange reads and writes, their names as the file spells them
// (quoted for SQL, taken from the file's own schema), and the size of the appointment text.
class DiaryFile
{
public:
    // Throws store::StoreError: no such file, not a database, no table Appoint or Master, or a
    // field of them missing.
    DiaryFile(const QString& path, bool readOnly);
    ~DiaryFile();
    DiaryFile(const DiaryFile&) = delete;
    DiaryFile& operator=(const DiaryFile&) = delete;

    store::Connection& connection() const { return *m_connection; }

    struct Appoint {
        QString table, date, beginTime, endTime, desc, key;
        int descSize = 0;
    };
    struct Master {
        QString table, date, notes, styleSet;
    };
    const Appoint& appoint() const { return m_appoint; }
    const Master& master() const { return m_master; }

private:
    std::shared_ptr<store::Connection> m_connection;
    Appoint m_appoint;
    Master m_master;
};

} // namespace qm::exchange
