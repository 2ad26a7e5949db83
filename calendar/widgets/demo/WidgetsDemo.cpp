// SPDX-License-Identifier: GPL-3.0-or-later
// A small window with the three calendar views, to try them by hand:
//   widgets_demo                      shows the window
//   widgets_demo --screenshots DIR    saves month-view.png, year-view.png and
//                                     day-view-widget.png into DIR and quits
// The month and year views show some days with notes and appointments, and the categories'
// letters.
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/Category.h"
#include "common/DateText.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace qm::widgets;

namespace
{

// Each category whose hasColour is set gets a style set under its name with its colour number as
// back colour and its letter. "None" has no colour and so gets no style set here.
template <typename View> void giveColours(View& view)
{
    for (const auto& category : qm::kCategories) {
        if (category.hasColour) {
            view.StyleSets()(category.nameText()).setBackColor(category.colour());
            view.StyleSets()(category.nameText()).setLetter(category.letterText());
        }
    }
}

// Notes on some days, appointments on others, in every month.
template <typename View> void giveMarks(View& view, QDate month)
{
    // In every month of the shown year, days 2, 5, 8 and so on up to 26 get a mark. The first
    // field is true on even days, and the second is (d*m)%4. For example, day 5 of March gives
    // 15%4 = 3.
    for (int m = 1; m <= 12; ++m) {
        for (int d = 2; d <= 28; d += 3)
            view.dayMarks().setMark(QDate(month.year(), m, d),
                                    DayMark{d % 2 == 0, (d * m) % 4 == 0 ? 0 : (d * m) % 4});
    }
}

template <typename View> void markSomeDays(View& view, QDate month)
{
    // All days are 28 or lower, so each one exists in every month.
    const struct {
        int day;
        const char* name;
    } marks[] = {{3, "Meeting"},   {7, "Event"},     {10, "Meeting"},  {17, "Meeting"},
                 {19, "Other"},    {21, "Vacation"}, {22, "Vacation"}, {23, "Vacation"},
                 {24, "Vacation"}, {28, "Event"}};
    // A mark is left out of month m when day+m is divisible by 3, except in the shown month, which
    // gets all ten. For example, day 3 in March gives 6%3 = 0, so it is skipped unless March is
    // shown.
    for (int m = 1; m <= 12; ++m)
        for (const auto& mark : marks)
            if ((mark.day + m) % 3 != 0 || m == month.month())
                view.Day(qm::datetext::dayText(QDate(month.year(), m, mark.day)))
                    .setStyleset(QString::fromLatin1(mark.name));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // indexOf gives -1 when the option is absent. Requiring shotsAt > 0 and a following argument
    // means that otherwise shotDir stays empty and the window runs by hand.
    const int shotsAt = int(args.indexOf(u"--screenshots"_s));
    const QString shotDir =
        shotsAt > 0 && shotsAt + 1 < args.size() ? args[shotsAt + 1] : QString();

    QWidget window;
    window.setWindowTitle(u"Calendar views"_s);
    auto* layout = new QVBoxLayout(&window);
    auto* tabs = new QTabWidget(&window);
    layout->addWidget(tabs);
    auto* status = new QLabel(&window);
    layout->addWidget(status);

    // The current date is four days later (2026-12-17), and the two toggled days are the 21st and
    // the 22nd.
    const QDate shown(2026, 12, 13);
    auto* month = new SSMonth;
    month->setObjectName(u"SSMonth1"_s);
    giveColours(*month);
    markSomeDays(*month, shown);
    giveMarks(*month, shown);
    month->setCurrentDate(qm::datetext::dayText(shown.addDays(4)));
    month->setMultiSelect(1);
    month->SelectedDays().toggle(shown.addDays(8));
    month->SelectedDays().toggle(shown.addDays(9));
    tabs->addTab(month, u"Month"_s);

    auto* year = new SSYear;
    year->setObjectName(u"SSYear1"_s);
    giveColours(*year);
    markSomeDays(*year, shown);
    giveMarks(*year, shown);
    year->setCurrentDate(qm::datetext::dayText(shown.addDays(4)));
    tabs->addTab(year, u"Year"_s);

    auto* day = new SSDay;
    day->setObjectName(u"SSDay1"_s);
    day->setCaption(qm::datetext::longDate(shown.addDays(4)));
    day->Tasks().Add(u"08:30"_s, u"09:00"_s, u"Team stand-up"_s);
    day->Tasks().Add(u"09:30"_s, u"11:00"_s, u"Budget review with finance"_s);
    day->Tasks().Add(u"10:00"_s, u"10:30"_s, u"Call the garage"_s);
    day->Tasks().Add(u"12:00"_s, u"13:00"_s, u"Lunch with Sam"_s);
    day->Tasks().Add(u"14:30"_s, u"16:00"_s, u"Design workshop"_s);
    // Sets the time index to the one IndexFromTime gives for 08:00, which is before the first task
    // at 08:30.
    day->setTimeIndex(day->IndexFromTime(u"08:00"_s));
    day->setCurrentTask(1);
    tabs->addTab(day, u"Day"_s);

    QObject::connect(
        month, &SSMonth::DateSelected, status,
        [status](const QString& text, int, int, int) { status->setText(u"Month: "_s + text); });
    QObject::connect(
        year, &SSYear::DateSelected, status,
        [status](const QString& text, int, int, int) { status->setText(u"Year: "_s + text); });
    QObject::connect(month, &SSMonth::DayDoubleClick, tabs,
                     [tabs, day] { tabs->setCurrentWidget(day); });
    QObject::connect(year, &SSYear::DayDoubleClick, tabs,
                     [tabs, day] { tabs->setCurrentWidget(day); });
    // A mouse-down with shift value 2 turns multi-select on; any other value turns it off.
    QObject::connect(month, &SSMonth::DayMouseDown, month, [month](int, int shift, int, int) {
        month->setMultiSelect(shift == 2 ? 1 : 0);
    });

    // Each view is fixed at its size hint, so the window and the grabbed images show it at the
    // size it asks for.
    for (QWidget* view :
         {static_cast<QWidget*>(month), static_cast<QWidget*>(year), static_cast<QWidget*>(day)})
        view->setFixedSize(view->sizeHint());
    window.show();

    // Without a screenshot folder, the event loop runs until the window is closed.
    if (shotDir.isEmpty())
        return app.exec();

    QDir().mkpath(shotDir);
    bool saved = true;
    const struct {
        QWidget* view;
        const char* file;
    } shots[] = {{month, "month-view.png"}, {year, "year-view.png"}, {day, "day-view-widget.png"}};
    for (const auto& shot : shots) {
        // The view is made the current tab and focused, and processEvents lets it lay out and
        // paint before grab() takes its picture.
        tabs->setCurrentWidget(shot.view);
        shot.view->setFocus();
        app.processEvents();
        // save() is written before && saved, so every shot is still saved after an earlier one
        // failed. saved stays false once any file fails, and the exit code becomes 1.
        saved =
            shot.view->grab().save(QDir(shotDir).filePath(QString::fromLatin1(shot.file))) && saved;
    }
    return saved ? 0 : 1;
}
