// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

namespace qm::widgets
{

// A named look for days: a day whose Styleset names this set is painted in its BackColor, and
// carries the set's letter where the day has room for it, so that the set is told apart without
// its colour too. Colours travel as one number, red + 256 * green + 65536 * blue.
class StyleSet
{
public:
    // A new set paints like an unstyled day (white) until it is given a colour.
    static constexpr int kDefaultBackColor = 0xFFFFFF;

    StyleSet(const QString& name, std::function<void()> changed);

    const QString& Name() const { return m_name; }
    int BackColor() const { return m_backColor; }
    // Only the low 24 bits (red, green, blue) count.
    void setBackColor(int colour);
    // A short text ("E"); none by default.
    const QString& letter() const { return m_letter; }
    void setLetter(const QString& letter);

private:
    QString m_name;
    int m_backColor = kDefaultBackColor;
    QString m_letter;
    std::function<void()> m_changed;
};

} // namespace qm::widgets
