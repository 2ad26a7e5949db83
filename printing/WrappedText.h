// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>
#include <memory>

class QPainter;
class QPaintDevice;
class QTextLayout;

namespace qm::printing
{

// A text broken into lines of a width: at its line breaks, then between words (inside a word
// only when a word alone is wider than the line). The lines are drawn one at a time, so a text
// can end early in a cell or flow on over pages.
class WrappedText
{
public:
    WrappedText(const QString& text, const QFont& font, qreal width, QPaintDevice* device);
    ~WrappedText();
    WrappedText(WrappedText&&) noexcept;
    WrappedText& operator=(WrappedText&&) noexcept;

    int lineCount() const;
    // The distance from one line's top to the next line's top.
    qreal lineHeight() const { return m_lineHeight; }

    // Where line i ends in the text as it was given (a CRLF counts as its two characters).
    qsizetype endOfLine(int i) const;

    // Line i with its top-left corner at topLeft.
    void drawLine(QPainter& painter, int i, QPointF topLeft) const;
    // Line i as the last one shown: when more text follows, it ends in an ellipsis.
    void drawLastLine(QPainter& painter, int i, QPointF topLeft) const;

private:
    QString m_text;
    // Where the text as given had a CRLF, in m_text's positions: each was made one break.
    QList<qsizetype> m_joinedBreaks;
    QFont m_font;
    qreal m_width;
    qreal m_lineHeight;
    QPaintDevice* m_device;
    std::unique_ptr<QTextLayout> m_layout;
};

} // namespace qm::printing
