// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/MarkAsGroup.h"

#include "common/Category.h"
#include "common/Twips.h"

#include <QButtonGroup>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

// Each option is a radio button of one exclusive group, captioned with its category; its index is
// both its button id and its "index" property.
MarkAsGroup::MarkAsGroup(QWidget* parent) : QGroupBox(tr("Mark As"), parent)
{
    setObjectName(u"Frame3D1"_s);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);

    // Tops in twips; the step shrinks from 300 to 285 after the third option.
    constexpr std::array<double, kOptionCount> tops{300, 600, 900, 1185, 1470};
    for (int i = 0; i < kOptionCount; ++i) {
        const auto k = std::size_t(i);
        auto* option = new QRadioButton(kCategories[k].caption(), this);
        option->setObjectName(u"Option3D1_"_s + QString::number(i));
        option->setProperty("index", i);
        // The option at index 4 is 50 twips wider than the others.
        twips::place(option, 165, tops[k], i == 4 ? 1050 : 1000, 255);
        m_group->addButton(option, i);
        m_options[k] = option;
        // clicked, not toggled: a click on the chosen option raises Click too, and a setting
        // from code raises it exactly once (in setOptionValue).
        connect(option, &QRadioButton::clicked, this, [this, i] { Q_EMIT Click(i); });
    }
}

// An index outside the options gives nullptr instead of reading past the array.
QRadioButton* MarkAsGroup::Option3D1(int index) const
{
    if (index < 0 || index >= kOptionCount)
        return nullptr;
    return m_options[std::size_t(index)];
}

// An index outside the options is ignored, and no Click is raised.
void MarkAsGroup::setOptionValue(int index)
{
    QRadioButton* option = Option3D1(index);
    if (!option)
        return;
    option->setChecked(true);
    Q_EMIT Click(index);
}

int MarkAsGroup::value() const
{
    // checkedId gives -1 while no option is checked, as when the group is new.
    return m_group->checkedId();
}

} // namespace qm::calendar
