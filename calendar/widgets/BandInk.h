#pragma once

#include <QList>
#include <QObject>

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
    static void keep(QWidget* view, const QList<QAbstractButton*>& buttons);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BandInk(QWidget* view, const QList<QAbstractButton*>& buttons);
    void apply();

    QWidget* m_view;
    QList<QAbstractButton*> m_buttons;
};

} // namespace qm::widgets
