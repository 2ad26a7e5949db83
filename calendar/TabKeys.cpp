// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/TabKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace qm::calendar
{

namespace
{

// Matches the three digit keys and names below.
constexpr int kTabCount = 3;

QShortcut* windowKey(const QKeySequence& key, QWidget* window, const char* name)
{
    // Parented to the window, which owns and deletes it.
    auto* shortcut = new QShortcut(key, window);
    shortcut->setObjectName(QString::fromLatin1(name));
    // Fires while the focus is anywhere in the window, including its child widgets.
    shortcut->setContext(Qt::WindowShortcut);
    return shortcut;
}

} // namespace

TabKeys::TabKeys(QWidget* window, std::function<int()> currentTab, std::function<void(int)> click)
    : QObject(window), m_currentTab(std::move(currentTab)), m_click(std::move(click))
{
    connect(windowKey(QKeySequence(Qt::CTRL | Qt::Key_Tab), window, "nextTabKey"),
            &QShortcut::activated, this, [this] { step(1); });
    // Shift turns Tab into Backtab on the way from the keyboard.
    connect(
        windowKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), window, "previousTabKey"),
        &QShortcut::activated, this, [this] { step(-1); });
    const Qt::Key digits[kTabCount] = {Qt::Key_1, Qt::Key_2, Qt::Key_3};
    const char* names[kTabCount] = {"dayTabKey", "monthTabKey", "yearTabKey"};
    // Index 0, 1 and 2 go with Ctrl+1, Ctrl+2 and Ctrl+3.
    for (int index = 0; index < kTabCount; ++index)
        connect(windowKey(QKeySequence(Qt::CTRL | digits[index]), window, names[index]),
                &QShortcut::activated, this, [this, index] { m_click(index); });
}

void TabKeys::step(int by)
{
    // Adding kTabCount before the modulo keeps the result from going negative: from 0 a step of -1
    // gives (0 - 1 + 3) % 3 = 2, and from 2 a step of +1 gives 0.
    m_click((m_currentTab() + by + kTabCount) % kTabCount);
}

} // namespace qm::calendar
