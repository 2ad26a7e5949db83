// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/DayStyleMap.h"

#include <gtest/gtest.h>

using qm::widgets::DayStyleMap;

namespace
{

// Turns a day of March 1996 into its Julian day number, the key that setStyles takes, so the bulk
// calls and the QDate-based setStyle and styleOf address the same days.
qint64 key(int day)
{
    return QDate(1996, 3, day).toJulianDay();
}

// Many days styled at once end as the same days styled one by one would.
TEST(DayStyleMap, SetStylesLeavesWhatOneByOneWould)
{
    int changes = 0;
    // The callback counts change notifications, and the test expects one per setStyles call rather
    // than one per day.
    DayStyleMap map([&](QDate) { ++changes; });
    const QHash<qint64, QString> first{{key(1), QStringLiteral("Event")},
                                       {key(2), QStringLiteral("Vacation")}};
    map.setStyles(first, {key(3)});
    EXPECT_EQ(map.size(), 2) << "an empty map takes the styles as they are";
    EXPECT_EQ(map.styleOf(QDate(1996, 3, 2)), QStringLiteral("Vacation"));

    map.setStyle(QDate(1996, 3, 4), QStringLiteral("Other"));
    // One call restyles day 2 and clears day 1; day 4 is in neither list and must keep the style
    // setStyle gave it.
    map.setStyles({{key(5), QStringLiteral("Meeting")}, {key(2), QStringLiteral("Event")}},
                  {key(1)});
    EXPECT_EQ(map.styleOf(QDate(1996, 3, 1)), QString()) << "a cleared day loses its style";
    EXPECT_EQ(map.styleOf(QDate(1996, 3, 2)), QStringLiteral("Event"));
    EXPECT_EQ(map.styleOf(QDate(1996, 3, 4)), QStringLiteral("Other")) << "other days untouched";
    EXPECT_EQ(map.styleOf(QDate(1996, 3, 5)), QStringLiteral("Meeting"));
    EXPECT_EQ(changes, 3) << "one change for each bulk setting and the single day";
}

} // namespace
