// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/YearPage.h"

#include "common/Category.h"
#include "printing/CategoryLook.h"
#include "printing/Legend.h"
#include "printing/PageCanvas.h"
#include "printing/SundayFirstWeeks.h"

#include <QLocale>
#include <QPainter>

namespace qm::printing
{
namespace
{

// Sizes are given in points and multiplied by kUnit to get page units.
constexpr qreal kUnit = PageCanvas::kPoint;
constexpr qreal kTitlePoints = 24;
constexpr qreal kMonthNamePoints = 10;
constexpr qreal kWeekdayPoints = 6.5;
constexpr qreal kGutterPoints = 12;
constexpr int kMonths = 12;
constexpr int kDaysInWeek = SundayFirstWeeks::kDays;
// Every small month has room for six weeks, so that the months of a row line up.
constexpr int kWeeks = 6;

} // namespace

YearPage::YearPage(const DiaryExcerpt& excerpt, const QRectF& area)
    : m_excerpt(excerpt), m_year(excerpt.request.first.year()),
      m_columns(area.width() > area.height() ? 4 : 3)
{
    // The title band is 1.5 times the title's point size.
    const qreal titleHeight = kTitlePoints * 1.5 * kUnit;
    m_title = QRectF(area.left(), area.top(), area.width(), titleHeight);
    // The legend is pinned to the bottom of the area. The months fill the space between the title
    // and the legend, clamped to zero when the area is too short.
    m_legend =
        QRectF(area.left(), area.bottom() - Legend::height(), area.width(), Legend::height());
    m_months = QRectF(area.left(), m_title.bottom(), area.width(),
                      qMax(0.0, m_legend.top() - m_title.bottom()));
}

QRectF YearPage::monthRect(int month) const
{
    const int rows = kMonths / m_columns;
    const qreal gutter = kGutterPoints * kUnit;
    // The gutters are taken out first. With 3 columns, each month gets (width − 2 gutters) / 3.
    const qreal width = (m_months.width() - gutter * (m_columns - 1)) / m_columns;
    const qreal height = (m_months.height() - gutter * (rows - 1)) / rows;
    const int index = month - 1;
    // The column is index % m_columns and the row is index / m_columns. Month 5 on a wide page has
    // index 4, which lands in column 0, row 1.
    return QRectF(m_months.left() + (width + gutter) * (index % m_columns),
                  m_months.top() + (height + gutter) * (index / m_columns), width, height);
}

QRectF YearPage::cellRect(QDate day) const
{
    // A day outside the page's year has no cell and gets an empty rectangle.
    if (day.year() != m_year)
        return {};
    const QRectF box = monthRect(day.month());
    // Cells start below the month name and the weekday row. Each of those is 1.6 times its point
    // size, matching nameHeight and weekdayHeight in paintMonth.
    const qreal top = box.top() + (kMonthNamePoints * 1.6 + kWeekdayPoints * 1.6) * kUnit;
    const qreal width = box.width() / kDaysInWeek;
    // The height is always split into six rows, so a four-week month leaves its lower rows empty.
    const qreal height = (box.bottom() - top) / kWeeks;
    // The index counts days from the Sunday that opens the month's first row. For a month
    // beginning on a Wednesday, the 1st has index 3 (column 3, row 0) and the 5th has index 7
    // (column 0, row 1).
    const qint64 index = SundayFirstWeeks::firstShown(day).daysTo(day);
    return QRectF(box.left() + width * qreal(index % kDaysInWeek),
                  top + height * qreal(index / kDaysInWeek), width, height);
}

void YearPage::paint(const PageCanvas& canvas) const
{
    QPainter& painter = canvas.painter();
    painter.save();
    painter.setPen(Qt::black);
    painter.setFont(PageCanvas::font(kTitlePoints, true));
    painter.drawText(m_title, Qt::AlignLeft | Qt::AlignTop, m_excerpt.request.title());
    painter.restore();
    // Months are painted after the title and before the legend, each in its own save/restore.
    for (int month = 1; month <= kMonths; ++month)
        paintMonth(canvas, month);
    Legend::paint(canvas, m_legend, m_excerpt.categoryCounts(), m_excerpt.daysWithNotes(), true);
}

void YearPage::paintMonth(const PageCanvas& canvas, int month) const
{
    QPainter& painter = canvas.painter();
    const QLocale locale;
    const QRectF box = monthRect(month);
    const qreal nameHeight = kMonthNamePoints * 1.6 * kUnit;
    const qreal weekdayHeight = kWeekdayPoints * 1.6 * kUnit;
    const qreal width = box.width() / kDaysInWeek;

    painter.save();
    painter.setPen(Qt::black);
    painter.setFont(PageCanvas::font(kMonthNamePoints, true));
    painter.drawText(QRectF(box.left(), box.top(), box.width(), nameHeight), Qt::AlignCenter,
                     locale.standaloneMonthName(month));
    painter.setFont(PageCanvas::font(kWeekdayPoints, true));
    // Column 0 is Sunday, as mapped by weekdayOf.
    for (int column = 0; column < kDaysInWeek; ++column) {
        painter.drawText(
            QRectF(box.left() + width * column, box.top() + nameHeight, width, weekdayHeight),
            Qt::AlignCenter,
            locale.standaloneDayName(SundayFirstWeeks::weekdayOf(column), QLocale::NarrowFormat));
    }

    const QDate first(m_year, month, 1);
    const QRectF firstCell = cellRect(first);
    // Every cell on the page has the same size, so the first cell sizes the fonts for the whole
    // month. The number is 42% of the cell height, capped at 9 points, then divided by kUnit
    // because font() takes points.
    const QFont numberFont = PageCanvas::font(qMin(firstCell.height() * 0.42, 9 * kUnit) / kUnit);
    const QFont letterFont =
        PageCanvas::font(qMin(firstCell.height() * 0.3, 6 * kUnit) / kUnit, true);
    // The border is at least half a point and otherwise grows with the cell.
    const qreal border = qMax(0.5 * kUnit, firstCell.height() / 22);
    // The loop ends when addDays crosses into the next month.
    for (QDate day = first; day.month() == month; day = day.addDays(1)) {
        const QRectF cell = cellRect(day);
        const PrintedDay printed = m_excerpt.dayAt(day);
        // Category 0 gets no tint or letter.
        if (printed.category > 0) {
            const Category& category = kCategories[std::size_t(printed.category)];
            CategoryLook::paintCell(painter, cell, category, border);
            painter.setFont(letterFont);
            painter.setPen(Qt::black);
            // The letter's inset scales with the border, so the letter stays clear of it.
            const qreal inset = border * 2.6;
            painter.drawText(cell.adjusted(inset, inset * 0.6, -inset, -inset),
                             Qt::AlignRight | Qt::AlignTop, category.letterText());
        }
        if (printed.hasNote)
            Legend::paintNoteMark(canvas, cell, cell.height() * 0.3);
        // The grey outline and the day number are drawn after the tint and the note mark, so they
        // stay on top.
        painter.setPen(QPen(QColor(170, 170, 170), 0.4 * kUnit));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cell);
        painter.setPen(Qt::black);
        painter.setFont(numberFont);
        painter.drawText(cell.adjusted(cell.width() * 0.12, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::number(day.day()));
    }
    painter.restore();
}

} // namespace qm::printing
