// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/SearchResultDelegate.h"

#include "search/MarkedText.h"

#include <QApplication>
#include <QPainter>

namespace qm::calendar
{
namespace
{

// Full margin at the left and right, half at the top and bottom; sizeHint adds kMargin once to the
// height for the two halves.
constexpr int kMargin = 6;

// Draws runs of text from left to right on one line, cutting the last one short with an ellipsis
// where the line ends.
class LineWriter
{
public:
    LineWriter(QPainter& painter, const QRect& line) : m_painter(painter), m_line(line) {}

    bool write(const QString& text, const QFont& font)
    {
        if (text.isEmpty())
            return true;
        const QFontMetrics metrics(font);
        // The pixels left from the pen's x to the line's right edge: a line from 6 with width 100
        // ends at 105, so after 40 pixels were written (x = 46) room is 60.
        const int room = m_line.right() - m_x + 1;
        if (room <= 0)
            return false;
        // A run that fits is drawn whole; one that does not is cut to the room with an ellipsis.
        const QString shown = metrics.horizontalAdvance(text) <= room
                                  ? text
                                  : metrics.elidedText(text, Qt::ElideRight, room);
        m_painter.setFont(font);
        m_painter.drawText(QRect(m_x, m_line.top(), room, m_line.height()),
                           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        m_x += metrics.horizontalAdvance(shown);
        // False tells the caller the line is full: the run was cut short, or no room was left. An
        // empty run draws nothing and reports true.
        return shown.size() == text.size();
    }

private:
    QPainter& m_painter;
    QRect m_line;
    int m_x = m_line.left();
};

} // namespace

void SearchResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The style draws the background, selection and focus without text, so the DisplayRole line is
    // not painted under the two drawn here.
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    const QColor textColor =
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QRect area = option.rect.adjusted(kMargin, kMargin / 2, -kMargin, -kMargin / 2);
    // The two lines share the area's height evenly.
    const int lineHeight = area.height() / 2;

    painter->save();
    // Runs that go past the area are never drawn outside the item.
    painter->setClipRect(option.rect);
    painter->setPen(textColor);
    QFont plain = option.font;
    QFont bold = option.font;
    bold.setBold(true);

    LineWriter heading(*painter, QRect(area.left(), area.top(), area.width(), lineHeight));
    heading.write(index.data(kHeadingRole).toString(), plain);

    const auto snippet = index.data(kSnippetRole).value<search::MarkedText>();
    LineWriter line(*painter,
                    QRect(area.left(), area.top() + lineHeight, area.width(), lineHeight));
    // Each mark's start must lie at or after at, and within the text, for sliced to be valid, so
    // marks must come in order and must not overlap.
    qsizetype at = 0;
    bool room = true;
    for (const search::MarkedText::Mark& mark : snippet.marks()) {
        // Once a run is cut short, room stays false and the && skips every later write, leaving
        // the ellipsis last.
        room = room && line.write(snippet.text().sliced(at, mark.start - at), plain);
        room = room && line.write(snippet.text().sliced(mark.start, mark.length), bold);
        at = mark.start + mark.length;
    }
    if (room)
        line.write(snippet.text().sliced(at), plain);
    painter->restore();
}

QSize SearchResultDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QFontMetrics metrics(option.font);
    // Room for about 40 average characters; two text lines plus the top and bottom margins.
    return QSize(metrics.averageCharWidth() * 40, 2 * metrics.height() + kMargin);
}

} // namespace qm::calendar
