// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/ContentArea.h"

#include <QResizeEvent>

namespace qm::calendar
{

ContentArea::ContentArea(QSize designed, QWidget* parent) : QWidget(parent), m_designed(designed)
{
    setObjectName(QStringLiteral("calendarContent"));
    setMinimumSize(designed);
    resize(designed);
}

void ContentArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (onResize)
        onResize(event->size());
}

} // namespace qm::calendar
