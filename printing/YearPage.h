// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/DiaryExcerpt.h"

#include <QDate>
#include <QRectF>

namespace qm::printing
{

class PageCanvas;

// The page of a year: twelve small months (three across on an upright page, four on a wide
// one), Sunday first as in the year view, each day with its category's tint, border and letter
// and a dark corner when it has a note; the key below counts the year's days of each category
// and the days with notes.
class YearPage
{
public:
    // area: the part of the page in units (see PageCanvas) above the page's foot.
    YearPage(const DiaryExcerpt& excerpt, const QRectF& area);

    // The cell of a day of the year, in units.
    QRectF cellRect(QDate day) const;
    void paint(const PageCanvas& canvas) const;

private:
    QRectF monthRect(int month) const;
    void paintMonth(const PageCanvas& canvas, int month) const;

    const DiaryExcerpt& m_excerpt;
    int m_year;
    int m_columns;
    QRectF m_title;
    QRectF m_months;
    QRectF m_legend;
};

} // namespace qm::printing
