// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbwindow/WindowFonts.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace qm::dbwindow
{

namespace
{

void installSubstitutes()
{
    // A function-local static is initialised once, on the first call, so the substitution lists
    // are registered a single time however many fonts are made.
    static const bool installed = [] {
        // Where the named family is not installed, Qt tries the listed families in this order.
        QFont::insertSubstitutions(
            u"MS Sans Serif"_s, QStringList{u"Microsoft Sans Serif"_s, u"DejaVu Sans Condensed"_s,
                                            u"Liberation Sans Narrow"_s, u"Sans Serif"_s});
        QFont::insertSubstitutions(u"Arial"_s, QStringList{u"Liberation Sans"_s, u"DejaVu Sans"_s});
        QFont::insertSubstitutions(
            u"Times New Roman"_s,
            QStringList{u"Liberation Serif"_s, u"DejaVu Serif"_s, u"Serif"_s});
        QFont::insertSubstitutions(u"Tubular"_s, QStringList{u"DejaVu Sans"_s, u"Sans Serif"_s});
        return true;
    }();
    (void)installed;
}

} // namespace

QFont windowFont(const QString& family, double pointSize, bool bold)
{
    // The substitutes are registered before any font is made, so the first font already falls back
    // through them.
    installSubstitutes();
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QFont windowFont()
{
    // Bold 8.25-point, the size passed as a fraction.
    return windowFont(u"MS Sans Serif"_s, 8.25, true);
}

} // namespace qm::dbwindow
