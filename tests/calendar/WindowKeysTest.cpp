// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of the calendar window that every desktop program has: its menus and what they show,
// Ctrl+Q and F1, and the focus coming back after a menu was left with Esc.
#include "tests/calendar/CalendarWindowFixture.h"
#include "tests/support/Wait.h"

#include "calendar/CalendarSearch.h"
#include "calendar/NotesEditor.h"
#include "calendar/frmGoToDate.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "common/Forms.h"
#include "instance/DiaryChannel.h"
#include "options/frmOptions.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;
using qm::calendar::frmCalendar;
using qm::calendar::TabStrip;

namespace qm::test
{

namespace
{

// Stands in for the help and About windows, which live in libraries of their own.
class WindowStandIn : public Form
{
};

// Where the focus is when a key is pressed: the window's own controls or a dialog over it.
struct Place {
    const char* name;
    std::function<QWidget*(frmCalendar*)> go;
};

const Place kPlaces[] = {
    {"the notes editor",
     [](frmCalendar* w) -> QWidget* {
         return w->Text1;
     }},
    {"the month view",
     [](frmCalendar* w) -> QWidget* {
         w->SSMonth1->setFocus();
         return w->SSMonth1;
     }},
    {"the search field",
     [](frmCalendar* w) -> QWidget* {
         w->search()->field()->setFocus();
         return w->search()->field();
     }},
    {"Go to Date",
     [](frmCalendar* w) -> QWidget* {
         w->showGoToDate();
         return w->findChild<calendar::frmGoToDate*>(u"frmGoToDate"_s);
     }},
    {"Options",
     [](frmCalendar* w) -> QWidget* {
         w->mnuOptions->trigger();
         return w->findChild<options::frmOptions*>(u"frmOptions"_s);
     }},
};

class WindowKeysTest : public CalendarWindowFixture
{
protected:
    void SetUp() override
    {
        CalendarWindowFixture::SetUp();
        Forms::registerForm(u"frmHelp"_s, [] { return new WindowStandIn; });
        Forms::registerForm(u"AuthorFrm"_s, [] { return new WindowStandIn; });
    }

    // Goes to the place and waits until its window has the keyboard.
    static void goTo(frmCalendar* w, const Place& place)
    {
        QWidget* target = place.go(w);
        ASSERT_NE(target, nullptr);
        waitUntil([&] { return QApplication::activeWindow() == target->window(); });
        ASSERT_EQ(QApplication::activeWindow(), target->window());
    }

    // A key as the desktop delivers it: to the widget that has the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    }

    // Opens the menu by its access key and waits until the desktop gave it the keyboard.
    static void openMenu(Qt::Key accessKey, QMenu* menu)
    {
        press(accessKey, Qt::AltModifier);
        waitUntil([&] { return QGuiApplication::focusWindow() == menu->windowHandle(); });
        ASSERT_EQ(QApplication::activePopupWidget(), menu);
    }

    // Closes the menu with Esc and waits until the desktop gave the keyboard back to the window.
    static void closeMenuWithEsc(QWidget* window, QMenu* menu)
    {
        QTest::keyClick(menu, Qt::Key_Escape);
        waitUntil([&] { return QGuiApplication::focusWindow() == window->windowHandle(); });
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        // Whatever the menu bar does once the menu is gone has happened.
        QCoreApplication::processEvents();
    }
};

TEST_F(WindowKeysTest, EscFromAMenuGivesTheFocusBack)
{
    for (const bool toNextMenu : {false, true}) {
        SCOPED_TRACE(toNextMenu ? "Alt+F, Right, Esc" : "Alt+F, Esc");
        frmCalendar* w = open();
        ASSERT_NE(w, nullptr);
        w->SSMonth1->setCurrentDate(u"1996-03-05"_s);
        clickTab(w, TabStrip::Day);
        w->SSDay1->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), w->SSDay1);

        openMenu(Qt::Key_F, w->mnuFile);
        QMenu* open = w->mnuFile;
        if (toNextMenu) {
            QTest::keyClick(w->mnuFile, Qt::Key_Right);
            waitUntil([&] { return QGuiApplication::focusWindow() == w->mnuEdit->windowHandle(); });
            ASSERT_EQ(QApplication::activePopupWidget(), w->mnuEdit);
            open = w->mnuEdit;
        }
        closeMenuWithEsc(w, open);
        EXPECT_EQ(QApplication::focusWidget(), w->SSDay1);
        // The day view has the keys again.
        press(Qt::Key_Right, Qt::AltModifier);
        EXPECT_EQ(w->SSDay1->Caption(), u"Wednesday, March 6, 1996"_s);
        close(w);
    }
}

TEST_F(WindowKeysTest, CtrlQEndsTheProgramFromEveryPlaceStoringTheNoteBeingTyped)
{
    int run = 0;
    for (const Place& place : kPlaces) {
        SCOPED_TRACE(place.name);
        programEnded = false;
        path = dir.file(u"CTRLQ%1.mdb"_s.arg(++run));
        createCalendarFile(path);
        frmCalendar* w = open();
        ASSERT_NE(w, nullptr);
        typeNote(w, u"typed, never Enter"_s);
        goTo(w, place);
        press(Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(programEnded);
        EXPECT_TRUE(Forms::loadedNames().isEmpty());
        EXPECT_EQ(masterRowsOf(path, u"2026-12-13"_s).value(0).notes,
                  QVariant(u"typed, never Enter"_s));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(WindowKeysTest, F1ShowsTheHelpFromEveryPlace)
{
    for (const Place& place : kPlaces) {
        SCOPED_TRACE(place.name);
        frmCalendar* w = open();
        ASSERT_NE(w, nullptr);
        goTo(w, place);
        press(Qt::Key_F1);
        EXPECT_TRUE(Forms::isLoaded(u"frmHelp"_s));
        EXPECT_TRUE(Forms::find(u"frmHelp"_s)->isVisible());
        EXPECT_FALSE(programEnded);
        Forms::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(WindowKeysTest, TheMenusShowTheirKeysAndNoKeyHasTwoOwners)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    QStringList titles;
    for (QAction* menu : w->menuBar->actions())
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{u"&File"_s, u"E&dit"_s, u"&Help"_s}));
    QStringList help;
    for (QAction* item : w->mnuHelp->actions())
        help << item->text();
    EXPECT_EQ(help, (QStringList{u"&Quillmere Help"_s, QString(), u"&About"_s}));
    EXPECT_EQ(w->mnuHelpfile->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(w->mnuFile->actions().constLast(), w->mnuExitProgram);
    EXPECT_EQ(w->mnuExitProgram->text(), u"E&xit Quillmere"_s);
    EXPECT_EQ(w->mnuExitProgram->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(w->mnuEdit->actions().constLast(), w->mnuOptions);

    // Two shortcuts on one key would each block the other.
    QMap<QString, int> owners;
    for (const QAction* action : w->findChildren<QAction*>())
        for (const QKeySequence& key : action->shortcuts())
            ++owners[key.toString()];
    for (const QShortcut* shortcut : w->findChildren<QShortcut*>())
        ++owners[shortcut->key().toString()];
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();

    w->mnuAbout->trigger();
    EXPECT_TRUE(Forms::isLoaded(u"AuthorFrm"_s));
    w->mnuHelpfile->trigger();
    EXPECT_TRUE(Forms::isLoaded(u"frmHelp"_s));
}

TEST_F(WindowKeysTest, AnotherStartOnTheOpenFileBringsTheWindowForward)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // The user went to another window and minimised this one.
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    w->showMinimized();
    waitUntil([&] { return QApplication::activeWindow() == &elsewhere; });

    // What a second start of the program on this file sends.
    QLocalSocket second;
    second.connectToServer(instance::DiaryChannel::serverName(path));
    second.write("raise\n");
    waitUntil([&] { return second.canReadLine(); });
    EXPECT_EQ(second.readLine(), QByteArray("ok\n"));
    waitUntil([&] { return QApplication::activeWindow() == w; });
    EXPECT_EQ(QApplication::activeWindow(), w);
    EXPECT_FALSE(w->isMinimized());

    // Once the file is closed, nobody answers for it.
    close(w);
    QLocalSocket late;
    late.connectToServer(instance::DiaryChannel::serverName(path));
    EXPECT_FALSE(late.waitForConnected(1000));
}

} // namespace

} // namespace qm::test
