// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::store
{
class StoreError;
} // namespace qm::store

namespace qm::calendar
{

// The title of the calendar window's failure messages.
QString errorTitle();

// Tells the user in a message box (OK, stop icon) what could not be done and why.
void reportStoreError(const QString& what, const store::StoreError& error);

} // namespace qm::calendar
