// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/DarkInk.h"
#include "tests/support/InkContrast.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace qm::test
{

namespace
{

// Switches the desktop between light and dark, and back to the light it found.
class DarkInkTest : public ::testing::Test
{
protected:
    void TearDown() override { QApplication::setPalette(m_light); }

    const QPalette m_light = QApplication::palette();
};

TEST_F(DarkInkTest, TakesALightDesktopsInkOnlyWhileTheDesktopIsDark)
{
    // A label and an option on a window's own grey; the option's text was given its own red.
    QWidget grey;
    QPalette greyPalette = grey.palette();
    greyPalette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    grey.setPalette(greyPalette);
    auto* group = new QWidget(&grey);
    auto* label = new QLabel(QStringLiteral("Notes:"), group);
    auto* option = new QRadioButton(QStringLiteral("Event"), group);
    QPalette red = option->palette();
    red.setColor(QPalette::ButtonText, Qt::red);
    option->setPalette(red);
    DarkInk::keep(group);
    DarkInk::keep(option);
    const QPalette lightLabel = label->palette();
    const QPalette lightOption = option->palette();

    QApplication::setPalette(darkDesktopPalette());
    EXPECT_TRUE(DarkInk::isDark(QApplication::palette()));
    EXPECT_GE(contrast(label->palette().color(QPalette::WindowText), QColor(0xC0, 0xC0, 0xC0)),
              4.5);
    EXPECT_GE(
        contrast(option->palette().color(QPalette::Text), option->palette().color(QPalette::Base)),
        4.5);
    EXPECT_GT(option->palette().color(QPalette::Base).lightness(), 200);
    EXPECT_EQ(option->palette().color(QPalette::ButtonText), QColor(Qt::red));
    // Disabled text stays told apart from enabled text.
    EXPECT_NE(label->palette().color(QPalette::Disabled, QPalette::WindowText),
              label->palette().color(QPalette::Active, QPalette::WindowText));

    // Back on a light desktop, everything is as it was.
    QApplication::setPalette(m_light);
    EXPECT_FALSE(DarkInk::isDark(QApplication::palette()));
    EXPECT_EQ(label->palette(), lightLabel);
    EXPECT_EQ(option->palette(), lightOption);
}

} // namespace

} // namespace qm::test
