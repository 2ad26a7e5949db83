// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SearchQuery.h"

namespace qm::search
{
namespace
{

// The characters the engine's word splitter keeps inside a word: letters, digits and private-use
// characters. A term without any of them yields no word to find.
bool isWordCharacter(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::category(c) == QChar::Other_PrivateUse;
}

bool hasWordCharacter(QStringView text)
{
    for (const char32_t c : text.toUcs4()) {
        if (isWordCharacter(c))
            return true;
    }
    return false;
}

// The number of characters of the text's last word (punctuation after it aside).
qsizetype lastWordLength(QStringView text)
{
    const QList<uint> characters = text.toUcs4();
    qsizetype end = characters.size();
    while (end > 0 && !isWordCharacter(characters[end - 1]))
        --end;
    qsizetype start = end;
    while (start > 0 && isWordCharacter(characters[start - 1]))
        --start;
    return end - start;
}

QString quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
    return out;
}

} // namespace

SearchQuery SearchQuery::parse(QStringView typed)
{
    SearchQuery query;
    query.m_isBlank = typed.trimmed().isEmpty();

    const auto add = [&query](QStringView text, bool isPhrase, bool isPrefix) {
        const QString simplified = text.toString().simplified();
        if (hasWordCharacter(simplified))
            query.m_terms.append(
                {simplified, isPhrase, isPrefix && lastWordLength(simplified) >= 2});
    };

    qsizetype i = 0;
    const qsizetype n = typed.size();
    while (i < n) {
        if (typed[i].isSpace()) {
            ++i;
        } else if (typed[i] == u'"') {
            const qsizetype close = typed.indexOf(u'"', i + 1);
            if (close < 0) {
                // Still being typed: the words so far, the last one perhaps not yet whole.
                add(typed.sliced(i + 1), true, true);
                break;
            }
            add(typed.sliced(i + 1, close - i - 1), true, false);
            i = close + 1;
        } else {
            qsizetype end = i;
            while (end < n && !typed[end].isSpace() && typed[end] != u'"')
                ++end;
            add(typed.sliced(i, end - i), false, true);
            i = end;
        }
    }
    return query;
}

QString SearchQuery::matchExpression() const
{
    QString expression;
    for (const Term& term : m_terms) {
        if (!expression.isEmpty())
            expression += u' ';
        expression += quoted(term.text);
        if (term.isPrefix)
            expression += u" *";
    }
    return expression;
}

} // namespace qm::search
