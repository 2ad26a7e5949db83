// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/CurrentDatabase.h"
#include "common/Forms.h"
#include "dbwindow/frmMain.h"
#include "tests/support/ScriptedPlatform.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <ostream>

// Texts in test failures read as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qm::test
{

// A database window loaded and shown the way the program does it, active so that it takes the
// focus, with a scripted platform and the end of the program recorded instead of quitting.
class DatabaseWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Forms::reset();
        Forms::registerForm(QStringLiteral("frmMain"), [] { return new dbwindow::frmMain; });
        Forms::setOnProgramEnd([this] { m_ended = true; });
        window = static_cast<dbwindow::frmMain*>(Forms::Show(QStringLiteral("frmMain")));
        ASSERT_NE(window, nullptr);
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        platform.clearLog();
    }

    void TearDown() override
    {
        Forms::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Forms::setOnProgramEnd({});
        CurrentDatabase().clear();
    }

    // Types into a field that has the focus, replacing its text, and leaves it with Tab.
    void typeAndLeave(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }

    // Fills both fields as a user does, which composes the full path.
    void fill(const QString& name, const QString& folder)
    {
        typeAndLeave(window->DBName, name);
        typeAndLeave(window->Path, folder);
        platform.clearLog();
    }

    ScriptedPlatform platform;
    dbwindow::frmMain* window = nullptr;
    bool m_ended = false;
};

} // namespace qm::test
