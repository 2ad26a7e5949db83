// SPDX-License-Identifier: GPL-3.0-or-later
// Everything the calendar window writes or marks in colours of its own reads:
// text at 4.5 to 1 on what it lies on, a mark at 3 to 1, on a light and on a
// dark desktop; and the categories are told apart without their colours where
// the colours alone do not stand out from the page.
#include "tests/calendar/CalendarWindowFixture.h"

#include "calendar/NotesEditor.h"
#include "calendar/ReadablePlaceholder.h"
#include "calendar/TabStrip.h"
#include "calendar/widgets/MonthGrid.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSYear.h"
#include "calendar/widgets/ViewPalette.h"
#include "common/Category.h"
#include "tests/support/InkContrast.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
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

// Every pair the views and the window paint in colours they choose, for a
// desktop palette.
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
            // Not the far end when a step short of it reads: the colour keeps its
            // dimness.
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

TEST_P(ContrastInWindowTest, TheYearViewTellsEachCategoryWithoutItsColour)
{
    calendar::frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    clickTab(w, calendar::TabStrip::Year);
    widgets::SSYear* year = w->SSYear1;
    ASSERT_TRUE(year->isVisible());

    // Each category on a day of its own, and a look-alike style set beside each:
    // the same colour, no category. What differs between the two pictures is what
    // the category adds.
    const QDate days[] = {QDate(2026, 3, 11), QDate(2026, 4, 15), QDate(2026, 6, 17),
                          QDate(2026, 9, 16)};
    auto paint = [&](bool categories) {
        for (int k = 1; k <= 4; ++k) {
            const Category& category = kCategories[std::size_t(k)];
            const QString lookAlike = u"Plain%1"_s.arg(k);
            year->StyleSets()(lookAlike).setBackColor(category.colour());
            year->Day(days[k - 1].toString(Qt::ISODate))
                .setStyleset(categories ? category.nameText() : lookAlike);
        }
        return year->grab().toImage();
    };
    const QImage plain = paint(false);
    const QImage marked = paint(true);
    ASSERT_EQ(plain.size(), marked.size());
    const qreal ratio = marked.devicePixelRatio();

    QSet<QList<QPoint>> cues;
    for (int k = 1; k <= 4; ++k) {
        const QRect cell = year->dayRect(days[k - 1]);
        const QRect pixels(
            QPoint(int(cell.left() * ratio), int(cell.top() * ratio)),
            QPoint(int((cell.right() + 1) * ratio) - 1, int((cell.bottom() + 1) * ratio) - 1));
        // The category's colour, clear of the cell's outline and of its number.
        const QColor back = plain.pixelColor(pixels.center().x(), pixels.top() + int(2 * ratio));
        QList<QPoint> cue;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                if (plain.pixelColor(x, y) != marked.pixelColor(x, y)) {
                    cue.append(QPoint(x, y) - pixels.topLeft());
                    // What is added reads as a mark on the category's colour.
                    EXPECT_GE(ViewPalette::contrast(marked.pixelColor(x, y), back), 3.0);
                }
        EXPECT_GE(cue.size(), 3) << kCategories[std::size_t(k)].name;
        cues.insert(cue);
    }
    EXPECT_EQ(cues.size(), 4) << "each category has a shape of its own";
    close(w);
}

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
