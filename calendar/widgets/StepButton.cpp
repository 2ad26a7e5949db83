// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/StepButton.h"

#include <QToolButton>

namespace qm::widgets
{

QToolButton* stepButton(QWidget* parent, const char* name, const QString& text,
                        const QString& accessibleName)
{
    // With a non-null parent, Qt's parent-child ownership deletes the button along with the
    // parent.
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    // Auto-raise draws the button flat until the pointer is over it.
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace qm::widgets
