// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ProgramKeys.h"

#include "common/Forms.h"

#include <QAction>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace qm
{

namespace
{

void endProgram()
{
    Forms::End();
}

void showHelp()
{
    Forms::Show(u"frmHelp"_s);
}

// findChildren searches every descendant, so the actions of menu items count as well as actions
// added to the window itself.
bool hasKey(const QWidget* window, const QKeySequence& key)
{
    const auto actions = window->findChildren<QAction*>();
    for (const QAction* action : actions)
        if (action->shortcuts().contains(key))
            return true;
    return false;
}

// An action of the window itself, not shown in a menu.
void addKey(QWidget* window, const QKeySequence& key, const QString& name, void (*act)())
{
    // A second call for the same window adds nothing, because the actions it added before are
    // found here.
    if (hasKey(window, key))
        return;
    auto* action = new QAction(window);
    action->setObjectName(name);
    action->setShortcut(key);
    // The shortcut fires only while this window is active, so each window's own action answers the
    // key.
    action->setShortcutContext(Qt::WindowShortcut);
    // The action is the connection's context, so the handler goes away with the action.
    QObject::connect(action, &QAction::triggered, action, [act] { act(); });
    // An action takes part in shortcuts only once it is added to a widget.
    window->addAction(action);
}

} // namespace

QKeySequence ProgramKeys::exitKey()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Q);
}

QKeySequence ProgramKeys::helpKey()
{
    return QKeySequence(Qt::Key_F1);
}

void ProgramKeys::addMissing(QWidget* window)
{
    addKey(window, exitKey(), u"exitProgramKey"_s, endProgram);
    addKey(window, helpKey(), u"helpKey"_s, showHelp);
}

} // namespace qm
