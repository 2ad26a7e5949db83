#include "calendar/widgets/BandInk.h"

#include <QAbstractButton>
#include <QEvent>

namespace qm::widgets
{

void BandInk::keep(QWidget* view, const QList<QAbstractButton*>& buttons)
{
    new BandInk(view, buttons);
}

BandInk::BandInk(QWidget* view, const QList<QAbstractButton*>& buttons)
    : QObject(view), m_view(view), m_buttons(buttons)
{
    view->installEventFilter(this);
    apply();
}

bool BandInk::eventFilter(QObject* watched, QEvent* event)
{
    // A palette change reaches the view when its window's palette or the desktop's changes.
    if (watched == m_view && event->type() == QEvent::PaletteChange)
        apply();
    return QObject::eventFilter(watched, event);
}

void BandInk::apply()
{
    const QColor ink = m_view->palette().color(QPalette::WindowText);
    for (QAbstractButton* button : m_buttons) {
        QPalette palette = button->palette();
        if (palette.color(QPalette::ButtonText) == ink)
            continue;
        palette.setColor(QPalette::ButtonText, ink);
        button->setPalette(palette);
    }
}

} // namespace qm::widgets
