// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calendar/widgets/StyleSet.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace qm::widgets
{

// The style sets of one view, reached by name. Naming a set for the first time makes it, so a
// caller can give it a colour straight away: StyleSets()(u"Event"_s).setBackColor(255). Names
// match exactly (letter case included).
class StyleSetList
{
public:
    explicit StyleSetList(std::function<void()> changed = {});

    StyleSet& operator()(const QString& name);
    int Count() const { return int(m_sets.size()); }

    // The colour a day with this style name is painted in; nothing for "" or a name never given.
    std::optional<QColor> colourOf(const QString& name) const;
    // The letter of the set of that name; "" for none.
    QString letterOf(const QString& name) const;

private:
    QHash<QString, std::shared_ptr<StyleSet>> m_sets;
    std::function<void()> m_changed;
};

} // namespace qm::widgets
