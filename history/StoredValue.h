// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

// How the steps compare and show the values of a row. A value is what the engine holds: Null, a
// number, a text or bytes.
namespace qm::history
{

// Null and the empty text both mean "nothing" to the user: a day without a note, a day without
// a category ("None" stores the empty text).
bool isEmptyValue(const QVariant& value);

// Two values that the user would tell apart. Null and the empty text are the same; anything else
// must be equal in kind and content, so that another program's change of a value is seen
// however small it is.
bool sameStoredValue(const QVariant& a, const QVariant& b);

// A value as text, Null as the empty text.
QString valueText(const QVariant& value);

// A date field's value in the program's own form ("1996-03-05", "09:30"); a text that is no date
// as it stands.
QString dateFieldText(const QVariant& value);

} // namespace qm::history
