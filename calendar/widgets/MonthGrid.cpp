#include "calendar/widgets/MonthGrid.h"

#include "calendar/widgets/DayStyleMap.h"
#include "calendar/widgets/StyleSetList.h"
#include "common/DateText.h"

#include <QPainter>
#include <QPainterPath>

namespace qm::widgets
{

namespace
{

// Row 0 holds the headings, rows 1..6 the weeks.
constexpr int kRows = MonthGrid::kWeeks + 1;

QColor blend(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t),
                            float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

bool isDark(const QColor& c)
{
    return 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF() < 0.5;
}

} // namespace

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

QString MonthGrid::describe(QDate day, const QString& styleName, bool selected)
{
    QString text = datetext::longDate(day);
    if (!styleName.isEmpty())
        text += QStringLiteral(", ") + styleName;
    if (selected)
        text += QStringLiteral(", selected");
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

void MonthGrid::paint(QPainter& painter, const Look& look, const State& state) const
{
    const QColor base(Qt::white);
    const QColor ink(Qt::black);
    const QColor dimInk(150, 150, 150);
    const QColor gridLine(210, 210, 210);
    const QColor selectionInk(0, 0, 128);
    const QColor todayInk(200, 0, 0);

    painter.save();
    painter.fillRect(m_area, base);

    painter.setFont(look.headingFont);
    painter.setPen(ink);
    for (int column = 0; column < kDays; ++column) {
        const QRect r = headingRect(column);
        painter.fillRect(r, QColor(236, 236, 236));
        painter.drawText(r, Qt::AlignCenter, look.headings.value(column));
    }

    QFont boldFont = look.dayFont;
    boldFont.setBold(true);
    const QDate firstDay = datetext::firstDay();
    const QDate lastDay = datetext::lastDay();

    // Backgrounds first, then lines, marks and numbers each in one pass, so the painter's pen and
    // font change a few times per grid rather than for every day.
    struct Cell {
        QDate day;
        QRect rect;
        QColor text;
        bool bold = false;
        bool selected = false;
    };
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
        QColor back = base;
        if (state.styles && state.styleSets) {
            if (const auto colour = state.styleSets->colourOf(state.styles->styleOf(day)))
                back = own ? *colour : blend(*colour, base, 0.55);
        }
        if (back != base)
            painter.fillRect(cell.rect, back);
        cell.selected = own && state.isSelected && state.isSelected(day);
        cell.text = own ? (isDark(back) ? QColor(Qt::white) : ink) : dimInk;
        cell.bold = cell.selected;
        outlines.append(cell.rect);
    }

    painter.setPen(gridLine);
    painter.setBrush(Qt::NoBrush);
    painter.drawRects(outlines);

    for (int k = 0; k < cellCount; ++k) {
        Cell& cell = cells[std::size_t(k)];
        if (cell.day != state.today)
            continue;
        // A ring around the number, visible on any category colour; a small cell has no room
        // for a ring and gets a red outline and a red number instead.
        const QRect& r = cell.rect;
        const int d = qMin(r.width(), r.height()) - 4;
        painter.save();
        if (d >= 20) {
            QRect ring(0, 0, d, d);
            ring.moveCenter(r.center());
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(todayInk, qMax(1.5, d / 14.0)));
            painter.drawEllipse(ring);
        } else {
            painter.setPen(QPen(todayInk, 1));
            painter.drawRect(r.adjusted(1, 1, -1, -1));
            if (cell.text == ink)
                cell.text = todayInk;
        }
        painter.restore();
        cell.bold = true;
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
            const int w = look.selectionFrame;
            painter.setPen(QPen(selectionInk, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.drawRect(QRectF(r).adjusted(w / 2.0, w / 2.0, -w / 2.0 + 1, -w / 2.0 + 1));
        }
        if (state.focused && cell.day == state.current) {
            painter.setPen(QPen(ink, 1, Qt::DotLine));
            const int inset = cell.selected ? look.selectionFrame + 1 : 2;
            painter.drawRect(r.adjusted(inset, inset, -inset, -inset));
        }
    }
    painter.restore();
}

} // namespace qm::widgets
