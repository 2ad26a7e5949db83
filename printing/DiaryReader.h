// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/DiaryExcerpt.h"
#include "printing/PageRequest.h"

#include <QString>

namespace qm::printing
{

// How much of a day's note its pages read at most: some fifty pages of text. A note of a
// hundred megabytes is printed as far as this, with a line that says how much more it holds.
inline constexpr int kDayNoteCharacters = 150000;

// Reads what a request's pages show from a database file: only the rows of the request's days,
// through a read-only connection of its own, in one read transaction so that the pages show the
// file as it was at one moment (the calendar window may be writing to it meanwhile).
//
// A day's category and note are those of its first Master row, as the calendar shows them; a
// day's rows are found by the day's date text ("yyyy-MM-dd"), as the calendar finds them.
class DiaryReader
{
public:
    // Throws store::StoreError for a file that is missing, is no database, cannot be read, or
    // lacks the tables and fields the pages need.
    static DiaryExcerpt read(const QString& path, const PageRequest& request);
};

} // namespace qm::printing
