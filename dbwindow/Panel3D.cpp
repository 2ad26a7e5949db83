// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbwindow/Panel3D.h"

#include <QPainter>

namespace qm::dbwindow
{

// Grey face with white and mid-grey as the Light and Dark roles: the raised panel frame of line
// width 2 draws its bevel from these two colours.
Panel3D::Panel3D(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    // Without auto-fill the grey Window colour would not be painted behind the panel's controls.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Light, Qt::white);
    pal.setColor(QPalette::Dark, QColor(128, 128, 128));
    setPalette(pal);
}

void Panel3D::setCaption(const QString& caption)
{
    m_caption = caption;
    // The caption shows only after the repaint this schedules.
    update();
}

void Panel3D::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    // The frame is painted first, so the caption lies over it; an empty caption leaves the frame
    // alone.
    if (m_caption.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    // The caption box is the contents rectangle inset 6 pixels at each side and 4 at top and
    // bottom.
    painter.drawText(contentsRect().adjusted(6, 4, -6, -4), Qt::AlignCenter | Qt::TextWordWrap,
                     m_caption);
}

} // namespace qm::dbwindow
