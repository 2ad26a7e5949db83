// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/MarkedText.h"

#include <QString>

namespace qm::search
{

// One place where the search found its words: a day's note or one appointment.
struct SearchHit {
    enum class Kind { Note, Appointment };

    Kind kind = Kind::Note;
    QString day;       // "yyyy-MM-dd"
    QString beginTime; // an appointment's begin, "HH:mm"; empty when it has none
    QString key;       // an appointment's key, "yyyy-MM-dd HH:mm:ss"; empty for a note
    MarkedText snippet;

    friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

} // namespace qm::search
