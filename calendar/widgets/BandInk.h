// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <functional>

class QAbstractButton;
class QWidget;

namespace qm::widgets
{

// Keeps the small buttons on a view's title band (the month and year steps, the day steps) in the
// ink the band's title is written in, whatever palette the view takes from the window around it:
// the band is the window's colour, and a button's own text colour (the desktop's) need not read
// on it.
class BandInk : public QObject
{
    Q_OBJECT

public:
    // ink gives the colour when the band is not always the window's (by default the window's
    // text colour); call apply() when what it gives changes.
    static BandInk* keep(QWidget* view, const QList<QAbstractButton*>& buttons,
                         std::function<QColor()> ink = {});
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BandInk(QWidget* view, const QList<QAbstractButton*>& buttons, std::function<QColor()> ink);

    QWidget* m_view;
    QList<QAbstractButton*> m_buttons;
    std::function<QColor()> m_ink;
};

} // namespace qm::widgets
