// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

class QStatusBar;

namespace qm::calendar
{

// The calendar window's status line as assistive tools see it: a status bar named with what it
// says now (its message, or else the lines it keeps: the counts, the last sync), so that a new
// message is spoken as its name changes (announce).
class StatusLineAccessible : public QAccessibleWidget
{
public:
    explicit StatusLineAccessible(QStatusBar* line);

    // Makes assistive tools see every status line so (once per program).
    static void install();
    // The line says something new that the user should hear: a task's result, a sync.
    static void announce(QStatusBar* line);

    QString text(QAccessible::Text t) const override;
};

} // namespace qm::calendar
