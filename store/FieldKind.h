// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::store
{

// What a field holds, which decides how values are written to it and read from it.
enum class FieldKind {
    Date, // the texts of qm::datetext
    Text, // text of at most a given number of characters
    Memo, // text of any length
    Other // a field of another program: values pass as they are
};

// The declared column type for a field definition's type code and size, and back.
QString declaredType(FieldKind kind, int size);

} // namespace qm::store
