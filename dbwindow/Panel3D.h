// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QString>

namespace qm::dbwindow
{

// A raised three-dimensional panel in light grey that holds controls, with an optional caption
// drawn in its middle (word-wrapped when it does not fit on one line).
class Panel3D : public QFrame
{
    Q_OBJECT
public:
    explicit Panel3D(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
};

} // namespace qm::dbwindow
