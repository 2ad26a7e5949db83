// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/DarkInk.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QWidget>
#include <array>

namespace qm
{

namespace
{

// What is written or marked straight onto the colour beneath: text, the items of a menu bar, and
// an indicator's box with its mark.
constexpr std::array kInkRoles{QPalette::WindowText,    QPalette::ButtonText,
                               QPalette::Text,          QPalette::Base,
                               QPalette::AlternateBase, QPalette::PlaceholderText};

// The colours of a light desktop in the program's style; the classic grey where the style has
// none of its own.
QPalette lightPalette()
{
    const QPalette standard = QApplication::style()->standardPalette();
    return DarkInk::isDark(standard) ? QPalette(QColor(0xC0, 0xC0, 0xC0)) : standard;
}

} // namespace

void DarkInk::keep(QWidget* widget)
{
    new DarkInk(widget);
}

bool DarkInk::isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() <
           palette.color(QPalette::WindowText).lightness();
}

DarkInk::DarkInk(QWidget* widget) : QObject(widget), m_widget(widget), m_own(widget->palette())
{
    widget->installEventFilter(this);
    apply();
}

bool DarkInk::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget && event->type() == QEvent::ApplicationPaletteChange)
        apply();
    return QObject::eventFilter(watched, event);
}

void DarkInk::apply()
{
    QPalette palette = m_own;
    if (isDark(QApplication::palette(m_widget))) {
        const QPalette light = lightPalette();
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (const QPalette::ColorRole role : kInkRoles) {
                if (!m_own.isBrushSet(group, role))
                    palette.setBrush(group, role, light.brush(group, role));
            }
        }
    }
    m_widget->setPalette(palette);
}

} // namespace qm
