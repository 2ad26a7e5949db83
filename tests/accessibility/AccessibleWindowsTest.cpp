// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of the program as a screen reader walks it: a frame or a dialog at the top, every
// control it can reach named, each met once, and what the window tells spoken.
#include "app/AuthorFrm.h"
#include "calendar/CalendarSearch.h"
#include "calendar/NotesEditor.h"
#include "calendar/TabArea.h"
#include "calendar/frmGoToDate.h"
#include "dbwindow/frmMain.h"
#include "help/frmHelp.h"
#include "options/frmOptions.h"
#include "tests/accessibility/AccessibleEvents.h"
#include "tests/calendar/CalendarWindowFixture.h"
#include "tests/support/Wait.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using qm::calendar::frmCalendar;

namespace
{

// What a walk of a window's tree met.
struct Walk {
    // Each interface met, in the order met.
    QList<QAccessibleInterface*> met;
    // The controls a user can reach (focusable or editable) that have no name, and the objects
    // met more than once, each as "<role> <object name>".
    QStringList unnamed;
    QStringList twice;
    // Children whose parent is not the interface that lists them.
    QStringList strayParents;

    QAccessibleInterface* find(const QString& objectName) const
    {
        for (QAccessibleInterface* each : met)
            if (each->object() && each->object()->objectName() == objectName)
                return each;
        return nullptr;
    }
};

QString describe(QAccessibleInterface* iface)
{
    const QObject* object = iface->object();
    return QString::number(int(iface->role()), 16) + u' ' +
           (object ? QString::fromLatin1(object->metaObject()->className()) + u' ' +
                         object->objectName()
                   : iface->text(QAccessible::Name));
}

void walk(QAccessibleInterface* iface, Walk& walk, QSet<QAccessible::Id>& seen, int depth = 0)
{
    ASSERT_LT(depth, 40) << qPrintable(describe(iface));
    if (seen.contains(QAccessible::uniqueId(iface))) {
        walk.twice << describe(iface);
        return;
    }
    seen.insert(QAccessible::uniqueId(iface));
    walk.met << iface;
    const QAccessible::State state = iface->state();
    const bool reachable = (state.focusable || state.editable) && !state.invisible;
    if (reachable && iface->text(QAccessible::Name).trimmed().isEmpty())
        walk.unnamed << describe(iface);
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child)
            continue;
        if (child->parent() != iface)
            walk.strayParents << describe(child);
        ::walk(child, walk, seen, depth + 1);
    }
}

Walk walkOf(QWidget* window)
{
    Walk found;
    QSet<QAccessible::Id> seen;
    walk(QAccessible::queryAccessibleInterface(window), found, seen);
    return found;
}

class AccessibleWindowsTest : public qm::test::CalendarWindowFixture
{
};

TEST_F(AccessibleWindowsTest, TheCalendarWindowIsAFrameWhoseEveryControlIsNamedAndMetOnce)
{
    ASSERT_TRUE(QAccessible::isActive());
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // The search panel open, with results listed.
    w->findChild<QAction*>(u"actFind"_s)->trigger();
    QLineEdit* field = w->findChild<QLineEdit*>(u"txtSearch"_s);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isVisible());

    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(w);
    EXPECT_EQ(window->role(), QAccessible::Window);
    const Walk found = walkOf(w);
    EXPECT_EQ(found.unnamed.join(u", "_s).toStdString(), "") << "controls without a name";
    EXPECT_EQ(found.twice.join(u", "_s).toStdString(), "") << "met more than once";
    EXPECT_EQ(found.strayParents.join(u", "_s).toStdString(), "")
        << "children whose parent is another";
    // The search field in the menu bar's corner is reached from the window.
    QAccessibleInterface* search = found.find(u"txtSearch"_s);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->role(), QAccessible::EditableText);
    EXPECT_EQ(search->text(QAccessible::Name), u"Search notes and appointments"_s);
    QAccessibleInterface* results = found.find(u"lstSearchResults"_s);
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->text(QAccessible::Name), u"Search results"_s);
    QAccessibleInterface* progress = found.find(u"prgSearchIndex"_s);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->text(QAccessible::Name), u"Preparing the search"_s);
    // The tab strip's areas are met once each, as the tabs of its list.
    int tabs = 0;
    for (QAccessibleInterface* each : found.met)
        if (qobject_cast<qm::calendar::TabArea*>(each->object())) {
            ++tabs;
            EXPECT_EQ(each->role(), QAccessible::PageTab);
            EXPECT_EQ(each->parent()->role(), QAccessible::PageTabList);
        }
    EXPECT_EQ(tabs, 3);
    // The status line is one.
    QAccessibleInterface* status = found.find(u"statusLine"_s);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->role(), QAccessible::StatusBar);

    // A File menu task's progress dialog: a dialog whose bar is named after the task.
    platform.savedFiles.push_back(dir.file(u"out.ics"_s));
    w->findChild<QAction*>(u"actExportIcs"_s)->trigger();
    auto* task = w->findChild<QProgressDialog*>();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(task)->role(), QAccessible::Dialog);
    auto* bar = task->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(task->windowTitle().isEmpty());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Name),
              task->windowTitle());
    EXPECT_EQ(walkOf(task).unnamed.join(u", "_s).toStdString(), "");
    qm::test::waitUntil([this] { return platform.messages().size() == 1; });
    close(w);
}

// The other windows, each made alone: its role at the top and every control named.
TEST_F(AccessibleWindowsTest, EveryOtherWindowIsAFrameOrADialogWithEveryControlNamed)
{
    ASSERT_TRUE(QAccessible::isActive());
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        QAccessible::Role role;
    };
    const std::vector<Case> cases{
        {"database window", [] { return new qm::dbwindow::frmMain; }, QAccessible::Window},
        {"options", [] { return new qm::options::frmOptions(nullptr); }, QAccessible::Dialog},
        {"Go To Date", [] { return new qm::calendar::frmGoToDate(QDate(2026, 12, 14), nullptr); },
         QAccessible::Dialog},
        {"About", [] { return new qm::app::AuthorFrm; }, QAccessible::Dialog},
        {"help", [] { return new qm::help::frmHelp; }, QAccessible::Window},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        std::unique_ptr<QWidget> window(each.make());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(window.get())->role(), each.role);
        const Walk found = walkOf(window.get());
        EXPECT_EQ(found.unnamed.join(u", "_s).toStdString(), "") << "controls without a name";
        EXPECT_EQ(found.twice.join(u", "_s).toStdString(), "") << "met more than once";
        EXPECT_EQ(found.strayParents.join(u", "_s).toStdString(), "")
            << "children whose parent is another";
        window->close();
    }
}

TEST_F(AccessibleWindowsTest, TheAboutPictureIsNamedByWhatItShows)
{
    qm::app::AuthorFrm about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(about.Picture1);
    EXPECT_EQ(picture->text(QAccessible::Name),
              u"Picture: a calendar page with a pen lying across it"_s);
}

TEST_F(AccessibleWindowsTest, AStoredNoteAndAStatusMessageAreSpoken)
{
    ASSERT_TRUE(QAccessible::isActive());
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    typeNote(w, u"Dentist at nine"_s);
    qm::test::AccessibleEvents events;
    pressEnter(w);
    ASSERT_TRUE(w->Text1->storedCueShown());
    const QStringList alerts = events.take(u"Alert"_s);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().contains(u"stored"_s, Qt::CaseInsensitive))
        << qPrintable(alerts.first());
    QAccessibleInterface* cue =
        QAccessible::queryAccessibleInterface(w->Text1->findChild<QWidget*>(u"lblNoteStored"_s));
    EXPECT_EQ(cue->role(), QAccessible::Notification);

    // Back Up Now tells in the status line that the copy is under way; the line's name says so.
    const QString copy = dir.file(u"copy.mdb"_s);
    platform.savedFiles.push_back(copy);
    w->findChild<QAction*>(u"actBackUpNow"_s)->trigger();
    const QStringList named = events.take(u"NameChanged"_s);
    ASSERT_FALSE(named.isEmpty());
    EXPECT_TRUE(named.first().startsWith(u"Copying the database to "_s))
        << qPrintable(named.first());
    qm::test::waitUntil([this] { return platform.messages().size() == 1; });
    close(w);
}

} // namespace
