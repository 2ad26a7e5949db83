// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QAbstractButton;
class QWidget;

namespace qm
{

// The keyboard of the command buttons of a window, alike for every button of the program. An
// access key ("C&reate Database": Alt+R) or Enter on the focused button does what a click with
// the mouse does: it first moves the focus to the button, so that the field being left runs its
// lose-focus handler, and then clicks the button. Buttons that never take the focus (the
// navigation buttons of the calendar views) are left alone.
class ButtonKeys : public QObject
{
public:
    explicit ButtonKeys(QObject* parent = nullptr);

    // Gives every command button inside the window this keyboard; a button already given it is
    // not given it twice.
    void adoptButtonsOf(QWidget* window);

    // Moves the focus to the button, then clicks it unless the handler of the field left has
    // closed the window or disabled the button meanwhile.
    static void press(QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace qm
