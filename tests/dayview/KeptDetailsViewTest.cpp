// SPDX-License-Identifier: GPL-3.0-or-later
// What an event from another program tells beyond its text, shown with its appointment: in the
// tool tip always, on a line under the text where the grown view gives the box room.
#include "exchange/CalendarImport.h"
#include "tests/dayview/DayViewFixture.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QImage>
#include <QTimeZone>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace qm::test
{
namespace
{

const QString kInvitation = QStringLiteral(QM_EXCHANGE_SAMPLES "/groupware-invitation.ics");

class KeptDetailsView : public DayViewFixture
{
protected:
    void import(const QString& ics)
    {
        exchange::ImportOptions options;
        options.localZone = QTimeZone("Europe/Berlin");
        const exchange::ImportSummary summary = exchange::importCalendar(path, ics, options);
        ASSERT_TRUE(summary.ok) << summary.text().toStdString();
    }
    static int taskWithText(widgets::SSDay& day, const QString& text)
    {
        for (int i = 0; i < day.Tasks().Count(); ++i) {
            if (day.Tasks().item(i).Text() == text)
                return i;
        }
        return -1;
    }
    static QString toolTipAt(widgets::SSDay& day, int task)
    {
        QToolTip::hideText();
        const QPoint at = day.taskRect(task).center();
        QHelpEvent help(QEvent::ToolTip, at, day.mapToGlobal(at));
        QCoreApplication::sendEvent(&day, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    // How many pixels of an area of the view are drawn in a dark ink.
    static int inkedPixels(widgets::SSDay& day, const QRect& area)
    {
        const QImage picture = day.grab().toImage();
        const qreal scale = picture.devicePixelRatio();
        int inked = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (qGray(picture.pixel(int(x * scale), int(y * scale))) < 128)
                    ++inked;
            }
        }
        return inked;
    }
};

TEST_F(KeptDetailsView, ShowsWhereAndWhatInTheToolTipAndOnALineWhereThereIsRoom)
{
    insert("2024-03-12", "09:00", "11:00", "Plain call", "2024-03-01 09:00:00");
    import(kInvitation);
    widgets::SSDay& day = *openDay("2024-03-12").day;
    const int review = taskWithText(day, u"Design review"_s);
    const int plain = taskWithText(day, u"Plain call"_s);
    ASSERT_GE(review, 0);
    ASSERT_GE(plain, 0);
    EXPECT_EQ(day.Tasks().item(review).Details(),
              u"Building C, room 2.07\nWalk through the new floor plans.\n"
              u"Bring the printed drafts, please."_s);
    EXPECT_EQ(day.Tasks().item(plain).Details(), QString());

    day.resize(day.sizeHint());
    day.setTimeIndex(day.IndexFromTime(u"09:00"_s));
    EXPECT_EQ(toolTipAt(day, review),
              u"14:00\u201315:30  Design review\nBuilding C, room 2.07\n"
              u"Walk through the new floor plans.\nBring the printed drafts, please.\n"
              u"Reminder: 30 minutes before"_s);
    EXPECT_TRUE(day.Tasks().item(review).HasReminder());
    EXPECT_FALSE(day.Tasks().item(plain).HasReminder());
    EXPECT_EQ(toolTipAt(day, plain), u"09:00\u201311:00  Plain call"_s);
    // At the designed size the view is as it always was.
    EXPECT_TRUE(day.detailsRect(review).isEmpty());

    day.resize(day.sizeHint() * 2);
    day.setTimeIndex(day.IndexFromTime(u"09:00"_s));
    const QRect line = day.detailsRect(review);
    ASSERT_FALSE(line.isEmpty());
    EXPECT_TRUE(day.taskRect(review).contains(line));
    EXPECT_GT(inkedPixels(day, line), 0);
    // A box with room but nothing more to tell has no such line.
    EXPECT_TRUE(day.detailsRect(plain).isEmpty());
}

TEST_F(KeptDetailsView, EachDayShowsTheDetailsOfItsOwnEvents)
{
    import(kInvitation);
    DayViewHarness& h = openDay("2024-03-14");
    ASSERT_EQ(h.day->Tasks().Count(), 1);
    EXPECT_EQ(h.day->Tasks().item(0).Details(), u"Video call"_s);
    h.appointments->moveToDay(QDate(2024, 3, 12));
    const int review = taskWithText(*h.day, u"Design review"_s);
    ASSERT_GE(review, 0);
    EXPECT_TRUE(h.day->Tasks().item(review).Details().startsWith(u"Building C, room 2.07\n"_s));
}

} // namespace
} // namespace qm::test
