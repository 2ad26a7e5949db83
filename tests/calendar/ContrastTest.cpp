// SPDX-License-Identifier: GPL-3.0-or-later
// Everything the calendar window writes or marks in colours of its own reads: text at 4.5 to 1 on
// what it lies on, a mark at 3 to 1, on a light and on a dark desktop; and the categories are told
// apart without their colours where the colours alone do not stand out from the page.
#include "tests/calendar/CalendarWindowFixture.h"

#include "calendar/NotesEditor.h"
#include "calendar/ReadablePlaceholder.h"
#include "calendar/TabStrip.h"
#include "calendar/widgets/MonthGrid.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/ViewPalette.h"
#include "common/Category.h"
#include "tests/support/InkContrast.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

using namespace Qt::StringLiterals;
using qm::widgets::MonthGrid;
using qm::widgets::SSDay;
using qm::widgets::ViewPalette;

namespace qm::test
{

namespace
{

QPalette lightDesktopPalette()
{
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    return palette;
}

struct Pair {
    std::string what;
    QColor ink;
    QColor background;
    double needed;
};

// Every pair the views and the window paint in colours they choose, for a desktop palette.
QList<Pair> paintedPairs(const QPalette& desktop)
{
    const ViewPalette colours(desktop);
    const QColor paper = colours.paper();
    const QColor ink = colours.ink();
    QList<Pair> pairs;
    for (const Category& category : kCategories) {
        const std::optional<QColor> colour =
            category.hasColour
                ? std::optional<QColor>(QColor(category.red, category.green, category.blue))
                : std::nullopt;
        const std::string name = category.name;
        for (const bool own : {true, false}) {
            const QColor back = MonthGrid::dayBackground(paper, colour, own);
            const std::string where = name + (own ? "" : " (month around)");
            pairs.append(
                {"day number on " + where, MonthGrid::dayInk(paper, ink, back, own), back, 4.5});
        }
        const QColor back = MonthGrid::dayBackground(paper, colour, true);
        pairs.append({"today's mark on " + name, MonthGrid::todayInk(back), back, 3.0});
    }
    pairs.append({"selection frame", MonthGrid::selectionInk(paper), paper, 3.0});
    pairs.append({"an hour's time", SSDay::timeInk(desktop, true), SSDay::timeBand(desktop), 4.5});
    pairs.append(
        {"a half hour's time", SSDay::timeInk(desktop, false), SSDay::timeBand(desktop), 4.5});
    pairs.append({"search hint", calendar::ReadablePlaceholder::inkFor(desktop),
                  desktop.color(QPalette::Base), 4.5});
    return pairs;
}

TEST(ContrastTest, EveryPaintedPairReachesItsRatioOnLightAndDarkDesktops)
{
    for (const auto& [desktopName, desktop] :
         {std::pair{"light", lightDesktopPalette()}, std::pair{"dark", darkDesktopPalette()}}) {
        for (const Pair& pair : paintedPairs(desktop))
            EXPECT_GE(ViewPalette::contrast(pair.ink, pair.background), pair.needed)
                << desktopName << ": " << pair.what << " " << pair.ink.name().toStdString()
                << " on " << pair.background.name().toStdString();
    }
}

TEST(ContrastTest, AColourIsMovedOnlyAsFarAsItMustBe)
{
    struct Case {
        QColor background, wanted;
        double ratio;
    };
    const Case cases[] = {
        {Qt::white, QColor(0x87, 0x87, 0x87), 4.5},                // too light a grey darkens
        {QColor(0x1e, 0x1e, 0x1e), QColor(0x60, 0x60, 0x60), 4.5}, // on dark it lightens
        {QColor(255, 140, 140), QColor(0x69, 0x69, 0x69), 4.5},    // a paled category
        {Qt::white, QColor(0x40, 0x40, 0x40), 4.5},                // already reads: kept
        {QColor(255, 255, 0), QColor(255, 255, 0), 21.0},          // beyond reach: the far end
    };
    for (const Case& c : cases) {
        const QColor found = ViewPalette::readableOn(c.background, c.wanted, c.ratio);
        const QColor far = ViewPalette::inkOn(c.background);
        if (ViewPalette::contrast(c.wanted, c.background) >= c.ratio)
            EXPECT_EQ(found, c.wanted);
        else if (ViewPalette::contrast(far, c.background) < c.ratio)
            EXPECT_EQ(found, far);
        else {
            EXPECT_GE(ViewPalette::contrast(found, c.background), c.ratio)
                << c.wanted.name().toStdString();
            // Not the far end when a step short of it reads: the colour keeps its dimness.
            EXPECT_LT(ViewPalette::contrast(found, c.background), c.ratio + 1.0)
                << c.wanted.name().toStdString();
        }
    }
}

class ContrastInWindowTest : public CalendarWindowFixture,
                             public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        m_desktop = QApplication::palette();
        if (GetParam())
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

TEST_P(ContrastInWindowTest, TheStoredCueAndTheSearchHintRead)
{
    calendar::frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    w->Text1->showStoredCue();
    auto* cue = w->Text1->findChild<QLabel*>(u"lblNoteStored"_s);
    ASSERT_NE(cue, nullptr);
    ASSERT_TRUE(cue->isVisible());
    EXPECT_GE(inkContrast(cue), 4.5);

    auto* field = w->findChild<QLineEdit*>(u"txtSearch"_s);
    ASSERT_NE(field, nullptr);
    const QPalette palette = field->palette();
    EXPECT_GE(ViewPalette::contrast(palette.color(QPalette::PlaceholderText),
                                    palette.color(QPalette::Base)),
              4.5);
    close(w);
}

INSTANTIATE_TEST_SUITE_P(Desktops, ContrastInWindowTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& desktop) {
                             return desktop.param ? "Dark" : "Light";
                         });

} // namespace

} // namespace qm::test
