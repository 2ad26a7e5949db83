// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/MenuBarFocus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace qm
{

namespace
{

const char* const kWatched = "qmMenuBarFocusWatched";

// Once the closing has settled: moving to the next menu (Left, Right) has opened that menu by
// then, and a chosen item has run.
void giveFocusBack(QMenuBar* bar)
{
    if (QApplication::activePopupWidget() || !bar->hasFocus())
        return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &release);
}

} // namespace

void MenuBarFocus::watch(QWidget* window)
{
    const auto bars = window->findChildren<QMenuBar*>();
    for (QMenuBar* bar : bars) {
        const auto menus = bar->findChildren<QMenu*>();
        for (QMenu* menu : menus) {
            if (menu->property(kWatched).toBool())
                continue;
            menu->setProperty(kWatched, true);
            // The bar is the context of both steps: nothing runs once it is gone.
            QObject::connect(menu, &QMenu::aboutToHide, bar,
                             [bar] { QTimer::singleShot(0, bar, [bar] { giveFocusBack(bar); }); });
        }
    }
}

} // namespace qm
