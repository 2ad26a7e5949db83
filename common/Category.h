// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <array>

namespace qm
{

// The five choices of the "Mark As" group. The name is at once the option's caption, the name of
// the views' style set and the text stored in a day's StyleSet field ("None" stores the empty
// text). The letter tells the category without its colour (for colour-blind eyes, grey-scale
// print and screen readers).
struct Category {
    int index;
    const char* name;
    const char* stored;
    int red, green, blue;
    bool hasColour;
    const char* letter;

    QString nameText() const { return QString::fromLatin1(name); }
    QString storedText() const { return QString::fromLatin1(stored); }
    // The name and the letter as the user reads them, in the user's language; the name itself
    // stays the style set's and the file's.
    QString caption() const { return QCoreApplication::translate("Category", name); }
    QString letterText() const { return QCoreApplication::translate("Category", letter); }
    // A colour travels to a widget as one number: red + 256 * green + 65536 * blue.
    int colour() const { return red + 256 * green + 65536 * blue; }
};

inline constexpr std::array<Category, 5> kCategories{{
    {0, QT_TRANSLATE_NOOP("Category", "None"), "", 0, 0, 0, false, ""},
    {1, QT_TRANSLATE_NOOP("Category", "Event"), "Event", 255, 0, 0, true,
     QT_TRANSLATE_NOOP("Category", "E")},
    {2, QT_TRANSLATE_NOOP("Category", "Meeting"), "Meeting", 255, 255, 0, true,
     QT_TRANSLATE_NOOP("Category", "M")},
    {3, QT_TRANSLATE_NOOP("Category", "Vacation"), "Vacation", 0, 255, 0, true,
     QT_TRANSLATE_NOOP("Category", "V")},
    {4, QT_TRANSLATE_NOOP("Category", "Other"), "Other", 255, 0, 255, true,
     QT_TRANSLATE_NOOP("Category", "O")},
}};

// The category stored under a name ("Event", ...); nullptr for none or any other text.
inline const Category* categoryNamed(QStringView name)
{
    for (std::size_t k = 1; k < kCategories.size(); ++k) {
        if (name == QLatin1StringView(kCategories[k].stored))
            return &kCategories[k];
    }
    return nullptr;
}

// Splits a colour number back into its parts.
inline constexpr int colourRed(int colour)
{
    return colour & 0xFF;
}
inline constexpr int colourGreen(int colour)
{
    return (colour >> 8) & 0xFF;
}
inline constexpr int colourBlue(int colour)
{
    return (colour >> 16) & 0xFF;
}

} // namespace qm
