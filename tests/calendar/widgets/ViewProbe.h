// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calendar/widgets/DayMark.h"
#include "calendar/widgets/MonthGrid.h"
#include "common/Category.h"
#include "common/DateText.h"
#include "tests/support/ScriptedPlatform.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QWidget>

namespace qm::test
{

// Collects a view's notifications as log lines ("DateSelected 1996-03-05 0 0 0") in the order
// they were raised.
class ViewProbe : public QObject
{
public:
    QStringList lines;

    void add(const QString& line) { lines << line; }
    QStringList take()
    {
        QStringList out = lines;
        lines.clear();
        return out;
    }
};

// The colour of one pixel of the view as it is painted now.
inline QColor pixelOf(QWidget& view, QPoint pos)
{
    const QImage image = view.grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(int(pos.x() * ratio), int(pos.y() * ratio));
}

// The contrast of two colours as the accessibility guidelines reckon it: 1 (none) to 21.
inline double contrastRatio(const QColor& a, const QColor& b)
{
    return widgets::MonthGrid::contrast(a, b);
}

// Where the ink of a day's number lies in a picture of the view: the pixels inside the cell (its
// edge left out) that differ from the cell's background.
inline QRect inkRect(const QImage& picture, const QRect& cell, const QColor& background)
{
    QRect ink;
    for (int y = cell.top() + 1; y < cell.bottom(); ++y)
        for (int x = cell.left() + 1; x < cell.right(); ++x)
            if (contrastRatio(picture.pixelColor(x, y), background) > 1.3)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// How many pixels of a cell, away from its number, a mark adds to a picture of the view that
// stand out against the cell's background by at least 3 to 1 (enough for a graphic mark).
inline int standingOutPixels(const QImage& marked, const QImage& plain, const QRect& cell,
                             const QColor& background)
{
    const QRect number = inkRect(plain, cell, background).adjusted(-1, -1, 1, 1);
    int count = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor colour = marked.pixelColor(x, y);
            if (!number.contains(x, y) && colour != plain.pixelColor(x, y) &&
                contrastRatio(colour, background) >= 3.0)
                ++count;
        }
    return count;
}

// Pictures of a view with today on the given day and with today elsewhere, for each category
// colour in turn (and white), and how many pixels today's mark adds that stand out.
template <typename View>
QList<QPair<QString, int>> todayMarkPixels(View& view, ScriptedPlatform& platform, QDate today)
{
    QList<QPair<QString, int>> counts;
    for (const Category& category : kCategories) {
        const QString name = category.nameText();
        QColor background(Qt::white);
        if (category.hasColour) {
            view.StyleSets()(name).setBackColor(category.colour());
            background = QColor(category.red, category.green, category.blue);
        }
        view.Day(datetext::dayText(today)).setStyleset(category.hasColour ? name : QString());
        platform.setNow(QDateTime(today, QTime(10, 0)));
        const QImage marked = view.grab().toImage();
        platform.setNow(QDateTime(today.addYears(2), QTime(10, 0)));
        const QImage plain = view.grab().toImage();
        counts.append({name, standingOutPixels(marked, plain, view.dayRect(today), background)});
    }
    platform.setNow(QDateTime(today, QTime(10, 0)));
    return counts;
}

// Pictures of a view with a mark on a day and without it, on white and on each category colour
// in turn, and how many pixels the mark adds that stand out against the day's colour.
template <typename View>
QList<QPair<QString, int>> dayMarkPixels(View& view, QDate day, widgets::DayMark mark)
{
    QList<QPair<QString, int>> counts;
    for (const Category& category : kCategories) {
        const QString name = category.nameText();
        QColor background(Qt::white);
        if (category.hasColour) {
            view.StyleSets()(name).setBackColor(category.colour());
            background = QColor(category.red, category.green, category.blue);
        }
        view.Day(datetext::dayText(day)).setStyleset(category.hasColour ? name : QString());
        view.dayMarks().setMark(day, mark);
        const QImage marked = view.grab().toImage();
        view.dayMarks().setMark(day, widgets::DayMark());
        const QImage plain = view.grab().toImage();
        counts.append({name, standingOutPixels(marked, plain, view.dayRect(day), background)});
    }
    return counts;
}

} // namespace qm::test
