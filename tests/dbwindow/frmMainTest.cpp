// SPDX-License-Identifier: GPL-3.0-or-later
// The database window as a window: its controls, and the two lose-focus handlers driven through
// the keyboard.
#include "dbwindow/FileRules.h"
#include "tests/dbwindow/DatabaseWindowFixture.h"
#include "tests/support/Wait.h"

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;
using qm::dbwindow::composeFullPath;

namespace
{

using DatabaseWindow = qm::test::DatabaseWindowFixture;

// Each label is found by object name and compared with its exact text. That includes the trailing
// blanks of Label6 and the empty CompleteName label before anything is typed.
TEST_F(DatabaseWindow, CarriesItsCaptionControlsAndMenus)
{
    EXPECT_EQ(window->windowTitle(), u"Quillmere Create / Open Database Menu"_s);
    EXPECT_EQ(window->objectName(), u"frmMain"_s);
    const struct {
        QString name;
        QString text;
    } labels[] = {
        {u"Label2"_s, u"Name of database:"_s},
        {u"Label1"_s, u"Where to create the database:"_s},
        {u"Label3"_s, u"Full path name:"_s},
        {u"CompleteName"_s, QString()},
        {u"Label4"_s, u"Example :"_s},
        {u"Label5"_s, u"Name of Database : P1996"_s},
        {u"Label6"_s, u"Where to create database:  "_s + qm::dbwindow::frmMain::exampleFolder()},
    };
    for (const auto& l : labels) {
        const auto* label = window->findChild<QLabel*>(l.name);
        ASSERT_NE(label, nullptr) << l.name.toStdString();
        EXPECT_EQ(label->text(), l.text);
    }
    for (const QString& name :
         {u"Panel3D1"_s, u"Panel3D2"_s, u"SSPanel1"_s, u"SSPanel2"_s, u"DBName"_s, u"Path"_s})
        EXPECT_NE(window->findChild<QWidget*>(name), nullptr) << name.toStdString();
    // The ampersands mark the Alt keys: Alt+R for Create Database and Alt+C for Cancel.
    EXPECT_EQ(window->findChild<QToolButton*>(u"btnCreate"_s)->text(), u"C&reate Database"_s);
    EXPECT_EQ(window->findChild<QToolButton*>(u"btnCancel"_s)->text(), u"&Cancel"_s);

    // Each top menu is flattened into one line of objectName=text entries, with separators as "-"
    // and shortcuts in brackets. One comparison then checks names, order, texts and shortcuts
    // together.
    QStringList menus;
    for (QAction* menu : window->menuBar->actions()) {
        QStringList line{menu->menu()->objectName() + u'=' + menu->text()};
        for (QAction* item : menu->menu()->actions())
            line << item->objectName() + u'=' + (item->isSeparator() ? u"-"_s : item->text()) +
                        (item->shortcut().isEmpty() ? QString()
                                                    : u" ["_s + item->shortcut().toString() + u']');
        menus << line.join(u", "_s);
    }
    EXPECT_EQ(menus, (QStringList{
                         u"mnuDataBase=&Database, mnuCreate=C&reate Database [Ctrl+N], mnuSep=-, "
                         u"mnuOpen=&Open Database [Ctrl+O], mnuRecent=Recen&t, "
                         u"mnuClose=&Close Database, mnuSep3=-, mnuOptions=O&ptions\u2026"_s,
                         u"mnuHelp=&Help, mnuHelpfile=&Quillmere Help [F1], mnuSep2=-, "
                         u"mnuAbout=&About"_s,
                         u"mnuExit=&Exit, mnuDone=&Exit Quillmere [Ctrl+Q]"_s,
                     }));
}

// The fixture leaves the focus in DBName. Four Tabs must visit the other three stops and wrap back
// to DBName, which also shows that no other control sits in the chain.
TEST_F(DatabaseWindow, TabVisitsTheFieldsThenTheButtons)
{
    EXPECT_EQ(QApplication::focusWidget(), window->DBName);
    QStringList visited;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, (QStringList{u"Path"_s, u"btnCreate"_s, u"btnCancel"_s, u"DBName"_s}));
}

// Each field's accessible name must equal its label's text. The field must also report exactly one
// Label relation, pointing at a label that reports the same text.
TEST_F(DatabaseWindow, AssistiveToolsHearEachFieldByItsLabel)
{
    const struct {
        QWidget* field;
        QString name;
    } fields[] = {
        {window->DBName, u"Name of database:"_s},
        {window->Path, u"Where to create the database:"_s},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name.toStdString());
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(f.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(QAccessible::Name), f.name);
        const auto labels = field->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.first().first->text(QAccessible::Name), f.name);
    }
}

// A refused name is cleared only after its message. In every case, refused or not, Tab still moves
// the focus on to Path.
TEST_F(DatabaseWindow, LeavingTheNameFieldChecksTheName)
{
    const struct {
        const char* intent;
        QString typed;
        QString kept;
        QStringList log;
    } cases[] = {
        {"empty: no sound", QString(), QString(), {}},
        {"lower case is kept", u"ab_12"_s, u"ab_12"_s, {}},
        {"leading digit is removed after its message",
         u"1abc"_s,
         QString(),
         {u"Beep"_s, u"MsgBox 16 [Bad File Name Error] Illegal character in file name."_s,
          u"Pointer 1"_s}},
        {"nine characters are removed after their message",
         u"abcdefghi"_s,
         QString(),
         {u"Beep"_s, u"MsgBox 16 [File Name Error] Maximum of 8 characters in file name."_s,
          u"Pointer 1"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intent);
        // Coming back from the empty folder field beeps; that is not this case's.
        window->DBName->setFocus();
        platform.clearLog();
        typeAndLeave(window->DBName, c.typed);
        EXPECT_EQ(window->DBName->text(), c.kept);
        EXPECT_EQ(platform.log(), c.log);
        EXPECT_EQ(QApplication::focusWidget(), window->Path);
    }
}

// Expected paths come from composeFullPath itself, so the test holds on every platform while still
// checking that the window passes the folder and the name in that order.
TEST_F(DatabaseWindow, LeavingTheFolderComposesTheFullPath)
{
    typeAndLeave(window->DBName, u"P1996"_s);
    typeAndLeave(window->Path, u"/data"_s);
    EXPECT_EQ(window->CompleteName->text(), composeFullPath(u"/data"_s, u"P1996"_s));
    EXPECT_TRUE(platform.log().isEmpty());

    // A name changed later reaches the full path only when the folder is left again.
    typeAndLeave(window->DBName, u"Other"_s);
    EXPECT_EQ(window->CompleteName->text(), composeFullPath(u"/data"_s, u"P1996"_s));
    typeAndLeave(window->Path, u"/data"_s);
    EXPECT_EQ(window->CompleteName->text(), composeFullPath(u"/data"_s, u"Other"_s));

    // With no name the file part is the extension alone.
    typeAndLeave(window->DBName, QString());
    typeAndLeave(window->Path, u"/data"_s);
    EXPECT_EQ(window->CompleteName->text(), composeFullPath(u"/data"_s, QString()));
}

// An emptied folder beeps and resets the pointer with no message box. CompleteName keeps the path
// composed earlier from "/data".
TEST_F(DatabaseWindow, AnEmptiedFolderKeepsThePreviousFullPath)
{
    fill(u"P1996"_s, u"/data"_s);
    const QString before = window->CompleteName->text();
    typeAndLeave(window->Path, QString());
    EXPECT_EQ(platform.log(), (QStringList{u"Beep"_s, u"Pointer 1"_s}));
    EXPECT_EQ(window->CompleteName->text(), before);
}

// The window is unloaded at once. The end-of-program callback, which sets m_ended, is waited for
// because it may come after the click returns.
TEST_F(DatabaseWindow, CancelUnloadsTheWindowAndEndsTheProgram)
{
    QTest::mouseClick(window->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(qm::Forms::isLoaded(u"frmMain"_s));
    qm::test::waitUntil([&] { return m_ended; });
    ASSERT_TRUE(m_ended);
}

TEST_F(DatabaseWindow, EnterOnTheFocusedCancelButtonPressesIt)
{
    // Tab from "Create Database" to "Cancel", then the keypad's Enter.
    window->btnCreate->setFocus();
    QTest::keyClick(window->btnCreate, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), window->btnCancel);
    // KeypadModifier makes this the keypad's Enter key, a key distinct from Return.
    QTest::keyClick(window->btnCancel, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(qm::Forms::isLoaded(u"frmMain"_s));
}

// "bad name!" holds a blank, which the lose-focus check refuses with a message. An empty message
// list and the unchanged text therefore show that opening the Database menu with Alt+D did not
// count as leaving the field.
TEST_F(DatabaseWindow, AMenuOpenedByItsKeyLeavesTheFieldUncheckedAndGivesItBack)
{
    ASSERT_EQ(QApplication::focusWidget(), window->DBName);
    window->DBName->setText(u"bad name!"_s);
    QTest::keyClick(window->DBName, Qt::Key_D, Qt::AltModifier);
    qm::test::waitUntil(
        [&] { return QGuiApplication::focusWindow() == window->mnuDataBase->windowHandle(); });
    ASSERT_EQ(QApplication::activePopupWidget(), window->mnuDataBase);
    QTest::keyClick(window->mnuDataBase, Qt::Key_Escape);
    qm::test::waitUntil([&] { return QGuiApplication::focusWindow() == window->windowHandle(); });
    // Lets the focus events queued by the closing menu arrive before the focus widget is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), window->DBName);
    EXPECT_EQ(window->DBName->text(), u"bad name!"_s);
    EXPECT_TRUE(platform.messages().isEmpty());
}

} // namespace
