// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/ReadablePlaceholder.h"

#include "calendar/widgets/ViewPalette.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace qm::calendar
{

// The keeper is made the field's child, so it lives as long as the field and goes with it; nothing
// is handed back for the caller to hold or delete.
void ReadablePlaceholder::keep(QWidget* field)
{
    new ReadablePlaceholder(field);
}

QColor ReadablePlaceholder::inkFor(const QPalette& palette)
{
    const QColor paper = palette.color(QPalette::Base);
    const QColor hint = palette.color(QPalette::PlaceholderText);
    // A hint seen through shows as its blend with the paper.
    const QColor shown = widgets::ViewPalette::blend(paper, hint, hint.alphaF());
    return widgets::ViewPalette::readableOn(paper, shown, 4.5);
}

ReadablePlaceholder::ReadablePlaceholder(QWidget* field) : QObject(field), m_field(field)
{
    field->installEventFilter(this);
    apply();
}

bool ReadablePlaceholder::eventFilter(QObject* watched, QEvent* event)
{
    // Only a change of the application's palette is followed; the setPalette call in apply()
    // raises PaletteChange on the field, not this event, so apply() does not run itself again.
    if (watched == m_field && event->type() == QEvent::ApplicationPaletteChange)
        apply();
    return QObject::eventFilter(watched, event);
}

void ReadablePlaceholder::apply()
{
    QPalette palette = m_field->palette();
    // Reckoned from the desktop's colours, not from a hint this keeper set before.
    const QPalette desktop = QApplication::palette(m_field);
    // Each colour group is reckoned on its own, because the desktop's hint and paper may differ
    // between active, inactive and disabled fields; setCurrentColorGroup makes the group-less
    // color() calls in inkFor read that group.
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QPalette one = desktop;
        one.setCurrentColorGroup(group);
        palette.setColor(group, QPalette::PlaceholderText, inkFor(one));
    }
    // Only PlaceholderText is replaced; every other role keeps what the field's palette held.
    m_field->setPalette(palette);
}

} // namespace qm::calendar
