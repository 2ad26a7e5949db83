// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/Category.h"

#include <QString>

namespace qm::exchange
{

// Whether a category of a file names one of the diary's coloured categories (any letter case).
inline bool namesDiaryCategory(const QString& name)
{
    for (const Category& category : kCategories) {
        if (category.hasColour &&
            name.trimmed().compare(category.nameText(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace qm::exchange
