// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/StoredValue.h"

#include "common/DateText.h"

namespace qm::history
{

bool isEmptyValue(const QVariant& value)
{
    // Only Null or a text of length zero counts as empty. Empty bytes and the number 0 are values.
    if (value.isNull())
        return true;
    return value.typeId() == QMetaType::QString && value.toString().isEmpty();
}

bool sameStoredValue(const QVariant& a, const QVariant& b)
{
    // Null against "" gives true, and Null against "x" gives false.
    if (isEmptyValue(a) || isEmptyValue(b))
        return isEmptyValue(a) && isEmptyValue(b);
    // The kind is compared before the content, so the number 1 and the text "1" differ.
    if (a.typeId() != b.typeId())
        return false;
    return a == b;
}

QString valueText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

QString dateFieldText(const QVariant& value)
{
    const QString text = valueText(value);
    // canonical() gives the program's form when the text reads as a date or time; otherwise the
    // text is kept as it stands.
    return datetext::canonical(text).value_or(text);
}

} // namespace qm::history
