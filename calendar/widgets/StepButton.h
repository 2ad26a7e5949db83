// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QToolButton;
class QWidget;

namespace qm::widgets
{

// A small flat button that steps a view (a day, a month, a year), named for tests and screen
// readers; its tooltip is its accessible name. The view's keys do what it does, so it takes no
// focus of its own and the view keeps the keyboard.
QToolButton* stepButton(QWidget* parent, const char* name, const QString& text,
                        const QString& accessibleName);

} // namespace qm::widgets
