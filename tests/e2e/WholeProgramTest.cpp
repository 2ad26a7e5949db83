// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program as a user meets it, on the real windows: start, the About window, a new
// database, opening it, a note, two days marked together, appointments added, changed and
// deleted, the calendar window left, and everything back when the file is opened again.
#include "app/AuthorFrm.h"
#include "app/Windows.h"
#include "calendar/MarkAsGroup.h"
#include "calendar/NotesEditor.h"
#include "calendar/TabArea.h"
#include "calendar/TabStrip.h"
#include "calendar/frmCalendar.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/CurrentDatabase.h"
#include "common/Forms.h"
#include "dbwindow/frmMain.h"
#include "tests/support/ScriptedPlatform.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qm::test
{
namespace
{

class WholeProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Forms::reset();
        CurrentDatabase().clear();
        app::registerWindows();
        Forms::setOnProgramEnd([this] { ended = true; });
    }
    void TearDown() override
    {
        Forms::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Forms::setOnProgramEnd({});
        CurrentDatabase().clear();
    }

    static app::AuthorFrm* about()
    {
        return static_cast<app::AuthorFrm*>(Forms::find(u"AuthorFrm"_s));
    }
    static dbwindow::frmMain* db()
    {
        return static_cast<dbwindow::frmMain*>(Forms::find(u"frmMain"_s));
    }
    static calendar::frmCalendar* cal()
    {
        return static_cast<calendar::frmCalendar*>(Forms::find(u"frmCalendar"_s));
    }
    static void activate(QWidget* window)
    {
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    static void typeAndLeave(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }
    static void clickDay(QDate day, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(cal()->SSMonth1, Qt::LeftButton, modifiers,
                          cal()->SSMonth1->dayRect(day).center());
    }
    static void clickTab(int index)
    {
        calendar::TabArea* area = cal()->tabs().Image2[std::size_t(index)];
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, area->rect().center());
    }
    // The file dialog picks the file; the loading window leads to the calendar window.
    void openDatabase(const QString& path)
    {
        platform.pickedFiles = {path};
        db()->mnuOpen->trigger();
        qm::test::waitUntil([&] { return Forms::loadedNames() == QStringList{u"frmCalendar"_s}; });
        ASSERT_EQ(Forms::loadedNames(), QStringList{u"frmCalendar"_s});
        activate(cal());
    }
    static QStringList tasks()
    {
        QStringList lines;
        widgets::TaskList& list = cal()->SSDay1->Tasks();
        for (int i = 0; i < list.Count(); ++i)
            lines << list.item(i).BeginTime() + u'-' + list.item(i).EndTime() + u' ' +
                         list.item(i).Text();
        return lines;
    }
    // A new appointment typed on an empty slot of the day view.
    static void addAppointment(int slot, const QString& text)
    {
        widgets::SSDay* day = cal()->SSDay1;
        day->setTimeIndex(slot - 2);
        const QPoint at = day->slotRect(slot).center();
        QTest::mouseClick(day, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(day, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(day->isEditing());
        QTest::keyClicks(day->editor(), text);
        QTest::keyClick(day->editor(), Qt::Key_Return);
    }
    static void clickTask(int index)
    {
        widgets::SSDay* day = cal()->SSDay1;
        const int slot = day->IndexFromTime(day->Tasks().item(index).BeginTime());
        day->setTimeIndex(std::max(0, slot - 2));
        QTest::mouseClick(day, Qt::LeftButton, Qt::NoModifier, day->taskRect(index).center());
        ASSERT_EQ(day->CurrentTask(), index);
    }

    ScriptedPlatform platform;
    TempDir dir;
    bool ended = false;
};

TEST_F(WholeProgram, EverythingTheUserStoredIsBackWhenTheFileIsOpenedAgain)
{
    const QDate noteDay(2026, 12, 10), first(2026, 12, 17), second(2026, 12, 18);
    const QString path = QDir(dir.path()).filePath(u"P1996.mdb"_s);

    // Start: the About window alone; "&Close" leads to the database window.
    Forms::Show(u"AuthorFrm"_s);
    ASSERT_EQ(Forms::loadedNames(), QStringList{u"AuthorFrm"_s});
    QTest::mouseClick(about()->btnClose, Qt::LeftButton);
    ASSERT_EQ(Forms::loadedNames(), QStringList{u"frmMain"_s});
    activate(db());

    // A new database from a name and a folder.
    typeAndLeave(db()->DBName, u"P1996"_s);
    typeAndLeave(db()->Path, dir.path());
    platform.clearLog();
    QTest::mouseClick(db()->btnCreate, Qt::LeftButton);
    ASSERT_EQ(platform.messages(),
              QStringList{u"MsgBox 0 [Success] File "_s + path + u" created successfully."_s});

    // Opened through the file dialog: the calendar window on the Month tab.
    openDatabase(path);
    ASSERT_TRUE(cal()->isMonthTab());

    // A note for one day, stored with Enter.
    clickDay(noteDay);
    cal()->Text1->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(cal()->Text1, u"Dentist at nine"_s);
    QTest::keyClick(cal()->Text1, Qt::Key_Return);

    // Two days marked Vacation together.
    clickDay(first);
    clickDay(second, Qt::ControlModifier);
    QRadioButton* vacation = cal()->Frame3D1->Option3D1(3);
    QTest::mouseClick(vacation, Qt::LeftButton, Qt::NoModifier, QPoint(6, vacation->height() / 2));
    EXPECT_EQ(cal()->SSMonth1->Day(u"2026-12-17"_s).Styleset(), u"Vacation"_s);

    // The Day tab: the last clicked day's appointment book, empty.
    clickTab(calendar::TabStrip::Day);
    ASSERT_TRUE(cal()->isDayTab());
    EXPECT_EQ(cal()->SSDay1->Caption(), u"Friday, December 18, 2026"_s);
    EXPECT_TRUE(tasks().isEmpty());

    // Two appointments added, the first changed and moved, the second deleted.
    addAppointment(18, u"Dentist"_s);
    platform.setNow(platform.now().addSecs(5));
    addAppointment(24, u"Lunch with Ann"_s);
    EXPECT_EQ(tasks(), QStringList({u"09:00-09:30 Dentist"_s, u"12:00-12:30 Lunch with Ann"_s}));
    clickTask(0);
    QTest::keyClick(cal()->SSDay1, Qt::Key_F2);
    QTest::keyClicks(cal()->SSDay1->editor(), u" Smith"_s);
    QTest::keyClick(cal()->SSDay1->editor(), Qt::Key_Return);
    QTest::keyClick(cal()->SSDay1, Qt::Key_Down, Qt::ControlModifier);
    clickTask(1);
    QTest::keyClick(cal()->SSDay1, Qt::Key_Delete);
    EXPECT_EQ(tasks(), QStringList{u"09:30-10:00 Dentist Smith"_s});

    // "&Exit": back to a fresh database window.
    QTest::mouseClick(cal()->btnExit, Qt::LeftButton);
    qm::test::waitUntil([&] { return Forms::loadedNames() == QStringList{u"frmMain"_s}; });
    ASSERT_EQ(Forms::loadedNames(), QStringList{u"frmMain"_s});
    activate(db());
    EXPECT_TRUE(platform.messages().size() == 1) << platform.messages().join(u'\n').toStdString();

    // Opened again: the note, the colours and the appointment are back.
    openDatabase(path);
    for (const QString& day : {u"2026-12-17"_s, u"2026-12-18"_s})
        EXPECT_EQ(cal()->SSMonth1->Day(day).Styleset(), u"Vacation"_s) << day.toStdString();
    clickDay(noteDay);
    EXPECT_EQ(cal()->Text1->toPlainText(), u"Dentist at nine"_s);
    clickDay(second);
    clickTab(calendar::TabStrip::Day);
    EXPECT_EQ(tasks(), QStringList{u"09:30-10:00 Dentist Smith"_s});
    EXPECT_EQ(cal()->SSDay1->CurrentTask(), 0);

    // "&Exit" and "&Exit Quillmere" end the program.
    QTest::mouseClick(cal()->btnExit, Qt::LeftButton);
    qm::test::waitUntil([&] { return Forms::loadedNames() == QStringList{u"frmMain"_s}; });
    ASSERT_EQ(Forms::loadedNames(), QStringList{u"frmMain"_s});
    db()->mnuDone->trigger();
    qm::test::waitUntil([&] { return ended; });
    ASSERT_TRUE(ended);
    EXPECT_TRUE(Forms::loadedNames().isEmpty());
}

} // namespace
} // namespace qm::test
