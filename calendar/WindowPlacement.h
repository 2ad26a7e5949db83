// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace qm::calendar
{

// Where the calendar window was and how large, kept in the program's settings for each screen
// (by its name and size). A window the user made larger than designed, or maximised, opens so
// again on that screen; one left at its designed size is not placed here at all, so it opens
// centred, as the window always does.
class WindowPlacement
{
public:
    // content is the part of the window that has a designed size (designed, in pixels).
    WindowPlacement(QWidget* window, const QWidget* content, QSize designed);

    // Gives the window the size and place it had on its screen; false when it had none there
    // larger than designed.
    bool restore();
    // Keeps the window's size and place for its screen, or forgets them when the window is at
    // its designed size.
    void remember();

    // The settings key under which a screen's placement is kept.
    static QString keyFor(const QWidget* window);

private:
    QWidget* m_window;
    const QWidget* m_content;
    QSize m_designed;
};

} // namespace qm::calendar
