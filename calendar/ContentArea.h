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
// size; whenever its size changes, onResize lays the controls out for the new size.
class ContentArea : public QWidget
{
    Q_OBJECT
public:
    ContentArea(QSize designed, QWidget* parent);

    std::function<void(QSize)> onResize;

    QSize designedSize() const { return m_designed; }
    QSize sizeHint() const override { return m_designed; }
    QSize minimumSizeHint() const override { return m_designed; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize m_designed;
};

} // namespace qm::calendar
