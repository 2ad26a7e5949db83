#pragma once

#include <QString>
#include <array>

namespace qm
{

// The five choices of the "Mark As" group. The name is at once the option's caption, the name of
// the views' style set and the text stored in a day's StyleSet field ("None" stores the empty
// text).
struct Category {
    int index;
    const char* name;
    const char* stored;
    int red, green, blue;
    bool hasColour;

    QString nameText() const { return QString::fromLatin1(name); }
    QString storedText() const { return QString::fromLatin1(stored); }
    // A colour travels to a widget as one number: red + 256 * green + 65536 * blue.
    int colour() const { return red + 256 * green + 65536 * blue; }
};

inline constexpr std::array<Category, 5> kCategories{{
    {0, "None", "", 0, 0, 0, false},
    {1, "Event", "Event", 255, 0, 0, true},
    {2, "Meeting", "Meeting", 255, 255, 0, true},
    {3, "Vacation", "Vacation", 0, 255, 0, true},
    {4, "Other", "Other", 255, 0, 255, true},
}};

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
