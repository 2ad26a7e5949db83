// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/WrappedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace qm::printing
{

// Each CRLF pair becomes one character of m_text, and its position in m_text is recorded so that
// endOfLine can count it back. For example, "a\r\nb" gives m_text "a\nb" and m_joinedBreaks {1}.
WrappedText::WrappedText(const QString& text, const QFont& font, qreal width, QPaintDevice* device)
    : m_font(font), m_width(width), m_device(device)
{
    // A line break of the text is a forced break of the layout; a tab is as wide as a blank.
    m_text.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            m_joinedBreaks.append(m_text.size());
            ++i;
        }
        m_text += text[i];
    }
    // Both a collapsed CRLF and a lone CR or LF become a line separator, which the layout treats
    // as a forced break.
    for (QChar& c : m_text) {
        if (c == u'\n' || c == u'\r')
            c = QChar::LineSeparator;
        else if (c == u'\t')
            c = u' ';
    }
    const QFontMetricsF fm(m_font, m_device);
    m_lineHeight = fm.height() + fm.leading();
    m_layout = std::make_unique<QTextLayout>(m_text, m_font, m_device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    m_layout->beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        // The width is floored at one unit, so a zero or negative width still gives each line some
        // room.
        line.setLineWidth(qMax(m_width, 1.0));
        line.setPosition(QPointF(0, y));
        // Lines are placed at fixed steps of m_lineHeight rather than at each line's own height,
        // so lineHeight() matches the layout.
        y += m_lineHeight;
    }
    m_layout->endLayout();
}

WrappedText::~WrappedText() = default;
WrappedText::WrappedText(WrappedText&&) noexcept = default;
WrappedText& WrappedText::operator=(WrappedText&&) noexcept = default;

int WrappedText::lineCount() const
{
    // An empty text reports no lines, whatever the layout holds for it.
    return m_text.isEmpty() ? 0 : m_layout->lineCount();
}

qsizetype WrappedText::endOfLine(int i) const
{
    const QTextLine line = m_layout->lineAt(i);
    const qsizetype end = line.textStart() + line.textLength();
    const auto joined = std::lower_bound(m_joinedBreaks.begin(), m_joinedBreaks.end(), end);
    return end + (joined - m_joinedBreaks.begin());
}

void WrappedText::drawLine(QPainter& painter, int i, QPointF topLeft) const
{
    const QTextLine line = m_layout->lineAt(i);
    // QTextLine::draw adds the line's own position to the offset, so that position is subtracted
    // to put the line's top at topLeft.
    line.draw(&painter, topLeft - line.position());
}

void WrappedText::drawLastLine(QPainter& painter, int i, QPointF topLeft) const
{
    // A line with nothing after it needs no ellipsis.
    if (i + 1 >= lineCount()) {
        drawLine(painter, i, topLeft);
        return;
    }
    const QTextLine line = m_layout->lineAt(i);
    // The rest runs from this line to the end of the text, with breaks turned into blanks so that
    // it is measured as a single line.
    QString rest = m_text.mid(line.textStart());
    rest.replace(QChar::LineSeparator, u' ');
    const QFontMetricsF fm(m_font, m_device);
    // The rest on one line when it fits there, else cut short with an ellipsis.
    const QString shown = fm.elidedText(rest, Qt::ElideRight, m_width);
    painter.save();
    painter.setFont(m_font);
    // drawText takes the baseline, so adding the ascent puts the text's top at topLeft, as for
    // drawLine.
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + fm.ascent()), shown);
    painter.restore();
}

} // namespace qm::printing
