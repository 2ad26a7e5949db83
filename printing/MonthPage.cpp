// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/MonthPage.h"

#include "common/Category.h"
#include "printing/CategoryLook.h"
#include "printing/Legend.h"
#include "printing/PageCanvas.h"
#include "printing/SundayFirstWeeks.h"
#include "printing/WrappedText.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace qm::printing
{
namespace
{

// Every size below is given in points and multiplied by kUnit to get canvas units, so the 11-point
// day number is 11 × 10 = 110 units tall.
constexpr qreal kUnit = PageCanvas::kPoint;
constexpr qreal kTitlePoints = 20;
constexpr qreal kHeadingPoints = 9;
constexpr qreal kNumberPoints = 11;
constexpr qreal kNotePoints = 7.5;
constexpr qreal kCountPoints = 7;
constexpr qreal kPaddingPoints = 5;
constexpr qreal kBorderPoints = 1.4;
// The grid always has this many columns; the headings, cellAt and the painting loop all divide the
// grid's width by it.
constexpr int kDaysInWeek = SundayFirstWeeks::kDays;

} // namespace

// The title and the headings stack down from the area's top, the legend sits on the area's bottom,
// and the grid takes whatever lies between them. m_grid is built last because it is measured from
// m_headings and m_legend.
MonthPage::MonthPage(const DiaryExcerpt& excerpt, const QRectF& area)
    : m_excerpt(excerpt), m_area(area), m_month(excerpt.request.first)
{
    m_firstShown = SundayFirstWeeks::firstShown(m_month);
    m_weeks = SundayFirstWeeks::weekCount(m_month);

    // Each strip is its font size times a line spacing: the title is 20 × 1.6 = 32 pt (320 units)
    // and the headings 9 × 1.8 = 16.2 pt (162 units).
    const qreal titleHeight = kTitlePoints * 1.6 * kUnit;
    const qreal headingHeight = kHeadingPoints * 1.8 * kUnit;
    m_title = QRectF(area.left(), area.top(), area.width(), titleHeight);
    m_headings = QRectF(area.left(), m_title.bottom(), area.width(), headingHeight);
    m_legend =
        QRectF(area.left(), area.bottom() - Legend::height(), area.width(), Legend::height());
    // When the area is too short for the title, headings and legend, the grid's height is clamped
    // to 0 instead of going negative, and every cell is then flat.
    m_grid = QRectF(area.left(), m_headings.bottom(), area.width(),
                    qMax(0.0, m_legend.top() - m_headings.bottom()));
}

QRectF MonthPage::cellRect(QDate day) const
{
    // Only days of the page's own month have a cell. The greyed days of neighbouring months get an
    // empty rectangle, and PrintDocument::dayRect passes that on as empty.
    if (day.year() != m_month.year() || day.month() != m_month.month())
        return {};
    // The grid index is the day's distance from the first day shown. A day 9 days after it has
    // index 9, which is column 9 % 7 = 2 and row 9 / 7 = 1.
    return cellAt(m_firstShown.daysTo(day));
}

QRectF MonthPage::cellAt(qint64 index) const
{
    // The cell size is recomputed on each call from the grid, which has m_weeks rows.
    const qreal width = m_grid.width() / kDaysInWeek;
    const qreal height = m_grid.height() / m_weeks;
    return QRectF(m_grid.left() + width * qreal(index % kDaysInWeek),
                  m_grid.top() + height * qreal(index / kDaysInWeek), width, height);
}

QString MonthPage::appointmentsText(int count)
{
    // A count of zero or less gives an empty string, and paintDay then draws no count line; 1
    // takes the singular text and any larger count the plural one.
    if (count <= 0)
        return {};
    return count == 1 ? QCoreApplication::translate("Printing", "1 appointment")
                      : QCoreApplication::translate("Printing", "%1 appointments").arg(count);
}

void MonthPage::paint(const PageCanvas& canvas) const
{
    QPainter& painter = canvas.painter();
    // The pen and fonts set here are undone by restore before Legend::paint runs, so the legend
    // starts from the painter's state as the canvas left it.
    painter.save();
    painter.setPen(Qt::black);
    painter.setFont(PageCanvas::font(kTitlePoints, true));
    painter.drawText(m_title, Qt::AlignLeft | Qt::AlignTop, m_excerpt.request.title());

    const QLocale locale;
    const QFont headingFont = PageCanvas::font(kHeadingPoints, true);
    const QFontMetricsF headingMetrics = canvas.metrics(headingFont);
    const qreal width = m_grid.width() / kDaysInWeek;
    // The days' whole names, or their short ones where a column is too narrow for them.
    QLocale::FormatType names = QLocale::LongFormat;
    // If even one weekday's full name is wider than 95% of a column, all seven headings switch to
    // short names so they stay uniform. With 400-unit columns, any name wider than 380 units
    // triggers this.
    for (int weekday = 1; weekday <= kDaysInWeek; ++weekday) {
        if (headingMetrics.horizontalAdvance(locale.standaloneDayName(weekday)) > width * 0.95)
            names = QLocale::ShortFormat;
    }
    painter.setFont(headingFont);
    // Columns follow SundayFirstWeeks::weekdayOf, the same order the grid's days follow, so each
    // heading stands above its own days.
    for (int column = 0; column < kDaysInWeek; ++column) {
        painter.drawText(QRectF(m_headings.left() + width * column, m_headings.top(), width,
                                m_headings.height()),
                         Qt::AlignCenter,
                         locale.standaloneDayName(SundayFirstWeeks::weekdayOf(column), names));
    }

    const QColor gridColour(150, 150, 150);
    // Each of the m_weeks × 7 cells gets a date counted on from m_firstShown. Days of the month
    // are painted in full; the others are only filled grey.
    for (int i = 0; i < m_weeks * kDaysInWeek; ++i) {
        const QDate day = m_firstShown.addDays(i);
        const QRectF cell = cellAt(i);
        if (day.month() == m_month.month())
            paintDay(canvas, day, cell);
        else
            painter.fillRect(cell, QColor(238, 238, 238));
        // The cell's outline is drawn after its content so that paintDay's tint and border cannot
        // cover it. The pen and brush are reset each time because paintDay changes the painter.
        painter.setPen(QPen(gridColour, 0.6 * kUnit));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cell);
    }
    // The outer frame is drawn last, at 1 pt against the cells' 0.6 pt, so it lies over the edges
    // of the outer cells.
    painter.setPen(QPen(Qt::black, 1 * kUnit));
    painter.drawRect(m_grid);
    painter.restore();

    Legend::paint(canvas, m_legend, m_excerpt.categoryCounts(), m_excerpt.daysWithNotes(), false);
}

void MonthPage::paintDay(const PageCanvas& canvas, QDate day, const QRectF& cell) const
{
    QPainter& painter = canvas.painter();
    const PrintedDay printed = m_excerpt.dayAt(day);
    // A category of 0 means none, so the day gets no tint, border or badge; a positive value
    // indexes kCategories.
    const Category* category =
        printed.category > 0 ? &kCategories[std::size_t(printed.category)] : nullptr;
    if (category)
        CategoryLook::paintCell(painter, cell, *category, kBorderPoints * kUnit);

    const qreal padding = kPaddingPoints * kUnit;
    // The inner box is padded 5 pt (50 units) at the sides and 0.6 of that (30 units) at the top
    // and bottom.
    const QRectF inner = cell.adjusted(padding, padding * 0.6, -padding, -padding * 0.6);
    const QFont numberFont = PageCanvas::font(kNumberPoints, true);
    const QFontMetricsF numberMetrics = canvas.metrics(numberFont);
    painter.setPen(Qt::black);
    painter.setFont(numberFont);
    painter.drawText(QRectF(inner.left(), inner.top(), inner.width(), numberMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::number(day.day()));
    if (category) {
        // The badge is a square 0.9 times the height of the number line. It is set against the
        // right edge and centred vertically on that line.
        const qreal side = numberMetrics.height() * 0.9;
        CategoryLook::paintBadge(painter,
                                 QRectF(inner.right() - side,
                                        inner.top() + (numberMetrics.height() - side) / 2, side,
                                        side),
                                 *category, PageCanvas::font(kNumberPoints * 0.65, true));
    }

    // bottom marks the lowest point the note may reach. When a count line is shown, it takes the
    // cell's last line and moves bottom up to that line's top.
    qreal bottom = inner.bottom();
    const QString count = appointmentsText(printed.appointments);
    if (!count.isEmpty()) {
        const QFont countFont = PageCanvas::font(kCountPoints, false, true);
        const QFontMetricsF countMetrics = canvas.metrics(countFont);
        const QRectF line(inner.left(), inner.bottom() - countMetrics.height(), inner.width(),
                          countMetrics.height());
        painter.setFont(countFont);
        // In a narrow cell the count is cut with an ellipsis instead of running past the cell.
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         countMetrics.elidedText(count, Qt::ElideRight, line.width()));
        bottom = line.top();
    }

    if (!printed.hasNote)
        return;
    // The note is wrapped to the inner width using the device's metrics, so the line breaks match
    // the painted text.
    const WrappedText note(printed.note.trimmed(), PageCanvas::font(kNotePoints), inner.width(),
                           canvas.device());
    const qreal top = inner.top() + numberMetrics.height() + 0.1 * padding;
    // Only whole lines fit, so the division is truncated: 300 units of space at a line height of
    // 95 gives 3 lines. When the count line leaves no room, fitting is zero or negative and no
    // note line is drawn.
    const int fitting = int((bottom - top) / note.lineHeight());
    const int shown = qMin(fitting, note.lineCount());
    for (int i = 0; i < shown; ++i) {
        const QPointF at(inner.left(), top + i * note.lineHeight());
        // The last line that is drawn goes through drawLastLine and the others through drawLine.
        if (i + 1 == shown)
            note.drawLastLine(painter, i, at);
        else
            note.drawLine(painter, i, at);
    }
}

} // namespace qm::printing
