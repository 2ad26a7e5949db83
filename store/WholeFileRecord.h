// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::store
{

// The state of a diary's files (SourceState) when every page of it last read as the engine wrote
// it: after a full check, or when the program closed the file after its own writes. While the
// files still hold that state, no program has written to them since, so the file is still whole
// and need not be read through again before a write. Kept in a small file per diary in the
// program's cache folder, named by a hash of the diary's full path, never beside the diary; a
// record that is missing, unreadable or outdated only means the check runs again.
class WholeFileRecord
{
public:
    // Whether the diary at that full path is as it was when it was last known whole.
    static bool holds(const QString& filePath);
    // The diary at that full path is whole as it is now.
    static void store(const QString& filePath);
    // Where the record of the diary at that full path is kept.
    static QString recordPath(const QString& filePath);
};

} // namespace qm::store
