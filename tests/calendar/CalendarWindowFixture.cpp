// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/calendar/CalendarWindowFixture.h"

#include "calendar/MarkAsGroup.h"
#include "calendar/NotesEditor.h"
#include "calendar/TabArea.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/CurrentDatabase.h"
#include "common/Forms.h"

#include <QCoreApplication>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace qm::test
{

namespace
{

// Stands in for the database window.
class MainWindowStandIn : public Form
{
public:
    explicit MainWindowStandIn(int& shows) : m_shows(shows) {}

protected:
    void showEvent(QShowEvent* event) override
    {
        // Counts each show event, including a second show of the same window, into the fixture's
        // mainWindowShows.
        ++m_shows;
        Form::showEvent(event);
    }

private:
    int& m_shows;
};

} // namespace

void CalendarWindowFixture::SetUp()
{
    // Reset first so that no form or factory from an earlier test is still registered when this
    // test's factories are added.
    Forms::reset();
    Forms::setOnProgramEnd([this] { programEnded = true; });
    Forms::registerForm(u"frmCalendar"_s, [] { return new calendar::frmCalendar; });
    Forms::registerForm(u"frmMain"_s, [this] { return new MainWindowStandIn(mainWindowShows); });
    path = dir.file(u"P1996.mdb"_s);
    createCalendarFile(path);
}

void CalendarWindowFixture::TearDown()
{
    // Reset, then deliver the deferred deletes, so windows freed with deleteLater are gone before
    // the next test starts.
    Forms::reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CurrentDatabase().clear();
}

calendar::frmCalendar* CalendarWindowFixture::open()
{
    // The current database is set before Load, so the window is loaded while this test's file is
    // the current one.
    CurrentDatabase() = path;
    auto* window = qobject_cast<calendar::frmCalendar*>(Forms::Load(u"frmCalendar"_s));
    // A failed cast means Load gave back no calendar window; the test then gets nullptr.
    if (!window)
        return nullptr;
    Forms::Show(u"frmCalendar"_s);
    // EXPECT rather than ASSERT: a gtest ASSERT can only return from a function that returns void.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    return window;
}

void CalendarWindowFixture::close(calendar::frmCalendar* window)
{
    window->close();
    // Deletes queued by closing run now, so the window is destroyed before the test goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void CalendarWindowFixture::clickMonthDay(calendar::frmCalendar* window, QDate day,
                                          Qt::KeyboardModifiers modifiers)
{
    const QRect cell = window->SSMonth1->dayRect(day);
    // An empty rect means the day is not in the shown month; the ASSERT returns from this helper
    // with the date in the message, and the click is skipped.
    ASSERT_FALSE(cell.isEmpty()) << day.toString(Qt::ISODate).toStdString();
    QTest::mouseClick(window->SSMonth1, Qt::LeftButton, modifiers, cell.center());
}

void CalendarWindowFixture::clickYearDay(calendar::frmCalendar* window, QDate day,
                                         Qt::KeyboardModifiers modifiers)
{
    const QRect cell = window->SSYear1->dayRect(day);
    ASSERT_FALSE(cell.isEmpty()) << day.toString(Qt::ISODate).toStdString();
    QTest::mouseClick(window->SSYear1, Qt::LeftButton, modifiers, cell.center());
}

void CalendarWindowFixture::clickTab(calendar::frmCalendar* window, int index)
{
    calendar::TabArea* area = window->tabs().Image2[std::size_t(index)];
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, area->rect().center());
}

void CalendarWindowFixture::clickOption(calendar::frmCalendar* window, int index)
{
    QRadioButton* option = window->Frame3D1->Option3D1(index);
    // Clicks 6 pixels in from the left at half the height, not at the centre of the button.
    QTest::mouseClick(option, Qt::LeftButton, Qt::NoModifier, QPoint(6, option->height() / 2));
}

void CalendarWindowFixture::typeNote(calendar::frmCalendar* window, const QString& text)
{
    window->Text1->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(window->Text1->hasFocus());
    // The cursor goes to the end, so typed text is added after the note already there.
    window->Text1->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->Text1, text);
}

void CalendarWindowFixture::pressEnter(calendar::frmCalendar* window,
                                       Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window->Text1, Qt::Key_Return, modifiers);
}

void CalendarWindowFixture::leaveEditor(calendar::frmCalendar* window)
{
    // On the Day tab, as on the Month tab, the focus goes to the month view.
    QWidget* view = window->isYearTab() ? static_cast<QWidget*>(window->SSYear1)
                                        : static_cast<QWidget*>(window->SSMonth1);
    view->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(window->Text1->hasFocus());
}

std::optional<QColor> CalendarWindowFixture::monthColour(calendar::frmCalendar* window,
                                                         const QString& day)
{
    // The colour is looked up by the name of the day's style set.
    return window->SSMonth1->StyleSets().colourOf(window->SSMonth1->Day(day).Styleset());
}

std::optional<QColor> CalendarWindowFixture::yearColour(calendar::frmCalendar* window,
                                                        const QString& day)
{
    return window->SSYear1->StyleSets().colourOf(window->SSYear1->Day(day).Styleset());
}

} // namespace qm::test
