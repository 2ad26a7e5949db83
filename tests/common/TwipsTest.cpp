// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Twips.h"
#include "tests/support/Wait.h"

#include <QTest>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

using namespace qm::twips;

inline void PrintTo(const QPoint& point, std::ostream* out)
{
    *out << '(' << point.x() << ", " << point.y() << ')';
}

TEST(Twips, CentringUsesFractionalDivisionAndAllowsNegativeEdges)
{
    const double dpi = dpiX();
    // A window as wide as the screen sits at 0; a wider one gets a negative edge.
    EXPECT_EQ(centredTopLeft(QSize(14400, 10800), QSize(14400, 10800)), QPoint(0, 0));
    const QPoint larger = centredTopLeft(QSize(14400, 10800), QSize(15840, 12240));
    EXPECT_EQ(larger.x(), toPixelsX(-720));
    EXPECT_EQ(larger.y(), toPixelsY(-720));
    // 1 twip of difference halves to half a twip, not to zero. Half a twip moves the window by a
    // pixel only for some widths: take one where halving to whole twips would land a pixel off.
    int half = 0;
    while (half < 5000 &&
           std::lround(half * dpi / 1440.0) == std::lround((half + 0.5) * dpi / 1440.0))
        ++half;
    ASSERT_LT(half, 5000);
    const QPoint odd = centredTopLeft(QSize(2 * half + 1, 10801), QSize(0, 0));
    EXPECT_NEAR(odd.x(), (half + 0.5) * dpi / 1440.0, 0.5 + 1e-9);
    EXPECT_EQ(odd.x(), std::lround((half + 0.5) * dpi / 1440.0));
}

TEST(Twips, AWindowIsCentredByItsOuterFrameOnceItHasOne)
{
    QWidget window;
    window.resize(toPixels(QSize(7980, 2250)));
    // Before its first showing the window has no frame: it is centred by its inner size first.
    centre(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QSize frame = window.frameGeometry().size();
    ASSERT_NE(frame, window.size()) << "the window system gave the window no frame";
    const QSize outer(int(std::lround(fromPixelsX(frame.width()))),
                      int(std::lround(fromPixelsY(frame.height()))));
    const QPoint expected = centredTopLeft(screenSize(), outer);
    qm::test::waitUntil([&] { return window.frameGeometry().topLeft() == expected; });
    EXPECT_EQ(window.frameGeometry().topLeft(), expected);
}

TEST(Twips, ConvertsWithTheLogicalResolution)
{
    EXPECT_EQ(toPixelsX(1440), static_cast<int>(dpiX() + 0.5));
    EXPECT_NEAR(fromPixelsY(toPixelsY(7395)), 7395, kPerInch / dpiY());
}
