#include "common/Twips.h"

#include <gtest/gtest.h>

using namespace qm::twips;

TEST(Twips, CentringUsesFractionalDivisionAndAllowsNegativeEdges)
{
    const double dpi = dpiX();
    // A window as wide as the screen sits at 0; a wider one gets a negative edge.
    EXPECT_EQ(centredTopLeft(QSize(14400, 10800), QSize(14400, 10800)), QPoint(0, 0));
    const QPoint larger = centredTopLeft(QSize(14400, 10800), QSize(15840, 12240));
    EXPECT_EQ(larger.x(), toPixelsX(-720));
    EXPECT_EQ(larger.y(), toPixelsY(-720));
    // 1 twip of difference halves to half a twip, not to zero.
    const QPoint odd = centredTopLeft(QSize(14401, 10801), QSize(0, 0));
    EXPECT_NEAR(odd.x(), 7200.5 * dpi / 1440.0, 0.5 + 1e-9);
}

TEST(Twips, ConvertsWithTheLogicalResolution)
{
    EXPECT_EQ(toPixelsX(1440), static_cast<int>(dpiX() + 0.5));
    EXPECT_NEAR(fromPixelsY(toPixelsY(7395)), 7395, kPerInch / dpiY());
}
