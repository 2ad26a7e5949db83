// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the calendar window's tab strip: every caption whole, sharp on a screen of any
// pixel ratio.
#include "calendar/TabPicture.h"

#include <QImage>
#include <gtest/gtest.h>

namespace
{

// The caption of the front tab is the only dark blue ink in a picture.
bool isCaptionInk(const QColor& c)
{
    return c.blue() - c.red() > 24 && c.blue() - c.green() > 24;
}

// The tab's light face, or the caption's own edge blended into it; not the tab's dark outline and
// not the grey outside it.
bool isBesideCaption(const QColor& c)
{
    const bool face = c.red() >= 0xE0 && c.green() >= 0xE0 && c.blue() >= 0xE0;
    return face || c.blue() > c.red() + 4;
}

TEST(TabPictureTest, EachCaptionLiesWholeOnItsTab)
{
    for (const qreal ratio : {1.0, 2.0}) {
        for (int front = 0; front < 3; ++front) {
            SCOPED_TRACE(testing::Message() << "front tab " << front << " at ratio " << ratio);
            const QImage picture = qm::calendar::drawTabPicture(front, ratio).toImage();
            int inkRows = 0;
            for (int y = 0; y < picture.height(); ++y) {
                int first = -1;
                int last = -1;
                for (int x = 0; x < picture.width(); ++x)
                    if (isCaptionInk(picture.pixelColor(x, y))) {
                        first = first < 0 ? x : first;
                        last = x;
                    }
                if (first < 0)
                    continue;
                ++inkRows;
                // Beside the caption on each side lies the tab's face, not its edge or what is
                // outside it.
                ASSERT_GT(first, 0);
                ASSERT_LT(last, picture.width() - 1);
                EXPECT_TRUE(isBesideCaption(picture.pixelColor(first - 1, y))) << "row " << y;
                EXPECT_TRUE(isBesideCaption(picture.pixelColor(last + 1, y))) << "row " << y;
            }
            EXPECT_GT(inkRows, 4);
        }
    }
}

TEST(TabPictureTest, IsDrawnAtTheScreensPixelRatio)
{
    const QPixmap plain = qm::calendar::drawTabPicture(1, 1.0);
    const QPixmap sharp = qm::calendar::drawTabPicture(1, 2.0);
    EXPECT_DOUBLE_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_EQ(sharp.size(), plain.size() * 2);
    EXPECT_EQ(sharp.deviceIndependentSize().toSize(), plain.size());
}

} // namespace
