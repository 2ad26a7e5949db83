// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace qm::search
{

// What the user typed into the search field, read as words and quoted phrases.
//
// The text never reaches the full-text engine's own query language: each word or phrase is
// handed over as one quoted string, so characters that mean something to the engine ("*", "-",
// ":", "^", parentheses, NEAR, AND, OR, NOT) are only ever searched for as they stand. Since the
// engine finds words, a word or phrase with no letter or digit in it has nothing to find and is
// left out; a text with nothing else has no words at all.
//
//   dentist tuesday     both words, anywhere in the same note or appointment
//   dent                words that begin with "dent" ("Dentist", "dental")
//   a                   the word "a": a single letter or digit is a whole word, since nearly every
//                       text has a word that begins with it
//   "team meeting"      those words in that order, each a whole word
//   "team mee           a phrase not yet closed: as above, its last word only a beginning
class SearchQuery
{
public:
    struct Term {
        QString text;          // the word, or the phrase's words as typed
        bool isPhrase = false; // typed in quotes
        bool isPrefix = false; // its last word may go on (words outside quotes, an open phrase)
                               // when it has two characters or more
        friend bool operator==(const Term&, const Term&) = default;
    };

    static SearchQuery parse(QStringView typed);

    const QList<Term>& terms() const { return m_terms; }
    // True when nothing was typed but blanks.
    bool isBlank() const { return m_isBlank; }
    // True when there is at least one word to look for.
    bool hasWords() const { return !m_terms.isEmpty(); }

    // The expression for the engine's MATCH operator: every term as a quoted string (a double
    // quote inside doubled), all of them required. Bound as a value, never put into SQL text.
    QString matchExpression() const;

private:
    QList<Term> m_terms;
    bool m_isBlank = true;
};

} // namespace qm::search
