// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar window at its designed size and larger: every control at its place in twips, the
// views and the notes taking the room of a larger window, and the window's size and place kept
// for the next time on the same screen.
#include "tests/calendar/CalendarWindowFixture.h"
#include "tests/support/Wait.h"

#include "calendar/ContentArea.h"
#include "calendar/MarkAsGroup.h"
#include "calendar/NotesEditor.h"
#include "calendar/TabArea.h"
#include "calendar/WindowPlacement.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/Twips.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using qm::calendar::frmCalendar;

namespace qm::test
{

namespace
{

struct Place {
    const char16_t* name;
    QRect twips; // x, y, width, height
};

// Where each control lies in the content area at its designed size.
const Place kPlaces[] = {
    {u"TabImage", {0, 120, 4560, 330}},      {u"SSMonth1", {0, 480, 5655, 6180}},
    {u"SSYear1", {0, 480, 5685, 6060}},      {u"SSDay1", {0, 480, 5730, 6210}},
    {u"Label2", {6120, 480, 1290, 285}},     {u"Label1", {6840, 480, 1920, 255}},
    {u"Text1", {6120, 720, 2715, 3555}},     {u"Label3", {6120, 4560, 1275, 1395}},
    {u"Frame3D1", {7560, 4440, 1365, 1875}}, {u"btnExit", {6120, 5640, 1095, 615}},
    {u"Image2_0", {120, 120, 960, 315}},     {u"Image2_1", {960, 120, 1080, 315}},
    {u"Image2_2", {2040, 120, 1005, 315}},
};

QRect pixelsOf(const QRect& twipsRect)
{
    return twips::rect(twipsRect.x(), twipsRect.y(), twipsRect.width(), twipsRect.height());
}

class WindowSizeTest : public CalendarWindowFixture
{
protected:
    void SetUp() override
    {
        CalendarWindowFixture::SetUp();
        QSettings().remove(u"calendarWindow"_s);
    }
    void TearDown() override
    {
        QSettings().remove(u"calendarWindow"_s);
        CalendarWindowFixture::TearDown();
    }

    static QWidget* control(frmCalendar* w, const char16_t* name)
    {
        return w->findChild<QWidget*>(QString::fromUtf16(name));
    }
    // The window's size around a content area of that size: the menu bar above, the status line
    // below.
    static QSize windowAround(frmCalendar* w, QSize content)
    {
        return content +
               QSize(0, w->menuBar->sizeHint().height() + w->statusLine->sizeHint().height());
    }
    // The content area at a size, and what the window's own layout makes of it.
    static void resizeContent(frmCalendar* w, QSize size)
    {
        w->resize(windowAround(w, size));
        waitUntil([&] { return w->contentArea()->size() == size; });
        ASSERT_EQ(w->contentArea()->size(), size);
    }
};

TEST_F(WindowSizeTest, AtItsDesignedSizeEveryControlIsAtItsPlace)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    const QSize designed = twips::toPixels(QSize(9060, 6795));
    EXPECT_EQ(w->size(), windowAround(w, designed));
    EXPECT_EQ(w->contentArea()->geometry(),
              QRect(QPoint(0, w->menuBar->geometry().bottom() + 1), designed));
    EXPECT_EQ(w->statusLine->y(), w->contentArea()->geometry().bottom() + 1);
    EXPECT_EQ(w->minimumSize(), windowAround(w, designed));
    for (const Place& place : kPlaces) {
        QWidget* c = control(w, place.name);
        ASSERT_NE(c, nullptr) << QString::fromUtf16(place.name).toStdString();
        EXPECT_EQ(c->geometry(), pixelsOf(place.twips))
            << QString::fromUtf16(place.name).toStdString();
    }
    // The window's own additions stay clear of the tab strip's click areas and of the views.
    const QRect today = w->btnToday->geometry();
    EXPECT_GE(today.left(), w->tabs().Image2[2]->geometry().right());
    EXPECT_LE(today.bottom(), w->SSMonth1->geometry().top());
    EXPECT_FALSE(w->btnToday->focusPolicy() & Qt::TabFocus) << "the Tab order stays as it was";
}

TEST_F(WindowSizeTest, ALargerWindowGivesItsRoomToTheViewsAndTheNotes)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    const QSize designed = w->contentArea()->designedSize();
    const QRect markAs = w->Frame3D1->geometry();
    const QRect exit = w->btnExit->geometry();
    const QRect notes = w->Text1->geometry();
    const QRect day = w->SSYear1->dayRect(QDate(2026, 12, 13));
    const QString yearFont = w->SSYear1->YearFontName();

    resizeContent(w, designed + QSize(300, 200));

    const QRect month = w->SSMonth1->geometry();
    EXPECT_GT(month.width(), pixelsOf({0, 480, 5655, 6180}).width() + 150);
    EXPECT_EQ(month.height(), pixelsOf({0, 480, 5655, 6180}).height() + 200);
    EXPECT_GT(w->Text1->width(), notes.width());
    EXPECT_EQ(w->Text1->height(), notes.height() + 200);
    // "Mark As" and the buttons keep their size, down in the right corner.
    EXPECT_EQ(w->Frame3D1->size(), markAs.size());
    EXPECT_EQ(w->Frame3D1->geometry().bottomRight(), markAs.bottomRight() + QPoint(300, 200));
    EXPECT_EQ(w->btnExit->size(), exit.size());
    EXPECT_EQ(w->btnExit->y(), exit.y() + 200);
    EXPECT_EQ(w->Label3->geometry(),
              pixelsOf({6120, 4560, 1275, 1395}).translated(w->Text1->x() - notes.x(), 200));
    // The year view's cells grow; its type is what the window gave it.
    clickTab(w, 2);
    const QRect grownDay = w->SSYear1->dayRect(QDate(2026, 12, 13));
    EXPECT_GT(grownDay.width(), day.width());
    EXPECT_GT(grownDay.height(), day.height());
    EXPECT_EQ(w->SSYear1->YearFontName(), yearFont);
    EXPECT_DOUBLE_EQ(w->SSYear1->YearFontSize(), 6.0);

    // Back at the designed size, everything is where it was.
    resizeContent(w, designed);
    for (const Place& place : kPlaces)
        EXPECT_EQ(control(w, place.name)->geometry(), pixelsOf(place.twips))
            << QString::fromUtf16(place.name).toStdString();
}

TEST_F(WindowSizeTest, TheWindowsSizeAndPlaceAreKeptForItsScreen)
{
    auto keptKeys = [] {
        QSettings settings;
        settings.beginGroup(u"calendarWindow"_s);
        return settings.childGroups();
    };
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    const QRect available = w->screen()->availableGeometry();
    const QSize designed = w->contentArea()->designedSize();
    const QSize grown = windowAround(w, designed + QSize(60, 40));
    ASSERT_LE(grown.width(), available.width());
    w->resize(grown);
    w->move(available.topLeft() + QPoint(5, 7));
    waitUntil([&] { return w->size() == grown; });
    const QRect kept = w->geometry();
    const QString key = calendar::WindowPlacement::keyFor(w);
    const QSize screen = w->screen()->geometry().size();
    close(w);
    EXPECT_EQ(keptKeys().size(), 1);
    EXPECT_TRUE(key.endsWith(u"_%1x%2"_s.arg(screen.width()).arg(screen.height())))
        << key.toStdString();

    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), kept);

    // What was kept for another screen is not used on this one.
    const QRect grownPlace = QSettings().value(key + u"/area"_s).toRect();
    EXPECT_EQ(grownPlace, kept);
    w->resize(windowAround(w, designed));
    waitUntil([&] { return w->contentArea()->size() == designed; });
    close(w);
    EXPECT_TRUE(keptKeys().isEmpty()) << "a window at its designed size is not kept";
    QSettings().setValue(u"calendarWindow/another_1920x1080/area"_s, grownPlace);
    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->contentArea()->size(), designed);

    // Maximised, it opens maximised again.
    w->showMaximized();
    waitUntil([&] { return w->isMaximized(); });
    close(w);
    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isMaximized());
    EXPECT_GT(w->contentArea()->width(), designed.width());
}

} // namespace

} // namespace qm::test
