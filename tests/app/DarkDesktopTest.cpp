// SPDX-License-Identifier: GPL-3.0-or-later
// Under a dark desktop palette every window reads: what lies on a window's own light colours is
// written in dark ink, what lies on the desktop's colours in the desktop's ink.
#include "app/AuthorFrm.h"
#include "app/Splash.h"
#include "calendar/frmGoToDate.h"
#include "common/QtPlatform.h"
#include "dbwindow/Panel3D.h"
#include "dbwindow/frmMain.h"
#include "help/frmHelp.h"
#include "tests/support/InkContrast.h"
#include "tests/support/Modal.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace qm::test
{

namespace
{

class DarkDesktopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_desktop = QApplication::palette();
        QApplication::setPalette(darkDesktopPalette());
    }
    void TearDown() override { QApplication::setPalette(m_desktop); }

    QPalette m_desktop;
};

// A part of a window whose text must read: the widget, the area of it that holds the text (all
// of it when empty), and the contrast it needs (large bold text reads at 3:1, other text at 4.5:1).
struct Text {
    QString name;
    std::function<QRect(QWidget*)> area;
    double least = 4.5;
};

Text whole(const QString& name, double least = 4.5)
{
    return {name, [](QWidget*) { return QRect(); }, least};
}

TEST_F(DarkDesktopTest, EveryWindowsTextReads)
{
    struct Case {
        const char* window;
        std::function<QWidget*()> make;
        QList<Text> texts;
    };
    const Case cases[] = {
        {"database window",
         [] { return new dbwindow::frmMain; },
         {whole(u"Label1"_s), whole(u"Label2"_s), whole(u"Label3"_s), whole(u"Label4"_s),
          whole(u"Label5"_s), whole(u"Label6"_s), whole(u"SSPanel2"_s)}},
        {"About window",
         [] { return new app::AuthorFrm; },
         {whole(u"lbl_Program"_s, 3),
          whole(u"lblTitle"_s, 3),
          {u"menuBar"_s,
           [](QWidget* bar) {
               auto* menuBar = static_cast<QMenuBar*>(bar);
               return menuBar->actionGeometry(menuBar->actions().value(0));
           }}}},
        {"loading window", [] { return new app::Splash; }, {whole(u"Panel3D1"_s)}},
        {"help window", [] { return new help::frmHelp; }, {whole(u"txtGuide"_s)}},
        {"Go to Date",
         [] { return new calendar::frmGoToDate(QDate(2026, 12, 13), nullptr); },
         {whole(u"lblDate"_s), whole(u"lblExample"_s), whole(u"txtDate"_s)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<QWidget> window(c.make());
        // The loading window is looked at unshown: shown, it would go on to load a diary.
        if (!qobject_cast<app::Splash*>(window.get())) {
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
        for (const Text& text : c.texts) {
            auto* control = window->findChild<QWidget*>(text.name);
            ASSERT_NE(control, nullptr) << text.name.toStdString();
            EXPECT_GE(inkContrast(control, text.area(control)), text.least)
                << text.name.toStdString();
        }
    }
}

TEST_F(DarkDesktopTest, AMessageBoxReads)
{
    QObject context;
    double ink = 0;
    whenModalShown(&context, [&](QWidget* box) {
        auto* label = box->findChild<QLabel*>(u"qt_msgbox_label"_s);
        ASSERT_NE(label, nullptr);
        ink = inkContrast(label);
    });
    QtPlatform().MsgBox(u"The database could not be opened."_s, kMbOkStop, u"Quillmere"_s);
    EXPECT_GE(ink, 4.5);
}

} // namespace

} // namespace qm::test
