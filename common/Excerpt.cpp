// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Excerpt.h"

namespace qm
{

QString excerpt(QStringView text, qsizetype characters)
{
    QString shown;
    shown.reserve(qMin(text.size(), characters) + 1);
    qsizetype kept = 0;
    qsizetype i = 0;
    // At least one place is kept even for 0, and the ellipsis takes the last place within room.
    const qsizetype room = qMax<qsizetype>(characters, 1);
    for (; i < text.size() && kept < room; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // A pair that fills the last place is kept only if nothing follows it. Otherwise the
            // loop breaks, leaving that place to the ellipsis.
            if (kept + 1 == room && i + 2 < text.size())
                break; // the last place is the ellipsis's
            shown += c;
            shown += text[++i];
        } else if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator ||
                   c == QChar::ParagraphSeparator) {
            if (kept + 1 == room && i + 1 < text.size())
                break;
            // A line break of Windows ("\r\n") is one blank.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            shown += u' ';
        } else if (c.category() == QChar::Other_Control || c.isSurrogate()) {
            continue;
        } else {
            if (kept + 1 == room && i + 1 < text.size())
                break;
            shown += c;
        }
        ++kept;
    }
    // Text remains when the loop broke early. For example, 100 plain characters with 80 places
    // give 79 characters and the ellipsis.
    if (i < text.size())
        shown += QChar(0x2026);
    return shown;
}

} // namespace qm
