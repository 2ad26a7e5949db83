// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::printing
{

// What the pages show of one day, as its first row in Master gives it and the appointments
// that lie on it.
struct PrintedDay {
    int category = 0;     // index into kCategories; 0 for none
    bool hasNote = false; // a note with more than blanks in it
    // The note's beginning: the month's cells read a little of it, a day's pages at most
    // kDayNoteCharacters (DiaryReader.h); noteLength counts the characters of the whole note.
    QString note;
    qint64 noteLength = 0;
    int appointments = 0; // read only for the month's page
};

} // namespace qm::printing
