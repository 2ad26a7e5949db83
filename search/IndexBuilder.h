// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <stop_token>

namespace qm::exchange
{
struct KeptDetails;
}

namespace qm::search
{

class IndexDatabase;

// Builds an index of every note and every appointment description of a database file, for the
// days the calendar shows (1990 to 2100), with the location and description an appointment's
// event kept from another program has (see exchange::KeptDetails).
//
// The file is read through a read-only connection of its own, a batch of rows at a time. Each
// batch is a short read of its own, so the program's writes to the file never wait long behind
// the build; a write made while the build runs reaches the index through its own update
// (DiaryIndex replays them), so rows that change between two batches come out right.
class IndexBuilder
{
public:
    // Told after each batch: how many rows were read of how many there are.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // The index of the file at path, or nothing when a stop was requested on the way. Throws
    // store::StoreError when the file cannot be read and IndexError when the index cannot be
    // made. A file without one of the tables (or its fields) gives an index without its texts.
    static std::unique_ptr<IndexDatabase> build(const QString& path, std::stop_token stop,
                                                const Progress& progress = {});

    // An appointment's text as the index holds it: its description followed by what its event
    // from another program tells beyond it (detailsText: where, and the event's description),
    // so that a search finds it by those words too.
    static QString appointmentText(const QString& desc, const QString& details);
    static QString detailsText(const exchange::KeptDetails& details);
};

} // namespace qm::search
