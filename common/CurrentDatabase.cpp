// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/CurrentDatabase.h"

namespace qm
{

QString& CurrentDatabase()
{
    static QString path;
    return path;
}

} // namespace qm
