// SPDX-License-Identifier: GPL-3.0-or-later
// How the calendar views cope with a fully categorised calendar: styling every day from 1990 to
// 2100, and repainting the month and the year view with every day styled (the month maximised
// too, with and without the days' lines of text in its cells). Each figure is given as a ratio to
// a floor measured in the same run, the two timed by turns:
//   styling  - inserting the same day numbers and names into a plain QHash
//   repaints - the same picture painted with plain QPainter calls: every state change and shape
//              of the view's paint (its buttons too) recorded once, then painted straight into
//              a pixmap of the same size each time, text from layouts made once, with none of
//              the view's deciding (layout, colours, marks). The two pictures are compared pixel
//              by pixel before timing (pixels_differing, largest_channel_difference).
//
// Run: build-bench/bench/widgets_bench
#include "bench/BenchFiles.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/DateText.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStaticText>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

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

// The four style sets get their back colours first; then day i takes the name kNames[i % 4], so
// the first day is Event, the second Meeting, the fifth Event again, and each name covers about a
// quarter of the days.
template <typename View> void styleEveryDay(View& view, const QStringList& days)
{
    view.StyleSets()(u"Event"_s).setBackColor(255);
    view.StyleSets()(u"Meeting"_s).setBackColor(255 + 256 * 255);
    view.StyleSets()(u"Vacation"_s).setBackColor(256 * 255);
    view.StyleSets()(u"Other"_s).setBackColor(255 + 65536 * 255);
    for (int i = 0; i < days.size(); ++i)
        view.Day(days[i]).setStyleset(kNames[i % 4]);
}

// The floor of a repaint: the view's paint recorded once as the painter's own primitives (a paint
// engine that keeps every state change and shape it is given), then replayed straight into a
// painter on a pixmap of the view's size, as grab() paints into one. Text is replayed from
// layouts made once, as the view keeps its numbers' and lines' layouts; none of the view's
// deciding (layout, colours, marks) is left.
class PaintRecorder final : public QPaintEngine
{
public:
    using Step = std::function<void(QPainter&)>;

    // With every feature claimed, QPainter passes each shape to this engine as it is given,
    // instead of breaking shapes the engine lacks into simpler calls, so the recording keeps the
    // view's own primitives.
    PaintRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // There is no real device to open or flush; recording starts and stops with the painter.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Each dirty flag in the change becomes one step that sets that state on replay. Steps are
    // appended in call order, so the replay makes the same state changes before the same shapes.
    // Flags not tested here are not recorded.
    void updateState(const QPaintEngineState& changed) override
    {
        const DirtyFlags flags = changed.state();
        if (flags & DirtyPen)
            m_steps.push_back([pen = changed.pen()](QPainter& p) { p.setPen(pen); });
        if (flags & DirtyBrush)
            m_steps.push_back([brush = changed.brush()](QPainter& p) { p.setBrush(brush); });
        if (flags & DirtyBrushOrigin)
            m_steps.push_back(
                [origin = changed.brushOrigin()](QPainter& p) { p.setBrushOrigin(origin); });
        if (flags & DirtyFont)
            m_steps.push_back([font = changed.font()](QPainter& p) { p.setFont(font); });
        if (flags & DirtyBackground)
            m_steps.push_back(
                [brush = changed.backgroundBrush()](QPainter& p) { p.setBackground(brush); });
        if (flags & DirtyBackgroundMode)
            m_steps.push_back(
                [mode = changed.backgroundMode()](QPainter& p) { p.setBackgroundMode(mode); });
        if (flags & DirtyTransform)
            m_steps.push_back(
                [transform = changed.transform()](QPainter& p) { p.setTransform(transform); });
        if (flags & DirtyClipRegion)
            m_steps.push_back([region = changed.clipRegion(), op = changed.clipOperation()](
                                  QPainter& p) { p.setClipRegion(region, op); });
        if (flags & DirtyClipPath)
            m_steps.push_back([path = changed.clipPath(), op = changed.clipOperation()](
                                  QPainter& p) { p.setClipPath(path, op); });
        if (flags & DirtyClipEnabled)
            m_steps.push_back(
                [enabled = changed.isClipEnabled()](QPainter& p) { p.setClipping(enabled); });
        if (flags & DirtyHints)
            m_steps.push_back([hints = changed.renderHints()](QPainter& p) {
                // setRenderHints(hints, true) only adds hints, so every hint is cleared first.
                // Otherwise a hint the view turned off while recording would stay on in the
                // replay.
                p.setRenderHints(QPainter::RenderHints(~0), false);
                p.setRenderHints(hints, true);
            });
        if (flags & DirtyCompositionMode)
            m_steps.push_back(
                [mode = changed.compositionMode()](QPainter& p) { p.setCompositionMode(mode); });
        if (flags & DirtyOpacity)
            m_steps.push_back(
                [opacity = changed.opacity()](QPainter& p) { p.setOpacity(opacity); });
    }

    // The array belongs to the caller for this call only, so the rectangles are copied into the
    // step's own list; the same holds for every pointer-and-count overload below.
    void drawRects(const QRect* rects, int count) override
    {
        m_steps.push_back([r = QList<QRect>(rects, rects + count)](QPainter& p) {
            p.drawRects(r.constData(), int(r.size()));
        });
    }
    void drawRects(const QRectF* rects, int count) override
    {
        m_steps.push_back([r = QList<QRectF>(rects, rects + count)](QPainter& p) {
            p.drawRects(r.constData(), int(r.size()));
        });
    }
    void drawLines(const QLine* lines, int count) override
    {
        m_steps.push_back([l = QList<QLine>(lines, lines + count)](QPainter& p) {
            p.drawLines(l.constData(), int(l.size()));
        });
    }
    void drawLines(const QLineF* lines, int count) override
    {
        m_steps.push_back([l = QList<QLineF>(lines, lines + count)](QPainter& p) {
            p.drawLines(l.constData(), int(l.size()));
        });
    }
    void drawEllipse(const QRectF& r) override
    {
        m_steps.push_back([r](QPainter& p) { p.drawEllipse(r); });
    }
    void drawEllipse(const QRect& r) override
    {
        m_steps.push_back([r](QPainter& p) { p.drawEllipse(r); });
    }
    void drawPath(const QPainterPath& path) override
    {
        m_steps.push_back([path](QPainter& p) { p.drawPath(path); });
    }
    void drawPoints(const QPointF* points, int count) override
    {
        m_steps.push_back([pts = QList<QPointF>(points, points + count)](QPainter& p) {
            p.drawPoints(pts.constData(), int(pts.size()));
        });
    }
    // PolylineMode draws an open polyline and WindingMode a winding fill. Every other mode,
    // ConvexMode included, is replayed with the odd-even fill.
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        m_steps.push_back(
            [pts = QPolygonF(QList<QPointF>(points, points + count)), mode](QPainter& p) {
                if (mode == PolylineMode)
                    p.drawPolyline(pts);
                else
                    p.drawPolygon(pts, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
            });
    }
    // The integer points are widened to floating ones and recorded through the floating overload,
    // so both kinds replay the same way.
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        QList<QPointF> converted;
        for (int i = 0; i < count; ++i)
            converted.append(points[i]);
        drawPolygon(converted.constData(), count, mode);
    }
    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override
    {
        m_steps.push_back([r, pixmap, source](QPainter& p) { p.drawPixmap(r, pixmap, source); });
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& offset) override
    {
        m_steps.push_back(
            [r, pixmap, offset](QPainter& p) { p.drawTiledPixmap(r, pixmap, offset); });
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override
    {
        m_steps.push_back(
            [r, image, source, flags](QPainter& p) { p.drawImage(r, image, source, flags); });
    }
    // The text is laid out once, with the item's font and no transform, and each replay only draws
    // that layout. QTextItem gives a baseline but drawStaticText wants a top-left corner, so the
    // top is the baseline less the font's ascent: a baseline at y 20 with an ascent of 12 puts the
    // top at y 8.
    void drawTextItem(const QPointF& baseline, const QTextItem& item) override
    {
        auto text = std::make_shared<QStaticText>(item.text());
        text->setTextFormat(Qt::PlainText);
        text->prepare(QTransform(), item.font());
        const QPointF topLeft(baseline.x(), baseline.y() - QFontMetricsF(item.font()).ascent());
        m_steps.push_back([text, topLeft](QPainter& p) { p.drawStaticText(topLeft, *text); });
    }

    // Steps run in recorded order on the given painter. Any state the painter holds before the
    // first step stays until a step changes it.
    void play(QPainter& painter) const
    {
        for (const Step& step : m_steps)
            step(painter);
    }

private:
    std::vector<Step> m_steps;
};

// A device that answers size and resolution questions with the view's own figures, so that
// render() lays out and clips as it does on the widget. Everything painted on it goes to the
// recorder.
class RecordingDevice final : public QPaintDevice
{
public:
    explicit RecordingDevice(const QWidget& view) : m_view(view) {}
    // paintEngine() is const but hands out a pointer the painter writes through, which is why the
    // engine is mutable.
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const PaintRecorder& recorded() const { return m_engine; }

protected:
    // The device pixel ratio is fixed at 1, and the scaled ratio is that ratio times Qt's scale
    // factor. Logical and physical resolutions both take the view's logical ones. Any metric not
    // listed, the depth among them, is answered with 32.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_view.width();
        case PdmHeight:
            return m_view.height();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_view.logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_view.logicalDpiY();
        case PdmWidthMM:
            return m_view.widthMM();
        case PdmHeightMM:
            return m_view.heightMM();
        case PdmNumColors:
            return 0;
        default:
            return 32;
        }
    }

private:
    // Only a reference is held, so the view must outlive the device.
    const QWidget& m_view;
    mutable PaintRecorder m_engine;
};

// The view's picture as the floor paints it.
class RecordedPaint
{
public:
    // The size is taken here and the view is rendered once, with its window background and
    // children. The recording painter ends with the constructor, so later changes to the view are
    // not seen by play().
    explicit RecordedPaint(QWidget& view) : m_size(view.size()), m_device(view)
    {
        QPainter recorder(&m_device);
        view.render(&recorder, QPoint(), QRegion(),
                    QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    // Each call makes a new pixmap of the recorded size and replays every step into it. This is
    // the work the floor is timed on.
    QPixmap play() const
    {
        QPixmap pixmap(m_size);
        QPainter painter(&pixmap);
        m_device.recorded().play(painter);
        return pixmap;
    }

private:
    QSize m_size;
    RecordingDevice m_device;
};

// The pixels in which two pictures differ, and by how much at most in any channel.
void compare(benchmark::State& state, const QPixmap& program, const QPixmap& floor)
{
    // Both pictures are converted to ARGB32 so that each scan line can be read as QRgb values, one
    // per pixel.
    const QImage a = program.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage b = floor.toImage().convertToFormat(QImage::Format_ARGB32);
    // On a size mismatch no counters are set and the benchmark is marked failed.
    if (a.size() != b.size()) {
        state.SkipWithError("the floor's picture has another size");
        return;
    }
    int differing = 0;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* left = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* right = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        // Only red, green and blue are compared for the largest difference; a pixel that differs
        // in alpha alone is counted as differing but adds nothing to it. For example, (10,20,30)
        // against (12,20,25) counts one pixel and makes the largest at least 5.
        for (int x = 0; x < a.width(); ++x) {
            if (left[x] == right[x])
                continue;
            ++differing;
            largest = std::max({largest, std::abs(qRed(left[x]) - qRed(right[x])),
                                std::abs(qGreen(left[x]) - qGreen(right[x])),
                                std::abs(qBlue(left[x]) - qBlue(right[x]))});
        }
    }
    state.counters["pixels"] = double(a.width()) * a.height();
    state.counters["pixels_differing"] = differing;
    state.counters["largest_channel_difference"] = largest;
}

// The view's repaint and its floor by turns, after the two pictures are compared.
void repaintByTurns(benchmark::State& state, const std::string& name, QWidget& view)
{
    // The floor's recording and the pixel comparison are both done before any timing.
    const RecordedPaint recorded(view);
    std::map<std::string, benchmark::Counter> counters;
    compare(state, view.grab(), recorded.play());
    // The comparison's counters are saved here and written back after alternate, so they are
    // reported with the timings. A key that alternate also sets ends with the comparison's value.
    counters = state.counters;
    // The work paints the view through grab() and the floor replays the recording. Passing each
    // pixmap's cache key to DoNotOptimize keeps the painting from being dropped as unused.
    qm::bench::alternate(state, name,
                         {.work = [&] { benchmark::DoNotOptimize(view.grab().cacheKey()); },
                          .floor =
                              [&] {
                                  benchmark::DoNotOptimize(recorded.play().cacheKey());
                              }});
    for (const auto& [key, value] : counters)
        state.counters[key] = value;
}

void BM_StyleEveryDay(benchmark::State& state)
{
    // The day texts are built once, outside the timed turns.
    const QStringList days = allDayTexts();
    qm::bench::alternate(state, __func__,
                         {.work =
                              [&] {
                                  // A new view each turn, so every turn styles from a view that
                                  // holds no styles.
                                  qm::widgets::SSMonth view;
                                  styleEveryDay(view, days);
                                  benchmark::DoNotOptimize(view.Day(days.last()).Styleset());
                              },
                          .floor =
                              [&] {
                                  // The floor keys each day by its Julian day number parsed from
                                  // the ISO text, so it pays for the parse and the insert but for
                                  // none of the view's own bookkeeping.
                                  QHash<qint64, QString> plain;
                                  for (int i = 0; i < days.size(); ++i)
                                      plain.insert(
                                          QDate::fromString(days[i], Qt::ISODate).toJulianDay(),
                                          kNames[i % 4]);
                                  benchmark::DoNotOptimize(plain.size());
                              }});
    state.counters["days"] = double(days.size());
}

template <typename View> void repaintFullyStyled(benchmark::State& state, const std::string& name)
{
    const QStringList days = allDayTexts();
    // The view is sized to its size hint and never shown; grab() paints it offscreen.
    View view;
    view.resize(view.sizeHint());
    styleEveryDay(view, days);
    view.setCurrentDate(u"1996-03-13"_s);
    repaintByTurns(state, name, view);
}

void BM_MonthRepaintAllStyled(benchmark::State& state)
{
    repaintFullyStyled<qm::widgets::SSMonth>(state, __func__);
}

void BM_YearRepaintAllStyled(benchmark::State& state)
{
    repaintFullyStyled<qm::widgets::SSYear>(state, __func__);
}

// The month view maximised, every day styled and marked; with argument 1 every shown day also
// has a note's line and three appointments to write into its cell.
void BM_MonthRepaintMaximised(benchmark::State& state)
{
    const QStringList days = allDayTexts();
    qm::widgets::SSMonth view;
    const QSize designed = view.sizeHint();
    // Integer scaling: a size hint of 300 by 200 would give 780 by 320.
    view.resize(designed.width() * 26 / 10, designed.height() * 16 / 10);
    styleEveryDay(view, days);
    view.setCurrentDate(u"1996-03-13"_s);
    // Both ends are inclusive, so every day the view shows is marked, including days shown from
    // the months before and after.
    for (QDate day = view.firstShown(); day <= view.lastShown(); day = day.addDays(1)) {
        view.dayMarks().setMark(day, {true, 3});
        if (state.range(0) == 1)
            view.dayLines().setLines(day, {u"Call the plumber about the kitchen sink"_s,
                                           u"09:00 Standup"_s, u"12:30 Lunch with Ana"_s,
                                           u"16:00 Review of the quarter's figures"_s});
    }
    // The run with lines gets its own name, so its figures stay apart from the run without them.
    repaintByTurns(state, std::string(__func__) + (state.range(0) == 1 ? "/lines" : ""), view);
    state.counters["lines_written"] = double(view.shownLines().size());
}

} // namespace

// Fixed iteration counts. The maximised month is registered twice, once with argument 0 and once
// with argument 1.
BENCHMARK(BM_StyleEveryDay)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_MonthRepaintAllStyled)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_YearRepaintAllStyled)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_MonthRepaintMaximised)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(300);

int main(int argc, char** argv)
{
    // The offscreen platform is used unless one is already named, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication is built first; it takes its own options out of argc and argv before the
    // benchmark library parses the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    qm::bench::printFigures();
    benchmark::Shutdown();
    return 0;
}
