// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace qm::store
{

// What the file system tells of a diary's data: for the file and its write-ahead log (an empty
// log counts as none), whether it exists, which file it is (device and inode), its size and its
// times of last change (content and metadata, in nanoseconds). Every write, by this program or any
// other, moves the time of the metadata's change, which no program can set back; so an equal state
// means unchanged data, except for a write within the same tick of the file system's clock as the
// state was taken. A state taken within seconds of the files' last change therefore also keeps a
// hash of their content, which a later comparison reads again.
class SourceState
{
public:
    // The state of the diary's files now; with the content's hash when they changed only just.
    // Files larger than largestHashed (when not negative) then get a hash of the engine's headers
    // only, which every commit of another program through the engine changes: reading the whole
    // of a large diary costs more than what the state is kept to spare.
    static SourceState of(const QString& databasePath, qint64 largestHashed = -1);

    // Whether the diary still holds the data it held when this state was taken: the files' state
    // is the same and, where a hash was kept, so is their content.
    bool stillHolds(const QString& databasePath) const;

    bool valid() const { return !m_stamps.isEmpty(); }
    // Whether the content was hashed, the files having changed only just.
    bool hasContentHash() const { return !m_contentHash.isEmpty(); }

    // As a line of text and back, for the records kept of a diary (beside a backup, or of the file
    // last known whole); an unreadable line gives an
    // invalid state.
    QByteArray toText() const;
    static SourceState fromText(const QByteArray& text);

    friend bool operator==(const SourceState&, const SourceState&) = default;

private:
    QByteArray m_stamps;
    QByteArray m_contentHash;
};

} // namespace qm::store
