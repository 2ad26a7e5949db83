// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QWidget>
#include <functional>

namespace qm::calendar
{

// The calendar window's own content: every control at its place, in twips from the content's
// top left. The window holds it in a layout, so that a menu bar above it and a status line below
// it can be added without moving anything inside it. It is never smaller than its designed
// size, unless the screen is smaller (at a large scale or with large type): then never smaller
// than the screen allows. Whenever its size changes, onResize lays the controls out for the new
// size.
class ContentArea : public QWidget
{
    Q_OBJECT
public:
    ContentArea(QSize designed, QWidget* parent);

    std::function<void(QSize)> onResize;

    QSize designedSize() const { return m_designed; }
    QSize sizeHint() const override { return m_designed; }
    QSize minimumSizeHint() const override { return m_least; }
    // The least size the content takes: its designed size, or less where the screen has less
    // room.
    QSize leastSize() const { return m_least; }
    void setLeastSize(QSize least);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize m_designed;
    QSize m_least;
};

} // namespace qm::calendar
