// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>

class QWidget;

namespace qm::calendar
{

// Keeps the hint a text field shows while empty readable as text on the field's paper: the
// desktop's own hint colour (often its text colour half seen through) where that reads, else the
// nearest shade that does. Follows the desktop when its palette changes.
class ReadablePlaceholder : public QObject
{
    Q_OBJECT

public:
    static void keep(QWidget* field);

    // The hint's colour for a palette, as painted: opaque, on the palette's Base.
    static QColor inkFor(const QPalette& palette);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ReadablePlaceholder(QWidget* field);
    void apply();

    QWidget* m_field;
};

} // namespace qm::calendar
