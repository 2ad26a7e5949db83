// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <array>

class QButtonGroup;
class QRadioButton;

namespace qm::calendar
{

// The "Mark As" frame Frame3D1 with its five option buttons Option3D1(0) to Option3D1(4)
// ("None", "Event", "Meeting", "Vacation", "Other"; object names "Option3D1_0" to
// "Option3D1_4", each also carrying its index in the property "index").
//
// Click(index) is raised once for each click of the user on an option, also on the option that is
// already chosen, and once for each setOptionValue, at once, before setOptionValue returns.
class MarkAsGroup : public QGroupBox
{
    Q_OBJECT
public:
    static constexpr int kOptionCount = 5;

    explicit MarkAsGroup(QWidget* parent = nullptr);

    QRadioButton* Option3D1(int index) const;
    // Chooses the option from code, as setting its Value to true: the group's Click runs nested.
    void setOptionValue(int index);
    // The chosen option's index, or -1.
    int value() const;

Q_SIGNALS:
    void Click(int index);

private:
    std::array<QRadioButton*, kOptionCount> m_options{};
    QButtonGroup* m_group;
};

} // namespace qm::calendar
