// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTime>

namespace qm::printing
{

// One appointment of the day's pages.
struct PrintedAppointment {
    QTime begin; // invalid when the row holds no time
    QTime end;
    QString text;
};

} // namespace qm::printing
