// SPDX-License-Identifier: GPL-3.0-or-later
// The form run time's register of loaded windows.
#include "common/Forms.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;
using qm::Form;
using qm::Forms;

namespace
{

class FailingLoad : public Form
{
public:
    void Form_Load() override { throw std::runtime_error("cannot load"); }
};

class FormsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Forms::reset();
        Forms::setOnProgramEnd([this] { ended = true; });
        Forms::registerForm(u"Plain"_s, [] { return new Form; });
        Forms::registerForm(u"Failing"_s, [this] {
            auto* form = new FailingLoad;
            made.append(form);
            return form;
        });
    }
    void TearDown() override
    {
        Forms::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Forms::setOnProgramEnd({});
    }

    QList<QPointer<Form>> made;
    bool ended = false;
};

TEST_F(FormsTest, AWindowWhoseLoadFailsIsNotLeftLoaded)
{
    // Alone: the failure goes to the caller, nothing stays loaded and so the program ends.
    EXPECT_THROW(Forms::Load(u"Failing"_s), std::runtime_error);
    EXPECT_FALSE(Forms::isLoaded(u"Failing"_s));
    EXPECT_TRUE(Forms::loadedNames().isEmpty());
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(made.at(0).isNull()) << "the half-built window is destroyed";
    EXPECT_TRUE(ended);

    // Beside another window: that one stays and keeps the program alive; the next load of the
    // failing window builds it afresh rather than handing out the half-built one.
    ended = false;
    Forms::Load(u"Plain"_s);
    EXPECT_THROW(Forms::Show(u"Failing"_s), std::runtime_error);
    EXPECT_THROW(Forms::Load(u"Failing"_s), std::runtime_error);
    EXPECT_EQ(made.size(), 3);
    EXPECT_EQ(Forms::loadedNames(), QStringList{u"Plain"_s});
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended);
}

} // namespace
