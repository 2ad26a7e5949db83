// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/StyleSetList.h"

#include "common/Category.h"

#include <utility>

namespace qm::widgets
{

// The callback is handed to every set that operator() creates, so a change to any set reports
// through it.
StyleSetList::StyleSetList(std::function<void()> changed) : m_changed(std::move(changed)) {}

StyleSet& StyleSetList::operator()(const QString& name)
{
    auto it = m_sets.find(name);
    // An unknown name inserts a new white set; the reference stays valid across rehashes because
    // the hash holds shared pointers.
    if (it == m_sets.end())
        it = m_sets.insert(name, std::make_shared<StyleSet>(name, m_changed));
    return **it;
}

std::optional<QColor> StyleSetList::colourOf(const QString& name) const
{
    if (name.isEmpty())
        return std::nullopt;
    const auto it = m_sets.constFind(name);
    if (it == m_sets.cend())
        return std::nullopt;
    const int colour = (*it)->BackColor();
    // Unpacks red + 256 * green + 65536 * blue, for example 255 becomes pure red.
    return QColor(colourRed(colour), colourGreen(colour), colourBlue(colour));
}

QString StyleSetList::letterOf(const QString& name) const
{
    // Unlike operator(), an unknown name creates nothing and gives an empty letter.
    const auto it = m_sets.constFind(name);
    return it == m_sets.cend() ? QString() : (*it)->letter();
}

} // namespace qm::widgets
