// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/DesktopPalette.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace qm::calendar
{

void DesktopPalette::follow(QWidget* widget)
{
    new DesktopPalette(widget);
}

DesktopPalette::DesktopPalette(QWidget* widget) : QObject(widget), m_widget(widget)
{
    widget->installEventFilter(this);
    apply();
}

bool DesktopPalette::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget && event->type() == QEvent::ApplicationPaletteChange)
        apply();
    return QObject::eventFilter(watched, event);
}

void DesktopPalette::apply()
{
    // Every role set on the widget itself, so that none is taken from the window's grey.
    QPalette desktop = QApplication::palette(m_widget);
    desktop.setResolveMask(~QPalette::ResolveMask(0));
    m_widget->setPalette(desktop);
}

} // namespace qm::calendar
