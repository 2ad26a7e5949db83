// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/MonthGrid.h"

#include "calendar/widgets/DayLineMap.h"
#include "calendar/widgets/DayMarkMap.h"
#include "calendar/widgets/DayStyleMap.h"
#include "calendar/widgets/StyleSetList.h"
#include "calendar/widgets/ViewPalette.h"
#include "common/Category.h"
#include "common/DateText.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qm::widgets
{

namespace
{

// Row 0 holds the headings, rows 1..6 the weeks.
constexpr int kRows = MonthGrid::kWeeks + 1;

// The colour of a mark on a background: the wanted one where it stands out at 3 to 1 (what a
// graphic mark needs), else black or white, whichever stands out more.
QColor markColourOn(const QColor& background, const QColor& wanted)
{
    if (MonthGrid::contrast(wanted, background) >= 3.0)
        return wanted;
    return ViewPalette::inkOn(background);
}

// Where the ink of a day's number lies, centred in its cell.
QRect numberInk(const QRect& cell, int dayNumber, const QFont& font)
{
    const QFontMetricsF metrics(font);
    const QString text = QString::number(dayNumber);
    const double left = cell.left() + (cell.width() - metrics.horizontalAdvance(text)) / 2;
    const double top = cell.top() + (cell.height() - metrics.height()) / 2;
    return metrics.tightBoundingRect(text).translated(left, top + metrics.ascent()).toAlignedRect();
}

// The longest leg of a triangle in a corner of the cell that keeps a pixel clear of the number:
// the gaps between the number and the cell's two edges at that corner, added.
double cornerLeg(double gapX, double gapY)
{
    return gapX + gapY - 2;
}

} // namespace

struct MonthGrid::Cell {
    QDate day;
    QRect rect;
    QColor background;
    QColor text;
    bool bold = false;
    bool selected = false;
    // How far down today's ring (or the line under the number) reaches; 0 for another day.
    double todayBottom = 0;
};

MonthGrid::MonthGrid(QDate month, const QRect& area, int headingHeight)
    : m_area(area), m_headingHeight(headingHeight >= 0 ? headingHeight : area.height() / kRows),
      m_year(month.year()), m_month(month.month())
{
    const QDate first(m_year, m_month, 1);
    // dayOfWeek is 1 (Monday) .. 7 (Sunday); the grid starts on the Sunday on or before the 1st.
    m_first = first.addDays(-(first.dayOfWeek() % 7));
}

int MonthGrid::columnLeft(int column) const
{
    return m_area.left() + m_area.width() * column / kDays;
}

int MonthGrid::rowTop(int row) const
{
    if (row == 0)
        return m_area.top();
    const int weeksTop = m_area.top() + m_headingHeight;
    return weeksTop + (m_area.height() - m_headingHeight) * (row - 1) / kWeeks;
}

QRect MonthGrid::headingRect(int column) const
{
    return QRect(QPoint(columnLeft(column), rowTop(0)),
                 QPoint(columnLeft(column + 1) - 1, rowTop(1) - 1));
}

QRect MonthGrid::cellRect(int index) const
{
    const int row = 1 + index / kDays;
    const int column = index % kDays;
    return QRect(QPoint(columnLeft(column), rowTop(row)),
                 QPoint(columnLeft(column + 1) - 1, rowTop(row + 1) - 1));
}

QRect MonthGrid::cellRect(QDate day) const
{
    const qint64 index = m_first.daysTo(day);
    if (!day.isValid() || index < 0 || index >= kWeeks * kDays)
        return QRect();
    return cellRect(int(index));
}

QDate MonthGrid::dayAt(QPoint pos) const
{
    if (!m_area.contains(pos) || pos.y() < rowTop(1))
        return QDate();
    int column = 0;
    while (column < kDays - 1 && pos.x() >= columnLeft(column + 1))
        ++column;
    int row = 1;
    while (row < kRows - 1 && pos.y() >= rowTop(row + 1))
        ++row;
    return m_first.addDays((row - 1) * kDays + column);
}

double MonthGrid::contrast(const QColor& a, const QColor& b)
{
    return ViewPalette::contrast(a, b);
}

QColor MonthGrid::dayBackground(const QColor& paper, std::optional<QColor> category, bool own)
{
    if (!category)
        return paper;
    return own ? *category : ViewPalette::blend(*category, paper, 0.55);
}

QColor MonthGrid::todayInk(const QColor& background)
{
    return markColourOn(background, QColor(200, 0, 0));
}

QColor MonthGrid::selectionInk(const QColor& paper)
{
    return markColourOn(paper, QColor(0, 0, 128));
}

QColor MonthGrid::dayInk(const QColor& paper, const QColor& ink, const QColor& background, bool own)
{
    const ViewPalette colours(paper, ink);
    if (own)
        return background == colours.paper() ? colours.ink() : ViewPalette::inkOn(background);
    return ViewPalette::readableOn(background, colours.shade(0.41), 4.5);
}

QList<QRectF> MonthGrid::categoryCue(int categoryIndex, const QRectF& cell, const QRectF& clear)
{
    // Lines as thick as the cell allows below and beside the number, up to two pixels, on whole
    // pixels: a line smoothed into its neighbours would fade into the category's colour.
    const double below = std::floor(qMin(2.0, cell.bottom() - clear.bottom()));
    const double beside = std::floor(qMin(2.0, clear.left() - cell.left()));
    // The right part of the bottom is kept for the appointments' square.
    const double along = std::floor(cell.width() * 0.6);
    const double up = std::floor(cell.height() * 0.6);
    const QRectF bottom(cell.left(), cell.bottom() - below, along, below);
    const QRectF left(cell.left(), cell.bottom() - up, beside, up);
    switch (categoryIndex) {
    case 1:
        return below >= 1 ? QList<QRectF>{bottom} : QList<QRectF>{};
    case 2:
        return beside >= 1 ? QList<QRectF>{left} : QList<QRectF>{};
    case 3:
        return below >= 1 && beside >= 1 ? QList<QRectF>{bottom, left} : QList<QRectF>{};
    case 4: {
        // A dashed line along the bottom.
        if (below < 1)
            return {};
        QList<QRectF> dashes;
        for (double x = 0; x + 2 <= along; x += 4)
            dashes.append(QRectF(cell.left() + x, cell.bottom() - below, 2, below));
        return dashes;
    }
    default:
        return {};
    }
}

QString MonthGrid::describe(QDate day, const QString& styleName, bool selected, DayMark mark,
                            bool today)
{
    QString text = datetext::longDate(day);
    if (today)
        text += QCoreApplication::translate("MonthGrid", ", today");
    if (!styleName.isEmpty()) {
        const Category* category = categoryNamed(styleName);
        text += QStringLiteral(", ") + (category ? category->caption() : styleName);
    }
    if (mark.note)
        text += QCoreApplication::translate("MonthGrid", ", note");
    if (mark.appointments == 1)
        text += QCoreApplication::translate("MonthGrid", ", 1 appointment");
    else if (mark.appointments > 1)
        text +=
            QCoreApplication::translate("MonthGrid", ", %1 appointments").arg(mark.appointments);
    if (selected)
        text += QCoreApplication::translate("MonthGrid", ", selected");
    return text;
}

const QStaticText& MonthGrid::DayNumbers::of(const QFont& wanted, int number)
{
    if (wanted != font || texts[1].text().isEmpty()) {
        font = wanted;
        for (int n = 1; n < int(texts.size()); ++n) {
            texts[std::size_t(n)] = QStaticText(QString::number(n));
            texts[std::size_t(n)].setTextFormat(Qt::PlainText);
            texts[std::size_t(n)].prepare(QTransform(), font);
        }
    }
    return texts[std::size_t(qBound(1, number, 31))];
}

const QStaticText& MonthGrid::LineTexts::of(const QFont& wanted, const QString& line, int width)
{
    // A few months' lines at a few sizes; more are dropped and laid out again as needed.
    if (wanted != font || texts.size() > 2000) {
        font = wanted;
        texts.clear();
    }
    const QPair<QString, int> key(line, width);
    auto known = texts.find(key);
    if (known == texts.end()) {
        QStaticText text(QFontMetricsF(font).elidedText(line, Qt::ElideRight, width));
        text.setTextFormat(Qt::PlainText);
        text.prepare(QTransform(), font);
        known = texts.insert(key, text);
    }
    return *known;
}

void MonthGrid::paint(QPainter& painter, const Look& look, const State& state) const
{
    // The desktop's paper and ink (light or dark); the categories keep their own colours.
    const ViewPalette colours(look.paper, look.ink);
    const QColor base = colours.paper();
    const QColor ink = colours.ink();
    const QColor gridLine = colours.shade(0.82);
    const QColor selectionInk = MonthGrid::selectionInk(base);

    painter.save();
    painter.fillRect(m_area, base);

    painter.setFont(look.headingFont);
    painter.setPen(ink);
    for (int column = 0; column < kDays; ++column) {
        const QRect r = headingRect(column);
        painter.fillRect(r, colours.shade(0.925));
        painter.drawText(r, Qt::AlignCenter, look.headings.value(column));
    }

    QFont boldFont = look.dayFont;
    boldFont.setBold(true);
    const QDate firstDay = datetext::firstDay();
    const QDate lastDay = datetext::lastDay();

    // Backgrounds first, then lines, marks and numbers each in one pass, so the painter's pen and
    // font change a few times per grid rather than for every day.
    std::array<Cell, kWeeks * kDays> cells;
    int cellCount = 0;
    QList<QRect> outlines;
    for (int index = 0; index < kWeeks * kDays; ++index) {
        const QDate day = m_first.addDays(index);
        const bool own = inMonth(day);
        if ((!own && !look.showNeighbours) || day < firstDay || day > lastDay)
            continue;
        Cell& cell = cells[std::size_t(cellCount++)];
        cell.day = day;
        cell.rect = cellRect(index);
        const QColor back = dayBackground(
            base,
            state.styles && state.styleSets ? state.styleSets->colourOf(state.styles->styleOf(day))
                                            : std::nullopt,
            own);
        if (back != base)
            painter.fillRect(cell.rect, back);
        cell.background = back;
        cell.selected = own && state.isSelected && state.isSelected(day);
        cell.text = dayInk(base, ink, back, own);
        cell.bold = cell.selected;
        outlines.append(cell.rect);
    }

    painter.setPen(gridLine);
    painter.setBrush(Qt::NoBrush);
    painter.drawRects(outlines);

    // Where the ink of a day's number lies, centred in its cell as it is drawn below.
    auto numberRect = [&](const Cell& cell) {
        return numberInk(cell.rect, cell.day.day(), cell.bold ? boldFont : look.dayFont);
    };

    for (int k = 0; k < cellCount; ++k) {
        Cell& cell = cells[std::size_t(k)];
        if (cell.day != state.today)
            continue;
        // Today's mark is dark red wherever that stands out (white, yellow, green); on a colour
        // it would vanish into (red, magenta) it takes black or white, whichever stands out
        // more. Where the cell has room a ring goes around the number, inside the selection
        // frame; elsewhere a corner at the top left, clear of the number.
        cell.bold = true;
        const QColor mark = todayInk(cell.background);
        const QRect& r = cell.rect;
        const QRectF number = QRectF(numberRect(cell)).adjusted(-1, -1, 1, 1);
        const QPointF centre = QRectF(r).center();
        // The ring's inside must clear the number's farthest corner.
        double reach = 0;
        for (const QPointF corner :
             {number.topLeft(), number.topRight(), number.bottomLeft(), number.bottomRight()})
            reach = qMax(reach, std::hypot(corner.x() - centre.x(), corner.y() - centre.y()));
        const double room = qMin(r.width(), r.height()) - 2.0 * (look.selectionFrame + 1);
        double diameter = qMin(room, QFontMetricsF(boldFont).height() * 2.3);
        const double pen = qMax(1.5, diameter / 14.0);
        diameter -= pen;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        if (diameter >= 16 && diameter / 2 - pen / 2 >= reach + 0.5) {
            QRectF ring(0, 0, diameter, diameter);
            ring.moveCenter(centre);
            cell.todayBottom = ring.bottom() + pen / 2;
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(mark, pen));
            painter.drawEllipse(ring);
        } else {
            const double leg = qMin(qBound(4.0, qMin(r.width(), r.height()) * 0.6, 8.0),
                                    cornerLeg(number.left() - r.left(), number.top() - r.top()));
            const double below = QRectF(r).bottom() - number.bottom();
            if (leg >= 3) {
                QPainterPath corner;
                corner.moveTo(r.left(), r.top());
                corner.lineTo(r.left() + leg, r.top());
                corner.lineTo(r.left(), r.top() + leg);
                corner.closeSubpath();
                painter.fillPath(corner, mark);
            } else if (below >= 1) {
                // No room in the corner: a line under the number.
                const QRectF line(number.left(), number.bottom(), number.width(), qMin(below, 2.0));
                cell.todayBottom = line.bottom();
                painter.fillRect(line, mark);
            }
        }
        painter.restore();
    }

    const QFont* currentFont = nullptr;
    QColor currentInk;
    for (int k = 0; k < cellCount; ++k) {
        const Cell& cell = cells[std::size_t(k)];
        const QFont& font = cell.bold ? boldFont : look.dayFont;
        if (currentFont != &font) {
            painter.setFont(font);
            currentFont = &font;
        }
        if (currentInk != cell.text || k == 0) {
            painter.setPen(cell.text);
            currentInk = cell.text;
        }
        DayNumbers* numbers = cell.bold ? look.boldNumbers : look.numbers;
        if (numbers) {
            const QStaticText& text = numbers->of(font, cell.day.day());
            const QSizeF size = text.size();
            painter.drawStaticText(
                QPointF(cell.rect.left() + (cell.rect.width() - size.width()) / 2,
                        cell.rect.top() + (cell.rect.height() - size.height()) / 2),
                text);
        } else {
            painter.drawText(cell.rect, Qt::AlignCenter, QString::number(cell.day.day()));
        }
    }

    for (int k = 0; k < cellCount; ++k) {
        const Cell& cell = cells[std::size_t(k)];
        const QRect& r = cell.rect;
        if (cell.selected) {
            // Four bands inside the cell, so that the frame never reaches a neighbour.
            const int w = qMin(look.selectionFrame, qMin(r.width(), r.height()) / 2);
            painter.fillRect(QRect(r.left(), r.top(), r.width(), w), selectionInk);
            painter.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), selectionInk);
            painter.fillRect(QRect(r.left(), r.top() + w, w, r.height() - 2 * w), selectionInk);
            painter.fillRect(QRect(r.right() - w + 1, r.top() + w, w, r.height() - 2 * w),
                             selectionInk);
        }
        if (state.focused && cell.day == state.current) {
            // Inside the frame where it clears the number; a small cell has no room between its
            // frame and its number, and gets the mark on its edge instead (over the frame, in
            // the colour that reads on it).
            const int inset = cell.selected ? look.selectionFrame + 1 : 2;
            const QRect inner = r.adjusted(inset, inset, -inset, -inset);
            const QRect number = numberRect(cell);
            const bool fits = inner.adjusted(1, 1, -1, -1).contains(number);
            const QColor edgeInk = cell.selected ? ViewPalette::inkOn(selectionInk) : cell.text;
            // On whole pixels at any device pixel ratio: the dots cover the outermost pixels of
            // the rectangle and nothing beyond.
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(fits ? cell.text : edgeInk, 1, Qt::DotLine, Qt::FlatCap));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(fits ? inner : r).adjusted(0.5, 0.5, -0.5, -0.5));
            painter.restore();
        }
    }

    // Over the frames, so that a selected day shows what it holds as well.
    std::array<QList<QRectF>, kWeeks * kDays> covered;
    if (state.marks || state.styleSets) {
        painter.setRenderHint(QPainter::Antialiasing);
        QFont markFont = look.dayFont;
        markFont.setBold(true);
        markFont.setPointSizeF(look.dayFont.pointSizeF() * 0.8);
        painter.setFont(markFont);
        const QFontMetricsF metrics(markFont);
        for (int k = 0; k < cellCount; ++k) {
            const Cell& cell = cells[std::size_t(k)];
            paintMarks(
                painter, state, cell, look.selectionFrame, metrics,
                [&] { return numberRect(cell); }, covered[std::size_t(k)]);
        }
    }
    // The lines last, around the marks.
    if (state.lines && state.lines->size() > 0) {
        for (int k = 0; k < cellCount; ++k) {
            const Cell& cell = cells[std::size_t(k)];
            paintLines(painter, look, state, cell, QRectF(numberRect(cell)).adjusted(-1, -1, 1, 1),
                       covered[std::size_t(k)]);
        }
    }
    painter.restore();
}

void MonthGrid::paintMarks(QPainter& painter, const State& state, const Cell& cell,
                           int selectionFrame, const QFontMetricsF& metrics,
                           const std::function<QRect()>& number, QList<QRectF>& covered) const
{
    const DayMark mark = state.marks ? state.marks->markOf(cell.day) : DayMark();
    const QString letter = state.styleSets && state.styles
                               ? state.styleSets->letterOf(state.styles->styleOf(cell.day))
                               : QString();
    if (mark.isEmpty() && letter.isEmpty())
        return;
    // Black marks with white edges, or white ones with black edges on a dark day.
    const QColor ink = ViewPalette::inkOn(cell.background);
    const QColor edge = ink == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black);
    const QRectF r = QRectF(cell.rect); // its right and bottom edges lie past its last pixels
    const double side = qMin(r.width(), r.height());
    // Every mark keeps a pixel clear of the number.
    const QRectF clear = QRectF(number()).adjusted(-1, -1, 1, 1);
    auto paintCue = [&] {
        const Category* category = categoryNamed(state.styles->styleOf(cell.day));
        if (!category)
            return;
        for (const QRectF& part : categoryCue(category->index, r, clear)) {
            painter.fillRect(part, cell.selected ? edge : ink);
            covered.append(part);
        }
    };
    auto paintLetter = [&](double inset) {
        if (letter.isEmpty())
            return;
        QRectF box(0, 0, metrics.horizontalAdvance(letter) + 4, metrics.height());
        box.moveBottomLeft(QPointF(r.left() + inset, r.bottom() - inset));
        if (!r.contains(box) || box.intersects(clear)) {
            paintCue();
            return;
        }
        painter.setPen(contrast(ink, cell.background) >= contrast(edge, cell.background) ? ink
                                                                                         : edge);
        painter.drawText(box, Qt::AlignCenter, letter);
        covered.append(box);
    };
    // Where the cell is too small for the corners below: a bar beside the number at the right,
    // from the top (a note) or from the bottom (appointments).
    auto paintBar = [&](bool top, const QColor& colour) {
        const double width = qMin(r.right() - clear.right(), 3.0);
        if (width < 1)
            return;
        const double height = r.height() * (top ? 0.45 : 0.4);
        const QRectF bar(r.right() - width, top ? r.top() : r.bottom() - height, width, height);
        painter.fillRect(bar, colour);
        covered.append(bar);
    };
    // A triangle in the top right corner (a note), as large as wanted where it clears the number.
    auto paintCorner = [&](QPointF corner, double wanted, const QColor& colour) {
        const double leg =
            qMin(wanted, cornerLeg(corner.x() - clear.right(), clear.top() - corner.y()));
        if (leg < 3) {
            paintBar(true, colour);
            return 0.0;
        }
        QPainterPath fold;
        fold.moveTo(corner.x() - leg, corner.y());
        fold.lineTo(corner);
        fold.lineTo(corner.x(), corner.y() + leg);
        fold.closeSubpath();
        painter.fillPath(fold, colour);
        covered.append(QRectF(corner.x() - leg, corner.y(), leg, leg));
        return leg;
    };
    // A square in the bottom right corner (appointments), beside or below the number.
    auto paintSquare = [&](QPointF corner, double wanted, const QColor& colour) {
        const double square =
            qMin(wanted, qMax(corner.x() - clear.right(), corner.y() - clear.bottom()));
        if (square >= 2.5) {
            const QRectF box(corner.x() - square, corner.y() - square, square, square);
            painter.fillRect(box, colour);
            covered.append(box);
        } else
            paintBar(false, colour);
    };
    if (side < 24) {
        // A small cell has room only in its corners, clear of its number: a triangle at the top
        // right for a note, a square at the bottom right for appointments, in white where they
        // lie on the selection frame.
        const QColor smallInk = cell.selected ? edge : ink;
        if (mark.note)
            paintCorner(r.topRight(), qBound(4.0, side * 0.45, 8.0), smallInk);
        if (mark.appointments > 0)
            paintSquare(r.bottomRight(), qBound(3.0, side * 0.25, 5.0), smallInk);
        paintLetter(0);
        return;
    }
    // A large cell keeps its marks inside the selection frame.
    const double inset = selectionFrame + 1;
    const QRectF inside = r.adjusted(inset, inset, -inset, -inset);

    if (mark.note) {
        // A folded corner, its fold drawn light.
        const QPointF corner = inside.topRight();
        const double wanted = qMin(side * 0.24, 14.0);
        const double leg = paintCorner(corner, wanted, ink);
        if (leg > 0) {
            const double pen = qMax(1.0, leg / 8);
            painter.setPen(QPen(edge, pen));
            painter.drawLine(QPointF(corner.x() - leg + pen / 2, corner.y() + pen / 2),
                             QPointF(corner.x() - pen / 2, corner.y() + leg - pen / 2));
        }
    }
    if (mark.appointments > 0) {
        // The count in a badge where one fits beside or below the number, in a smaller type
        // where needed; else a square as in a small cell.
        const QString count =
            mark.appointments > 99 ? QStringLiteral("99+") : QString::number(mark.appointments);
        const QFont base = painter.font();
        bool shown = false;
        for (const double scale : {1.0, 0.85, 0.7}) {
            QFont font = base;
            font.setPointSizeF(base.pointSizeF() * scale);
            const QFontMetricsF fitted(font);
            if (fitted.height() < 8)
                break;
            QRectF badge(0, 0, fitted.horizontalAdvance(count) + 6, fitted.height());
            badge.moveBottomRight(inside.bottomRight());
            if (!inside.contains(badge) || badge.intersects(clear))
                continue;
            painter.setPen(QPen(edge, 1));
            painter.setBrush(ink);
            painter.drawRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            painter.setFont(font);
            painter.setPen(edge);
            painter.drawText(badge, Qt::AlignCenter, count);
            painter.setFont(base);
            covered.append(badge);
            shown = true;
            break;
        }
        if (!shown)
            paintSquare(inside.bottomRight(), qBound(3.0, side * 0.25, 6.0), ink);
    }
    paintLetter(inset);
}

void MonthGrid::paintLines(QPainter& painter, const Look& look, const State& state,
                           const Cell& cell, const QRectF& clear,
                           const QList<QRectF>& covered) const
{
    const QStringList lines = state.lines->linesOf(cell.day);
    if (lines.isEmpty())
        return;
    // Inside the selection frame and the focus frame within it; right and bottom edges lie past
    // the last pixels.
    const double inset = look.selectionFrame + 2;
    const QRectF inside = QRectF(cell.rect).adjusted(inset, inset, -inset, -inset);
    const QFontMetricsF metrics(look.lineFont);
    const int height = int(std::ceil(metrics.height()));
    // Fewer than ten characters tell too little to be worth the clutter.
    const double narrowest = metrics.averageCharWidth() * 10;
    int top = int(std::ceil(qMax(clear.bottom(), cell.todayBottom))) + 1;
    bool fontSet = false;
    for (const QString& line : lines) {
        if (top + height > inside.bottom())
            break;
        double left = inside.left();
        double right = inside.right();
        for (const QRectF& mark : covered) {
            if (mark.bottom() <= top || mark.top() >= top + height)
                continue;
            if (mark.center().x() >= (left + right) / 2)
                right = qMin(right, mark.left() - 2);
            else
                left = qMax(left, mark.right() + 2);
        }
        if (right - left < narrowest)
            break;
        const QRect box(QPoint(int(std::ceil(left)), top),
                        QPoint(int(std::floor(right)) - 1, top + height - 1));
        if (!fontSet) {
            painter.setFont(look.lineFont);
            painter.setPen(cell.text);
            fontSet = true;
        }
        // A glyph that reaches past its advance stays in the line's box.
        painter.setClipRect(box);
        QString shown;
        if (look.lineTexts) {
            const QStaticText& text = look.lineTexts->of(look.lineFont, line, box.width());
            painter.drawStaticText(box.topLeft(), text);
            shown = text.text();
        } else {
            shown = metrics.elidedText(line, Qt::ElideRight, box.width());
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shown);
        }
        if (state.shownLines)
            state.shownLines->append({cell.day, box, shown});
        top += height;
    }
    if (fontSet)
        painter.setClipping(false);
}

} // namespace qm::widgets
