// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPalette>

class QWidget;

namespace qm
{

// Keeps a widget that is drawn on one of its window's own light colours (the calendar window's
// grey, the About window's white) in dark ink although the desktop writes light on dark: its
// text, the text of a menu bar's items, and the indicators of its option buttons and check boxes
// (their white box and dark mark) are then those of a light desktop. On a light desktop the widget
// keeps the desktop's colours untouched. Follows the desktop when its palette changes; the roles
// the widget's own code set stay as they were set.
class DarkInk : public QObject
{
    Q_OBJECT

public:
    static void keep(QWidget* widget);

    // Whether a palette writes light text on a dark window.
    static bool isDark(const QPalette& palette);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DarkInk(QWidget* widget);
    void apply();

    QWidget* m_widget;
    QPalette m_own;
};

} // namespace qm
