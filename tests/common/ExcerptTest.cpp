// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Excerpt.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

TEST(Excerpt, QuotesAShortTextWholeAndALongOneCutToItsSize)
{
    const QString face = u"\U0001F600"_s; // one character, two UTF-16 units
    // The size counts characters, the ellipsis included, and not UTF-16 units. In "one more" nine
    // characters are kept and the ellipsis is added. "pair kept whole" gives ten characters in
    // eleven units. Line breaks and tabs become single spaces. Control characters and a lone
    // surrogate are dropped, and a surrogate pair is never split at the cut.
    const struct {
        const char* name;
        QString text;
        qsizetype size;
        QString shown;
    } cases[] = {
        {"empty", QString(), 10, QString()},
        {"short", u"Dentist"_s, 10, u"Dentist"_s},
        {"exactly the size", u"0123456789"_s, 10, u"0123456789"_s},
        {"one more", u"0123456789A"_s, 10, u"012345678…"_s},
        {"line breaks", u"Bring\r\nthe\nforms\tnow"_s, 40, u"Bring the forms now"_s},
        {"control characters", u"a\u0007b\u0000c"_s, 10, u"abc"_s},
        {"pair at the cut", u"123456789"_s + face + u"x"_s, 10, u"123456789…"_s},
        {"pair kept whole", u"1234567"_s + face + u"xyz"_s, 10, u"1234567"_s + face + u"x…"_s},
        {"lone surrogate", u"ab"_s + QChar(0xD800) + u"c"_s, 10, u"abc"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qm::excerpt(c.text, c.size), c.shown);
    }
}

TEST(Excerpt, ATextOfMegabytesGivesEightyCharacters)
{
    // A title of 20 Mi UTF-16 units, cut at the default size, must come back exactly
    // kExcerptCharacters long and end in the ellipsis U+2026.
    const QString title(20 * 1024 * 1024, u'x');
    const QString shown = qm::excerpt(title);
    EXPECT_EQ(shown.size(), qm::kExcerptCharacters);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
}

} // namespace
