// SPDX-License-Identifier: GPL-3.0-or-later
// How the calendar views cope with a fully categorised calendar: styling every day from 1990 to
// 2100, and repainting the month and the year view with every day styled (the month maximised
// too, with and without the days' lines of text in its cells). Each figure is also
// given as a ratio to a floor measured in the same run on the same machine:
//   styling  - inserting the same day numbers and names into a plain QHash
//   repaints - grabbing a widget of the same size that only fills its area with one colour
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/DateText.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

using namespace Qt::StringLiterals;

namespace
{

const QString kNames[] = {u"Event"_s, u"Meeting"_s, u"Vacation"_s, u"Other"_s};

QStringList allDayTexts()
{
    QStringList texts;
    for (QDate d = qm::datetext::firstDay(); d <= qm::datetext::lastDay(); d = d.addDays(1))
        texts << qm::datetext::dayText(d);
    return texts;
}

template <typename View> void styleEveryDay(View& view, const QStringList& days)
{
    view.StyleSets()(u"Event"_s).setBackColor(255);
    view.StyleSets()(u"Meeting"_s).setBackColor(255 + 256 * 255);
    view.StyleSets()(u"Vacation"_s).setBackColor(256 * 255);
    view.StyleSets()(u"Other"_s).setBackColor(255 + 65536 * 255);
    for (int i = 0; i < days.size(); ++i)
        view.Day(days[i]).setStyleset(kNames[i % 4]);
}

class PlainWidget : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
    }
};

double secondsOf(const std::function<void()>& work, benchmark::IterationCount times)
{
    const auto start = std::chrono::steady_clock::now();
    for (benchmark::IterationCount i = 0; i < times; ++i)
        work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the measured work in the benchmark's loop, then the floor as often, and reports the ratio.
void measure(benchmark::State& state, const std::function<void()>& work,
             const std::function<void()>& floor)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        work();
    const double workSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double floorSeconds = secondsOf(floor, state.iterations());
    state.counters["ratio_to_floor"] = workSeconds / floorSeconds;
    state.counters["ms_per_op"] = 1000.0 * workSeconds / double(state.iterations());
}

void BM_StyleEveryDay(benchmark::State& state)
{
    const QStringList days = allDayTexts();
    measure(
        state,
        [&] {
            qm::widgets::SSMonth view;
            styleEveryDay(view, days);
            benchmark::DoNotOptimize(view.Day(days.last()).Styleset());
        },
        [&] {
            QHash<qint64, QString> plain;
            for (int i = 0; i < days.size(); ++i)
                plain.insert(QDate::fromString(days[i], Qt::ISODate).toJulianDay(), kNames[i % 4]);
            benchmark::DoNotOptimize(plain.size());
        });
    state.counters["days"] = double(days.size());
}

template <typename View> void repaintFullyStyled(benchmark::State& state)
{
    const QStringList days = allDayTexts();
    View view;
    view.resize(view.sizeHint());
    styleEveryDay(view, days);
    view.setCurrentDate(u"1996-03-13"_s);
    PlainWidget plain;
    plain.resize(view.size());
    measure(
        state, [&] { benchmark::DoNotOptimize(view.grab().cacheKey()); },
        [&] { benchmark::DoNotOptimize(plain.grab().cacheKey()); });
}

void BM_MonthRepaintAllStyled(benchmark::State& state)
{
    repaintFullyStyled<qm::widgets::SSMonth>(state);
}

void BM_YearRepaintAllStyled(benchmark::State& state)
{
    repaintFullyStyled<qm::widgets::SSYear>(state);
}

// The month view maximised, every day styled and marked; with argument 1 every shown day also
// has a note's line and three appointments to write into its cell.
void BM_MonthRepaintMaximised(benchmark::State& state)
{
    const QStringList days = allDayTexts();
    qm::widgets::SSMonth view;
    const QSize designed = view.sizeHint();
    view.resize(designed.width() * 26 / 10, designed.height() * 16 / 10);
    styleEveryDay(view, days);
    view.setCurrentDate(u"1996-03-13"_s);
    for (QDate day = view.firstShown(); day <= view.lastShown(); day = day.addDays(1)) {
        view.dayMarks().setMark(day, {true, 3});
        if (state.range(0) == 1)
            view.dayLines().setLines(day, {u"Call the plumber about the kitchen sink"_s,
                                           u"09:00 Standup"_s, u"12:30 Lunch with Ana"_s,
                                           u"16:00 Review of the quarter's figures"_s});
    }
    PlainWidget plain;
    plain.resize(view.size());
    measure(
        state, [&] { benchmark::DoNotOptimize(view.grab().cacheKey()); },
        [&] { benchmark::DoNotOptimize(plain.grab().cacheKey()); });
    state.counters["lines_written"] = double(view.shownLines().size());
}

} // namespace

BENCHMARK(BM_StyleEveryDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthRepaintAllStyled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearRepaintAllStyled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthRepaintMaximised)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
