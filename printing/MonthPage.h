// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/DiaryExcerpt.h"

#include <QDate>
#include <QRectF>
#include <QString>

class QPaintDevice;

namespace qm::printing
{

class PageCanvas;

// The page of a month: its title, the weekday headings and a grid of the weeks it spans, Sunday
// first as in the month view. Each day of the month shows its number, its category (tint,
// border and letter), the first lines of its note and how many appointments it has; the key
// below counts the month's days of each category.
class MonthPage
{
public:
    // area: the part of the page in units (see PageCanvas) above the page's foot.
    MonthPage(const DiaryExcerpt& excerpt, const QRectF& area);

    // The cell of a day of the month, in units; empty for any other day.
    QRectF cellRect(QDate day) const;
    void paint(const PageCanvas& canvas) const;

    // "3 appointments", "1 appointment"; empty for none.
    static QString appointmentsText(int count);

private:
    // The cell of the grid's index-th day (0: the Sunday the grid begins with).
    QRectF cellAt(qint64 index) const;
    void paintDay(const PageCanvas& canvas, QDate day, const QRectF& cell) const;

    const DiaryExcerpt& m_excerpt;
    QRectF m_area;
    QDate m_month;
    QDate m_firstShown;
    int m_weeks;
    QRectF m_title;
    QRectF m_headings;
    QRectF m_grid;
    QRectF m_legend;
};

} // namespace qm::printing
