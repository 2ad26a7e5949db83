// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

namespace qm::calendar
{

// Keeps a widget of the calendar window in the desktop's own colours (light or dark) although the
// window around it has a grey of its own: the menu bar draws its own background and belongs to the
// desktop's frame of the window, not to its grey. Follows the desktop when its palette changes.
class DesktopPalette : public QObject
{
    Q_OBJECT

public:
    static void follow(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DesktopPalette(QWidget* widget);
    void apply();

    QWidget* m_widget;
};

} // namespace qm::calendar
