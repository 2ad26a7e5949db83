// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/BandInk.h"

#include <QAbstractButton>
#include <QEvent>
#include <utility>

namespace qm::widgets
{

// Returns the new filter, whose QObject parent is the view, so it is deleted with the view and the
// caller need not keep or delete it.
BandInk* BandInk::keep(QWidget* view, const QList<QAbstractButton*>& buttons,
                       std::function<QColor()> ink)
{
    return new BandInk(view, buttons, std::move(ink));
}

BandInk::BandInk(QWidget* view, const QList<QAbstractButton*>& buttons, std::function<QColor()> ink)
    : QObject(view), m_view(view), m_buttons(buttons), m_ink(std::move(ink))
{
    // The filter is installed before the first apply(), so every later palette change of the view
    // applies the ink again.
    view->installEventFilter(this);
    apply();
}

bool BandInk::eventFilter(QObject* watched, QEvent* event)
{
    // A palette change reaches the view when its window's palette or the desktop's changes.
    if (watched == m_view && event->type() == QEvent::PaletteChange)
        apply();
    // The event is only watched, never consumed.
    return QObject::eventFilter(watched, event);
}

void BandInk::apply()
{
    // Without an ink function the buttons take the view's own window-text colour.
    const QColor ink = m_ink ? m_ink() : m_view->palette().color(QPalette::WindowText);
    for (QAbstractButton* button : m_buttons) {
        QPalette palette = button->palette();
        // A button already in the right ink gets no new palette, so repeated calls change nothing.
        if (palette.color(QPalette::ButtonText) == ink)
            continue;
        palette.setColor(QPalette::ButtonText, ink);
        button->setPalette(palette);
    }
}

} // namespace qm::widgets
