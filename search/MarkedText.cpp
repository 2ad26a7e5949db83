// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/MarkedText.h"

#include <algorithm>

namespace qm::search
{

MarkedText MarkedText::fromMarkers(QStringView snippet)
{
    QString text;
    text.reserve(snippet.size());
    QList<Mark> marks;
    // -1 means no mark is open, so a kClose without a kOpen before it adds no mark.
    qsizetype openedAt = -1;
    bool lastWasBlank = true; // no blank at the front
    for (const QChar c : snippet) {
        if (c == kOpen) {
            openedAt = text.size();
        } else if (c == kClose) {
            // Only a mark holding at least one character is kept. A kOpen directly followed by
            // kClose gives nothing.
            if (openedAt >= 0 && text.size() > openedAt)
                marks.append({openedAt, text.size() - openedAt});
            openedAt = -1;
        } else if (c.isSpace()) {
            // lastWasBlank starts true, so leading blanks are dropped, and a run like "a \n b"
            // becomes "a b".
            if (!lastWasBlank)
                text += u' ';
            lastWasBlank = true;
        } else {
            text += c;
            lastWasBlank = false;
        }
    }
    // Nor at the end: marks hold words, never the blank after them.
    if (text.endsWith(u' '))
        text.chop(1);
    // Chopping the trailing blank can cut a mark short. For "a " marked at start 0 with length 2,
    // the text becomes "a" and the length 1.
    for (Mark& mark : marks)
        mark.length = std::min(mark.length, text.size() - mark.start);
    marks.removeIf([](const Mark& mark) { return mark.length <= 0; });
    return MarkedText(text, marks);
}

QString MarkedText::plainIndexText(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out) {
        // kOpen and kClose are control characters, so they become blanks here too.
        if (c.category() == QChar::Other_Control && c != u'\n' && c != u'\t' && c != u'\r')
            c = u' ';
    }
    return out;
}

QString MarkedText::toHtml() const
{
    QString html;
    qsizetype at = 0;
    // This relies on the marks being ascending and not overlapping, as fromMarkers builds them.
    for (const Mark& mark : m_marks) {
        html += m_text.sliced(at, mark.start - at).toHtmlEscaped();
        html += u"<b>";
        html += m_text.sliced(mark.start, mark.length).toHtmlEscaped();
        html += u"</b>";
        at = mark.start + mark.length;
    }
    html += m_text.sliced(at).toHtmlEscaped();
    return html;
}

} // namespace qm::search
