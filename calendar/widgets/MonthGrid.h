// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calendar/widgets/DayMark.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPair>
#include <QRect>
#include <QStaticText>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class QFontMetricsF;
class QPainter;

namespace qm::widgets
{

class DayLineMap;
class DayMarkMap;
class DayStyleMap;
class StyleSetList;

// The layout and painting of one month as a grid: a row of weekday headings over six weeks of
// seven days, Sunday first. Shared by the month view (one large grid) and the year view (twelve
// small ones). Only the 42 cells of the grid are looked at, so painting costs the same whatever
// the number of styled days.
//
// Besides its colour a day carries marks, in dark ink that reads on white and on every category
// colour: a folded corner at the top right for a note; the number of appointments at the bottom
// right, or in a small cell a square there; its style set's letter at the bottom left,
// where the cell has room for it beside the day's number. Every mark, today's ring and the
// frames stay inside their cell and a pixel clear of the number, at any size and device pixel
// ratio: a mark that does not fit takes a smaller form (a smaller count, a square, a bar beside
// the number, a line under it).
//
// A grid given lines of text for its days (the month view's) writes them below each day's number
// where the cell has room: each line in the day number's ink, cut short with an ellipsis, inside
// the selection frame and clear of the number, today's ring and the marks. A line needs its
// whole height and room for ten characters of its type; a cell without that room shows none.
class MonthGrid
{
public:
    static constexpr int kWeeks = 6;
    static constexpr int kDays = 7;

    // The numbers 1..31 laid out once for a font, so a repaint does not lay out text again.
    struct DayNumbers {
        QFont font;
        std::array<QStaticText, 32> texts;
        const QStaticText& of(const QFont& wanted, int number);
    };
    // The days' lines cut to their widths and laid out once for a font, so that a repaint of the
    // same month at the same size lays out no text again.
    struct LineTexts {
        QFont font;
        QHash<QPair<QString, int>, QStaticText> texts;
        const QStaticText& of(const QFont& wanted, const QString& line, int width);
    };

    struct Look {
        QFont dayFont;
        QFont headingFont;
        QStringList headings;              // seven, Sunday first
        bool showNeighbours = true;        // days of the months before and after, dimmed
        int selectionFrame = 3;            // pixels of the frame around a selected day
        DayNumbers* numbers = nullptr;     // kept by the view: the day font laid out once
        DayNumbers* boldNumbers = nullptr; // ... and its bold form
        QColor paper = Qt::white;          // the view's palette: its background ...
        QColor ink = Qt::black;            // ... and its text
        QFont lineFont;                    // the type of the days' lines of text
        LineTexts* lineTexts = nullptr;    // kept by the view: the lines laid out once
    };
    // A line of text as a paint wrote it into a day's cell: where, and what it reads (elided).
    struct ShownLine {
        QDate day;
        QRect rect;
        QString text;
    };
    struct State {
        const DayStyleMap* styles = nullptr;
        const StyleSetList* styleSets = nullptr;
        const DayMarkMap* marks = nullptr;
        const DayLineMap* lines = nullptr; // none: no lines are written
        std::function<bool(QDate)> isSelected;
        QDate current; // gets the focus frame when focused is set
        QDate today;   // gets a ring
        bool focused = false;
        QList<ShownLine>* shownLines = nullptr; // when given, told every line written
    };

    // month: any day of the month shown; area: the whole grid with its heading row, which is
    // headingHeight pixels high (or a seventh of the area when not given).
    MonthGrid(QDate month, const QRect& area, int headingHeight = -1);

    QDate firstShown() const { return m_first; }
    int month() const { return m_month; }
    QRect headingRect(int column) const;
    QRect cellRect(int index) const;
    // The cell of a day; empty when the grid does not hold it.
    QRect cellRect(QDate day) const;
    // The day under a point; invalid outside the cells.
    QDate dayAt(QPoint pos) const;
    bool inMonth(QDate day) const { return day.month() == m_month && day.year() == m_year; }

    void paint(QPainter& painter, const Look& look, const State& state) const;

    // What assistive tools and tool tips say of a day: "Thursday, March 14, 1996, today, Event,
    // note, 3 appointments, selected".
    static QString describe(QDate day, const QString& styleName, bool selected,
                            DayMark mark = DayMark(), bool today = false);
    // The contrast of two colours as the accessibility guidelines reckon it, from 1 (none) to
    // 21; a mark needs 3.
    static double contrast(const QColor& a, const QColor& b);
    // A day's background: the paper, its category's colour, or for a day of the months around
    // that colour paled towards the paper.
    static QColor dayBackground(const QColor& paper, std::optional<QColor> category, bool own);
    // Today's ring (dark red where that stands out) and the selection's frame (navy), on a
    // background.
    static QColor todayInk(const QColor& background);
    static QColor selectionInk(const QColor& paper);
    // The ink a day's number and lines are written in on the cell's background: the view's own
    // ink on its paper, black or white on a category's colour, and for a day of the months
    // around (own false) a dimmed ink that still reads as text on the background.
    static QColor dayInk(const QColor& paper, const QColor& ink, const QColor& background,
                         bool own);
    // Where a day's style set letter has no room (the year view's small cells), a category is
    // told by a shape in the cell's bottom left corner as well as by its colour: Event a line
    // along the bottom, Meeting a line up the left side, Vacation both, Other a dashed line
    // along the bottom. The shapes for the category index 1..4 in a cell of that size, on whole
    // pixels and clear of the number; none when the cell has no room.
    static QList<QRectF> categoryCue(int categoryIndex, const QRectF& cell, const QRectF& clear);

private:
    struct Cell;
    // number gives where the day's number lies; it is asked only when a letter could touch it.
    // Each mark painted adds the rectangle it covers to covered.
    void paintMarks(QPainter& painter, const State& state, const Cell& cell, int selectionFrame,
                    const QFontMetricsF& metrics, const std::function<QRect()>& number,
                    QList<QRectF>& covered) const;
    // The day's lines below clear, inside the selection frame and off what covered holds.
    void paintLines(QPainter& painter, const Look& look, const State& state, const Cell& cell,
                    const QRectF& clear, const QList<QRectF>& covered) const;
    int columnLeft(int column) const;
    int rowTop(int row) const;

    QRect m_area;
    int m_headingHeight;
    int m_year;
    int m_month;
    QDate m_first;
};

} // namespace qm::widgets
