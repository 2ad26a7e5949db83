// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTest>

namespace qm::test
{

// Lets events run until the condition holds, for five seconds at most. The caller then checks
// what it waited for with GoogleTest's own assertions: QtTest's QTRY_ macros report a failure to
// QtTest's log only, which a GoogleTest case never reads, so such a case could not fail.
template <typename Condition> void waitUntil(Condition condition)
{
    static_cast<void>(QTest::qWaitFor(condition));
}

} // namespace qm::test
