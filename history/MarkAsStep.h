// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/DayFieldStep.h"

#include <QString>

namespace qm
{
struct Category;
} // namespace qm

namespace qm::history
{

// One "Mark As" click over all the days it stored: "Mark As Vacation on 3 days", or with the day
// itself when there was one.
class MarkAsStep : public DayFieldStep
{
public:
    // A day as the click found it: the StyleSet field of its row (Null for none), or nothing
    // when the day had no row and the click added one.
    struct Mark {
        QDate day;
        std::optional<QVariant> before;
    };

    MarkAsStep(const Category& category, const QList<Mark>& marks);

    QString name() const override;

private:
    static QList<DayValue> dayValues(const Category& category, const QList<Mark>& marks);

    QString m_categoryName;
};

} // namespace qm::history
