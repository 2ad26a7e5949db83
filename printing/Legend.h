// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/DiaryExcerpt.h"

#include <QRectF>
#include <QString>

namespace qm::printing
{

class PageCanvas;

// The key under a month or a year: each category's sample (its tint, border and letter) with
// its name and how many days of the page carry it ("Event 5"), then how many days have notes.
class Legend
{
public:
    static qreal height();
    // counts: by category index, as DiaryExcerpt::categoryCounts gives them. noteMark: the
    // page marks the days with notes (the year does), so the key shows the mark too.
    static void paint(const PageCanvas& canvas, const QRectF& area, const CategoryCounts& counts,
                      int daysWithNotes, bool noteMark);

    static QString countText(int categoryIndex, int count);
    static QString notesText(int daysWithNotes);
    // The corner a year's day with a note is marked with.
    static void paintNoteMark(const PageCanvas& canvas, const QRectF& cell, qreal size);
};

} // namespace qm::printing
