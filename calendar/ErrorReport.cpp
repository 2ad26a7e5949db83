// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/ErrorReport.h"

#include "common/Platform.h"
#include "store/StoreError.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

QString errorTitle()
{
    // Every failure box of the calendar window uses this one title, translated under the
    // ErrorReport context.
    return QCoreApplication::translate("ErrorReport", "Error Condition Detected");
}

void reportStoreError(const QString& what, const store::StoreError& error)
{
    // The action that failed comes first, then a blank line, then the store's own text and number,
    // as in "The pages of May could not be read.\n\nDisk full (Error #: 7)".
    platform().MsgBox(QCoreApplication::translate("ErrorReport", "%1\n\n%2 (Error #: %3)")
                          .arg(what, error.text(), QString::number(error.number())),
                      kMbOkStop, errorTitle());
}

} // namespace qm::calendar
