// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/TabStrip.h"

#include "calendar/TabArea.h"
#include "calendar/TabKeys.h"
#include "calendar/TabListAccessible.h"
#include "calendar/TabPicture.h"
#include "common/Twips.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

namespace
{

QLabel* pictureHolder(const QString& name, const QPixmap& picture, QWidget* window, double y)
{
    auto* label = new QLabel(window);
    label->setObjectName(name);
    label->setPixmap(picture);
    twips::place(label, 6000, y, 3165, 300);
    label->hide();
    return label;
}

} // namespace

TabStrip::TabStrip(QWidget* window) : QObject(window)
{
    TabListAccessible::install();
    // Drawn at the screen's pixel ratio, so that they are sharp on a scaled screen.
    for (int i = 0; i < 3; ++i)
        m_pictures[std::size_t(i)] = drawTabPicture(i, window->devicePixelRatioF());

    TabImage = new QLabel(window);
    TabImage->setObjectName(u"TabImage"_s);
    TabImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    twips::place(TabImage, 0, 120, 4560, 330);

    DayTab = pictureHolder(u"DayTab"_s, m_pictures[Day], window, 1200);
    MonthTab = pictureHolder(u"MonthTab"_s, m_pictures[Month], window, 1560);
    YearTab = pictureHolder(u"YearTab"_s, m_pictures[Year], window, 2040);

    // Made in index order, so the Month area lies over the Day area where the two overlap
    // (960..1080 twips): a click there chooses the Month tab.
    const std::array<const char*, 3> names{QT_TRANSLATE_NOOP("TabStrip", "Daily View"),
                                           QT_TRANSLATE_NOOP("TabStrip", "Monthly View"),
                                           QT_TRANSLATE_NOOP("TabStrip", "Yearly View")};
    const std::array<double, 3> lefts{120, 960, 2040};
    const std::array<double, 3> widths{960, 1080, 1005};
    for (int i = 0; i < 3; ++i) {
        const auto k = std::size_t(i);
        Image2[k] = new TabArea(i, QCoreApplication::translate("TabStrip", names[k]), window);
        twips::place(Image2[k], lefts[k], 120, widths[k], 315);
        connect(Image2[k], &TabArea::Click, this, &TabStrip::Click);
    }
    // The keyboard reaches the tabs as the mouse does: through the same Click.
    new TabKeys(
        window, [this] { return shows(Day)    ? int(Day)
                                : shows(Year) ? int(Year)
                                              : int(Month); },
        [this](int index) { Q_EMIT Click(index); });
}

void TabStrip::showPicture(Tab tab)
{
    const QPixmap& picture = m_pictures[std::size_t(tab)];
    if (m_shown == &picture)
        return;
    const QPixmap* before = m_shown;
    m_shown = &picture;
    TabImage->setPixmap(picture);
    if (QAccessible::isActive()) {
        // Assistive tools hear of the tab that is current now, and of the one that is not.
        QAccessible::State selected;
        selected.selected = true;
        for (int i = 0; i < 3; ++i) {
            const QPixmap* own = &m_pictures[std::size_t(i)];
            if (own != before && own != m_shown)
                continue;
            QAccessibleStateChangeEvent changed(Image2[std::size_t(i)], selected);
            QAccessible::updateAccessibility(&changed);
        }
        QAccessibleEvent chosen(Image2[std::size_t(tab)], QAccessible::Selection);
        QAccessible::updateAccessibility(&chosen);
    }
    Q_EMIT shownChanged(int(tab));
}

bool TabStrip::shows(Tab tab) const
{
    return m_shown == &m_pictures[std::size_t(tab)];
}

} // namespace qm::calendar
