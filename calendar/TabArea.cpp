// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/TabArea.h"

#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

TabArea::TabArea(int index, const QString& tabName, QWidget* parent)
    : QWidget(parent), m_index(index)
{
    // Gives "Image2_0", "Image2_1" or "Image2_2"; for example, index 1 gives "Image2_1".
    setObjectName(u"Image2_"_s + QString::number(index));
    setProperty("index", index);
    setAccessibleName(tabName);
    // With no background drawn, the strip's picture beneath shows through.
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::PointingHandCursor);
}

void TabArea::mousePressEvent(QMouseEvent* event)
{
    // A press with any other button clears the flag, so a right press followed by a left release
    // is no click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TabArea::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the area, after dragging off it, clicks nothing; the flag is cleared
    // either way, so the next release needs a fresh press.
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        Q_EMIT Click(m_index);
}

} // namespace qm::calendar
