// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPixmap>
#include <array>

class QLabel;
class QWidget;

namespace qm::calendar
{

class TabArea;

// The tab strip of the calendar window: the picture TabImage with the three click areas Image2
// (0 Day, 1 Month, 2 Year) over it, and the three hidden pictures DayTab, MonthTab and YearTab.
//
// Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+1/2/3 reach the tabs by keyboard (TabKeys), raising the same
// Click as the mouse does.
//
// The current tab is the one whose picture object TabImage shows. It is told by identity, never
// by the pixels: each picture shows its own tab in front, but two pictures could look alike and
// still name different tabs.
class TabStrip : public QObject
{
    Q_OBJECT
public:
    enum Tab { Day = 0, Month = 1, Year = 2 };

    explicit TabStrip(QWidget* window);

    QLabel* TabImage = nullptr;
    std::array<TabArea*, 3> Image2{};
    // The hidden images that hold the three pictures.
    QLabel* DayTab = nullptr;
    QLabel* MonthTab = nullptr;
    QLabel* YearTab = nullptr;

    // Makes TabImage show the picture of the tab.
    void showPicture(Tab tab);
    // Whether TabImage shows the picture object of the tab.
    bool shows(Tab tab) const;
    // The picture object TabImage shows, or nullptr before the first showPicture.
    const QPixmap* shownPicture() const { return m_shown; }
    const QPixmap& picture(Tab tab) const { return m_pictures[std::size_t(tab)]; }

Q_SIGNALS:
    // A click on one of the areas, with its index.
    void Click(int index);
    // TabImage shows the picture of another tab now.
    void shownChanged(int tab);

private:
    std::array<QPixmap, 3> m_pictures;
    const QPixmap* m_shown = nullptr;
};

} // namespace qm::calendar
