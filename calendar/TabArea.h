// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace qm::calendar
{

// A transparent click area over the tab strip: it draws nothing and reports a click of the left
// button that is pressed and released inside it.
class TabArea : public QWidget
{
    Q_OBJECT
public:
    TabArea(int index, const QString& tabName, QWidget* parent);

    int index() const { return m_index; }

Q_SIGNALS:
    void Click(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_index;
    bool m_pressed = false;
};

} // namespace qm::calendar
