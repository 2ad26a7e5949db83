// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ButtonKeys.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPointer>
#include <QRadioButton>
#include <QShortcutEvent>
#include <QWidget>

namespace qm
{

ButtonKeys::ButtonKeys(QObject* parent) : QObject(parent) {}

void ButtonKeys::adoptButtonsOf(QWidget* window)
{
    const auto buttons = window->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        // Option buttons and check boxes keep their own keys: Enter is no choice of theirs.
        if (button->focusPolicy() == Qt::NoFocus || qobject_cast<QRadioButton*>(button) ||
            qobject_cast<QCheckBox*>(button))
            continue;
        // A click with the mouse takes the focus too, whatever kind of button it is.
        button->setFocusPolicy(Qt::StrongFocus);
        button->installEventFilter(this);
    }
}

void ButtonKeys::press(QAbstractButton* button)
{
    const QPointer<QAbstractButton> alive(button);
    button->setFocus(Qt::ShortcutFocusReason);
    if (!alive || !button->isEnabled() || !button->isVisible())
        return;
    button->click();
}

bool ButtonKeys::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button)
        return false;
    switch (event->type()) {
    case QEvent::Shortcut: {
        // The button's own access key. Where two controls share one, the key only moves the
        // focus between them, as Qt does.
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (shortcut->isAmbiguous() || shortcut->key() != button->shortcut() ||
            !button->isEnabled())
            return false;
        press(button);
        return true;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (!key->isAutoRepeat())
            press(button);
        return true;
    }
    default:
        return false;
    }
}

} // namespace qm
