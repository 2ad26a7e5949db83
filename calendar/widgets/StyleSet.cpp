// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/StyleSet.h"

#include <utility>

namespace qm::widgets
{

StyleSet::StyleSet(const QString& name, std::function<void()> changed)
    : m_name(name), m_changed(std::move(changed))
{
}

void StyleSet::setBackColor(int colour)
{
    // Masking happens before the comparison, so 0x01FFFFFF counts as the current white and sends
    // no notice.
    colour &= 0xFFFFFF;
    if (colour == m_backColor)
        return;
    m_backColor = colour;
    if (m_changed)
        m_changed();
}

void StyleSet::setLetter(const QString& letter)
{
    // Only a real change calls the callback, which may be empty.
    if (letter == m_letter)
        return;
    m_letter = letter;
    if (m_changed)
        m_changed();
}

} // namespace qm::widgets
