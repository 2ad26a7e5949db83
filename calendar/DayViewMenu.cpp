// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/DayViewMenu.h"

#include "calendar/frmCalendar.h"
#include "calendar/widgets/SSDay.h"

#include <QMenu>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

DayViewMenu::DayViewMenu(frmCalendar& window)
    : QObject(&window), m_window(window), m_menu(new QMenu(&window))
{
    m_menu->setObjectName(u"mnuDay"_s);
    connect(window.SSDay1, &widgets::SSDay::taskMenuRequested, this, &DayViewMenu::open);
}

void DayViewMenu::addFiller(Filler filler)
{
    m_fillers.push_back(std::move(filler));
}

void DayViewMenu::open(int taskIndex, const QPoint& globalPos)
{
    // An appointment being typed is stored first, so that the menu acts on what the file holds.
    m_window.SSDay1->commitOpenEdit();
    m_menu->clear();
    for (const Filler& fill : m_fillers)
        fill(*m_menu, taskIndex);
    if (!m_menu->isEmpty())
        m_menu->popup(globalPos);
}

} // namespace qm::calendar
