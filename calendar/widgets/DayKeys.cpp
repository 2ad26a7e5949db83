// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/DayKeys.h"

#include <Qt>

namespace qm::widgets
{

// Up and Down move by seven days, so they cross month ends freely: from 30 January, Down gives 6
// February. ctrl matters only for Page Up and Page Down.
std::optional<QDate> navigationTarget(QDate current, int key, bool ctrl)
{
    switch (key) {
    case Qt::Key_Left:
        return current.addDays(-1);
    case Qt::Key_Right:
        return current.addDays(1);
    case Qt::Key_Up:
        return current.addDays(-7);
    case Qt::Key_Down:
        return current.addDays(7);
    case Qt::Key_PageUp:
        return ctrl ? current.addYears(-1) : current.addMonths(-1);
    case Qt::Key_PageDown:
        return ctrl ? current.addYears(1) : current.addMonths(1);
    // Home and End keep the year and month: from 17 March, Home gives 1 March and End gives 31
    // March through daysInMonth.
    case Qt::Key_Home:
        return QDate(current.year(), current.month(), 1);
    case Qt::Key_End:
        return QDate(current.year(), current.month(), current.daysInMonth());
    default:
        return std::nullopt;
    }
}

// Shift is not checked, so Shift+T counts as well.
bool isTodayKey(int key, Qt::KeyboardModifiers modifiers)
{
    return key == Qt::Key_T &&
           !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace qm::widgets
