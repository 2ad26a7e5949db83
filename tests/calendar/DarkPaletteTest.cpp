// SPDX-License-Identifier: GPL-3.0-or-later
// Under a dark desktop palette the calendar window keeps the colours it is designed with (its grey,
// the white notes box, the categories) and reads well everywhere else: the views draw on the
// desktop's dark paper, and what is written on the fixed colours stays dark.
#include "tests/calendar/CalendarWindowFixture.h"

#include "calendar/MarkAsGroup.h"
#include "calendar/NotesEditor.h"
#include "calendar/TabStrip.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/ViewPalette.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>

using namespace Qt::StringLiterals;
using qm::widgets::ViewPalette;

namespace qm::test
{

namespace
{

class DarkPaletteTest : public CalendarWindowFixture
{
protected:
    void SetUp() override
    {
        m_desktop = QApplication::palette();
        QApplication::setPalette(darkDesktopPalette());
        CalendarWindowFixture::SetUp();
    }
    void TearDown() override
    {
        CalendarWindowFixture::TearDown();
        QApplication::setPalette(m_desktop);
    }

    QPalette m_desktop;
};

// The colour of the view's pixel, in device-independent coordinates.
QColor pixel(QWidget* view, QPoint at)
{
    const QImage image = view->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(QPoint(int(at.x() * ratio), int(at.y() * ratio)));
}

TEST_F(DarkPaletteTest, KeepsTheWindowsOwnColoursAndDrawsTheViewsOnTheDesktopsPaper)
{
    addMasterRows(path,
                  {{u"2026-12-09"_s, u""_s, u"Event"_s}, {u"2026-12-10"_s, u""_s, u"Vacation"_s}});
    calendar::frmCalendar* w = open();
    ASSERT_NE(w, nullptr);

    // The window's grey and the notes box's white stay, with black written on both.
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    for (QLabel* label : {w->Label1, w->Label2, w->Label3})
        EXPECT_EQ(label->palette().color(label->foregroundRole()), QColor(Qt::black));
    EXPECT_EQ(w->Text1->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(w->Text1->palette().color(QPalette::Text), QColor(Qt::black));
    // The button and the menu bar are the desktop's; the status line lies on the grey.
    EXPECT_EQ(w->btnExit->palette().color(QPalette::Button),
              darkDesktopPalette().color(QPalette::Button));
    EXPECT_EQ(w->menuBar->palette().color(QPalette::Window),
              darkDesktopPalette().color(QPalette::Window));
    EXPECT_EQ(w->menuBar->palette().color(QPalette::WindowText),
              darkDesktopPalette().color(QPalette::WindowText));
    EXPECT_EQ(w->statusLine->palette().color(QPalette::WindowText), QColor(Qt::black));

    // The month's steps on the view's grey band are written as its title is.
    for (QToolButton* step : w->SSMonth1->findChildren<QToolButton*>())
        EXPECT_EQ(step->palette().color(QPalette::ButtonText), QColor(Qt::black))
            << step->objectName().toStdString();

    // A plain day lies on the desktop's dark paper; the categories keep their colours, their
    // numbers in the ink that reads on them.
    const QPoint corner(3, 3);
    const QRect plain = w->SSMonth1->dayRect(QDate(2026, 12, 8));
    EXPECT_EQ(pixel(w->SSMonth1, plain.topLeft() + corner),
              darkDesktopPalette().color(QPalette::Base));
    EXPECT_EQ(pixel(w->SSMonth1, w->SSMonth1->dayRect(QDate(2026, 12, 9)).topLeft() + corner),
              QColor(255, 0, 0));
    EXPECT_EQ(pixel(w->SSMonth1, w->SSMonth1->dayRect(QDate(2026, 12, 10)).topLeft() + corner),
              QColor(0, 255, 0));

    // The day view's hours too.
    clickTab(w, 0);
    ASSERT_TRUE(w->SSDay1->isVisible());
    const QImage day = w->SSDay1->grab().toImage();
    const QPoint inSchedule(day.width() * 3 / 4, day.height() * 3 / 4);
    EXPECT_EQ(day.pixelColor(inSchedule), darkDesktopPalette().color(QPalette::Base));
    close(w);
}

TEST_F(DarkPaletteTest, WritesAndMarksInDarkInkOnTheWindowsGrey)
{
    addMasterRows(path, {{u"2026-12-09"_s, u"Call the bank"_s, u"Event"_s}});
    calendar::frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, QDate(2026, 12, 9));
    ASSERT_TRUE(w->Frame3D1->Option3D1(1)->isChecked());

    // The chosen category is told from the others: its mark reads inside the indicator, and as
    // dark ink on the group's grey.
    const MarkContrast mark =
        checkedMarkContrast(w->Frame3D1->Option3D1(1), w->Frame3D1->Option3D1(0));
    EXPECT_GE(mark.onIndicator, 3.0);
    EXPECT_GE(mark.onSurface, 3.0);

    auto* counts = w->statusLine->findChild<QLabel*>(u"lblCounts"_s);
    ASSERT_NE(counts, nullptr);

    // The texts on the grey, on every tab: the labels, the group's title, the status line's
    // counts and a message told there.
    for (const int tab :
         {calendar::TabStrip::Month, calendar::TabStrip::Year, calendar::TabStrip::Day}) {
        clickTab(w, tab);
        ASSERT_FALSE(counts->text().isEmpty());
        EXPECT_GE(inkContrast(counts), 4.5) << "counts on tab " << tab;
        EXPECT_GE(inkContrast(w->Label1), 4.5);
        EXPECT_GE(inkContrast(w->Label2), 4.5);
    }
    clickTab(w, calendar::TabStrip::Month);
    EXPECT_GE(inkContrast(w->Label3), 4.5);
    EXPECT_GE(inkContrast(w->Frame3D1, QRect(0, 0, w->Frame3D1->width(), 14)), 4.5)
        << "the group's title";
    for (int i = 0; i < calendar::MarkAsGroup::kOptionCount; ++i)
        EXPECT_GE(inkContrast(w->Frame3D1->Option3D1(i)), 4.5) << "option " << i;
    w->statusLine->showMessage(u"Exported 5 appointments"_s);
    EXPECT_GE(inkContrast(w->statusLine, QRect(0, 0, counts->x(), w->statusLine->height())), 4.5)
        << "the message";
    w->statusLine->clearMessage();
    close(w);
}

TEST(ViewPaletteTest, InkAlwaysReadsOnItsPaper)
{
    // A style that pairs dark text with dark paper gets the ink that reads.
    struct Case {
        QColor paper, ink, expectedInk;
    };
    const Case cases[] = {
        {Qt::white, Qt::black, Qt::black},
        {QColor(0x1e, 0x1e, 0x1e), QColor(0xf0, 0xf0, 0xf0), QColor(0xf0, 0xf0, 0xf0)},
        {QColor(0x1e, 0x1e, 0x1e), QColor(0x20, 0x20, 0x20), Qt::white},
        {Qt::white, QColor(0xf8, 0xf8, 0xf8), Qt::black},
    };
    for (const Case& c : cases) {
        const ViewPalette colours(c.paper, c.ink);
        EXPECT_EQ(colours.ink(), c.expectedInk) << c.paper.name().toStdString();
        EXPECT_GE(ViewPalette::contrast(colours.shade(0.41), colours.paper()), 3.0)
            << "dimmed numbers on " << c.paper.name().toStdString();
    }
}

} // namespace

} // namespace qm::test
