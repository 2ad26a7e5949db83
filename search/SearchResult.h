// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/SearchHit.h"

#include <QList>
#include <QString>

namespace qm::search
{

// What a search answers: the hits, newest day first, or why there are none.
struct SearchResult {
    enum class Status {
        Blank,    // nothing typed: nothing to show
        NoWords,  // only punctuation or quotes: no word to look for, so no results
        Found,    // searched; hits may still be empty ("no results")
        NotReady, // the index is not built yet; ask again when it is
        Failed,   // the index could not be built; message says why
    };

    Status status = Status::Blank;
    QList<SearchHit> hits;
    bool hasMore = false; // more hits than were asked for lie further back in time
    QString message;      // for Failed: the reason, naming the file
};

} // namespace qm::search
