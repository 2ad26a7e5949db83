// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/ContentArea.h"

#include <QResizeEvent>

namespace qm::calendar
{

ContentArea::ContentArea(QSize designed, QWidget* parent)
    : QWidget(parent), m_designed(designed), m_least(designed)
{
    setObjectName(QStringLiteral("calendarContent"));
    setMinimumSize(designed);
    resize(designed);
}

void ContentArea::setLeastSize(QSize least)
{
    // Clamped between 1×1 and the designed size. For example, a designed size of 800×600 with
    // least 900×0 gives 800×1.
    m_least = least.boundedTo(m_designed).expandedTo(QSize(1, 1));
    setMinimumSize(m_least);
}

void ContentArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // onResize is optional and runs after the base handling, so the widget already has its new
    // size.
    if (onResize)
        onResize(event->size());
}

} // namespace qm::calendar
