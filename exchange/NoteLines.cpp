// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/NoteLines.h"

#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace qm::exchange
{

namespace
{

// Turns CRLF breaks into LF before splitting, so a note and a text compare line by line whichever
// breaks they use. A trailing break leaves a last empty line: "a\r\nb\n" gives a, b and an empty
// line.
QStringList linesOf(const QString& text)
{
    QString plain = text;
    plain.replace(u"\r\n"_s, u"\n"_s);
    return plain.split(u'\n');
}

} // namespace

bool holdsLines(const QString& note, const QString& text)
{
    const QStringList noteLines = linesOf(note);
    const QStringList textLines = linesOf(text);
    // Each window of the note as long as the text is compared in turn. A text with more lines than
    // the note has no window, so the result is false.
    for (qsizetype first = 0; first + textLines.size() <= noteLines.size(); ++first) {
        if (std::equal(textLines.begin(), textLines.end(), noteLines.begin() + first))
            return true;
    }
    return false;
}

std::optional<QString> withLinesReplaced(const QString& note, const QString& text,
                                         const std::optional<QString>& replacement)
{
    // The note is split on LF alone, so each kept line keeps its own CR and the join below gives
    // every line its break back.
    QStringList noteLines = note.split(u'\n');
    const QStringList textLines = linesOf(text);
    const auto bare = [](QString line) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        return line;
    };
    for (qsizetype first = 0; first + textLines.size() <= noteLines.size(); ++first) {
        bool held = true;
        for (qsizetype i = 0; held && i < textLines.size(); ++i)
            held = bare(noteLines[first + i]) == textLines[i];
        if (!held)
            continue;
        // Only the first place that matches is changed, because the function returns right after
        // it.
        noteLines.remove(first, textLines.size());
        if (replacement)
            noteLines.insert(first, *replacement);
        else if (first > 0 && first == noteLines.size() && noteLines[first - 1].endsWith(u'\r'))
            noteLines[first - 1].chop(1);
        return noteLines.join(u'\n');
    }
    return std::nullopt;
}

std::optional<QString> replacedLines(const QString& before, const QString& text, const QString& now)
{
    const QStringList beforeLines = linesOf(before);
    const QStringList textLines = linesOf(text);
    const QStringList nowLines = linesOf(now);
    for (qsizetype first = 0; first + textLines.size() <= beforeLines.size(); ++first) {
        if (!std::equal(textLines.begin(), textLines.end(), beforeLines.begin() + first))
            continue;
        // The after lines are those of before that follow the match. They must end now just as the
        // first lines of before must begin it. For example, before a,x,b with text x and now
        // a,y,z,b gives first 1 and after 1, and returns "y\nz".
        const qsizetype after = beforeLines.size() - first - textLines.size();
        // The size test keeps the kept lines at the start and at the end of now from overlapping.
        // Only the first match is tried; a change around it gives nothing rather than a try at a
        // later place.
        if (nowLines.size() < first + after ||
            !std::equal(beforeLines.begin(), beforeLines.begin() + first, nowLines.begin()) ||
            !std::equal(beforeLines.end() - after, beforeLines.end(), nowLines.end() - after))
            return std::nullopt;
        return nowLines.mid(first, nowLines.size() - first - after).join(u'\n');
    }
    return std::nullopt;
}

} // namespace qm::exchange
