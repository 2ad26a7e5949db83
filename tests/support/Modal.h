// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/support/Wait.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace qm::test
{

// Looks at the modal window that the caller opens next (a dialog's exec()) once it is shown, then
// closes it as the user would, also when the check failed half-way: an ASSERT in check returns
// from check alone, and a window left open would hold the test in its exec() until the time-out.
// context: an object of the test that outlives the modal window.
template <typename Check> void whenModalShown(QObject* context, Check check)
{
    QTimer::singleShot(0, context, [check] {
        waitUntil([] { return QApplication::activeModalWidget() != nullptr; });
        const QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal) {
            ADD_FAILURE() << "No modal window was shown.";
            return;
        }
        check(modal.data());
        if (!modal)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(modal.data()))
            dialog->reject();
        else
            modal->close();
    });
}

} // namespace qm::test
