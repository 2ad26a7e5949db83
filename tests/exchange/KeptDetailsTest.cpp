// SPDX-License-Identifier: GPL-3.0-or-later
// Where an event takes place and its description, read from the event's text as the diary keeps
// it: the event's own properties, unfolded and unescaped, whatever the components inside it say.
#include "exchange/KeptDetails.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::exchange::KeptDetails;

namespace
{

// Each case's text goes through KeptDetails::ofComponent, and both fields are compared; where the
// event's own lines hold no such property, a null QString is expected, as in the alarm, X-LOCATION
// and summary-only cases.
TEST(KeptDetails, ReadsTheEventsOwnLocationAndDescription)
{
    const struct {
        const char* why;
        // The text may end lines with CRLF or a bare LF, and may stop without a final END or line
        // break, as the last case does.
        QString component;
        // Expected values are given already unfolded and unescaped; for example "\\;Punkt 1\\\\2"
        // in the text is expected as ";Punkt 1\2".
        QString location, description;
    } cases[] = {
        {"folded lines, escapes and CRLF",
         u"BEGIN:VEVENT\r\nUID:a\r\nDESCRIPTION:Walk through the plans.\\nBring the drafts\\, "
         u"pl\r\n"
         u" ease.\r\nLOCATION:Building C\\, room 2.07\r\nEND:VEVENT\r\n"_s,
         u"Building C, room 2.07"_s, u"Walk through the plans.\nBring the drafts, please."_s},
        {"an alarm's description is not the event's",
         u"BEGIN:VEVENT\nBEGIN:VALARM\nDESCRIPTION:Reminder\nEND:VALARM\nLOCATION:Hall\n"
         u"END:VEVENT\n"_s,
         u"Hall"_s, QString()},
        {"parameters, a quoted colon among them, and lower-case names",
         u"BEGIN:VEVENT\nlocation;ALTREP=\"http://x.example/a:b\";LANGUAGE=de:Saal 3\n"
         u"DESCRIPTION;LANGUAGE=de:Tagesordnung: \\;Punkt 1\\\\2\nEND:VEVENT"_s,
         u"Saal 3"_s, u"Tagesordnung: ;Punkt 1\\2"_s},
        {"a tab continues a line; a property name that merely begins alike is another",
         u"BEGIN:VEVENT\nLOCATION:Room\n\t 4\nX-LOCATION:elsewhere\nEND:VEVENT"_s, u"Room 4"_s,
         QString()},
        {"none at all", u"BEGIN:VEVENT\nSUMMARY:Only a summary\nEND:VEVENT\n"_s, QString(),
         QString()},
        {"a broken text reads as far as it goes", u"BEGIN:VEVENT\nLOCATION\nLOCATION:Yard"_s,
         u"Yard"_s, QString()},
    };
    for (const auto& c : cases) {
        // A failing expectation then names its case.
        SCOPED_TRACE(c.why);
        // Every case is read on its own, so no case depends on another.
        const KeptDetails details = KeptDetails::ofComponent(c.component);
        EXPECT_EQ(details.location, c.location);
        EXPECT_EQ(details.description, c.description);
    }
}

} // namespace
