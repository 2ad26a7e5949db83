// SPDX-License-Identifier: GPL-3.0-or-later
// What the user types becomes words and phrases, each handed to the engine as one quoted string:
// nothing typed can reach the engine's own query language.
#include "search/SearchQuery.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::search::SearchQuery;

namespace
{

TEST(SearchQueryTest, TypedTextBecomesQuotedTerms)
{
    // The cases show the rules. A word of two or more letters gets a prefix star. A one-letter
    // word and a closed phrase are matched whole. An unclosed phrase is closed and ends in a star
    // unless its last word has one letter. A quote inside a word splits the word from the phrase.
    // Terms made only of punctuation are dropped.
    const struct {
        const char* why;
        QString typed;
        QString match; // empty: no word to look for
    } cases[] = {
        {"one word, its beginning", u"dent"_s, uR"q("dent" *)q"_s},
        {"a word of one letter, the whole word", u"a"_s, uR"q("a")q"_s},
        {"a word of one letter and a point", u"a."_s, uR"q("a.")q"_s},
        {"a phrase ending in one letter", uR"q("team m)q"_s, uR"q("team m")q"_s},
        {"several words, all of them", u"  dentist   Tuesday "_s,
         uR"q("dentist" * "Tuesday" *)q"_s},
        {"a phrase", uR"q("team meeting")q"_s, uR"q("team meeting")q"_s},
        {"a phrase and a word", uR"q(lunch "team  meeting" )q"_s,
         uR"q("lunch" * "team meeting")q"_s},
        {"a word against a phrase", uR"q(ab"b c"cd)q"_s, uR"q("ab" * "b c" "cd" *)q"_s},
        {"an unclosed phrase", uR"q("team mee)q"_s, uR"q("team mee" *)q"_s},
        {"the engine's prefix star", u"dent*"_s, uR"q("dent*" *)q"_s},
        {"the engine's NEAR", u"NEAR(dentist tuesday)"_s, uR"q("NEAR(dentist" * "tuesday)" *)q"_s},
        {"the engine's OR and NOT", u"cake OR NOT pie"_s,
         uR"q("cake" * "OR" * "NOT" * "pie" *)q"_s},
        {"a column filter", u"Notes:dentist"_s, uR"q("Notes:dentist" *)q"_s},
        {"a leading minus", u"-dentist"_s, uR"q("-dentist" *)q"_s},
        {"a caret and a plus", u"^ab+cd"_s, uR"q("^ab+cd" *)q"_s},
        {"letters of other scripts", u"\u65E5\u672C Zo\u00EB"_s,
         u"\"\u65E5\u672C\" * \"Zo\u00EB\" *"_s},
        {"only punctuation", u"* - : ( ) ^ + ..."_s, u""_s},
        {"a lone star", u"*"_s, u""_s},
        {"a lone quote", u"\""_s, u""_s},
        {"empty quotes", uR"q("" "  ")q"_s, u""_s},
        {"punctuation in quotes", uR"q("*-*")q"_s, u""_s},
        {"punctuation beside a word", u"-- dentist --"_s, uR"q("dentist" *)q"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const SearchQuery query = SearchQuery::parse(c.typed);
        // Comparing as std::string lets gtest print both expressions readably in a failure.
        EXPECT_EQ(query.matchExpression().toStdString(), c.match.toStdString());
        EXPECT_EQ(query.hasWords(), !c.match.isEmpty());
        // Every case holds something besides blanks, even the cases left with no words, so none is
        // blank; hasWords is what separates them.
        EXPECT_FALSE(query.isBlank());
    }
}

TEST(SearchQueryTest, NothingButBlanksIsBlank)
{
    // Only whitespace makes a query blank, and a blank query has no words either.
    for (const QString& typed : {u""_s, u"   "_s, u"\t\n"_s}) {
        const SearchQuery query = SearchQuery::parse(typed);
        EXPECT_TRUE(query.isBlank());
        EXPECT_FALSE(query.hasWords());
    }
}

} // namespace
