// The map tools' drawing on one core, each against a plain baseline in the
// same program: a paused paint of a 1920 x 1080 view of the sample with
// each overlay against the same paint without; a line-of-sight area of
// 10 km on the sample; a paint of a path result over a map of 1,000 x 1,000
// cells from the image kept with the result against the paint without it.
// Goals: an overlay paint within 2 times the plain paint; the area in under
// 0.5 s; the path display within 1.2 times the plain paint.

#include "tools/ToolSampleWorld.h"

#include "anim/OverlayRenderer.h"
#include "anim/Win32GameAnimRefreshContext.h"
#include "anim/Win32ScenarioView.h"
#include "foundation/FPMapViewOptions.h"
#include "intel/MapSearchCostGrid.h"
#include "mapview/MapOffscreenCache.h"
#include "mapview/Win32MapDrawFactory.h"
#include "tools/ToolLOSArea.h"
#include "tools/Win32ToolPathDisplay.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

namespace
{
constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;
constexpr std::int32_t kLargeCells = 1000;
constexpr std::int32_t kCellSize = 100;

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "bench_mapview_bench_tools";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    return application;
}

// The sample in a view the size of a screen, paused (an editor document).
class ToolsBenchSetup
{
public:
    static ToolsBenchSetup& Get()
    {
        static ToolsBenchSetup* setup = new ToolsBenchSetup;
        return *setup;
    }

    ToolsBenchSetup() : view(&options)
    {
        cache.SetContentRoot(TARVEX_CONTENT_ROOT);
        cache.SetDrawFactory(std::make_unique<Win32MapDrawFactory>());
        cache.SetMap(world.document->GetMap(), false, MapOffscreenCache::GetGroundName(0));
        view.SetDocument(world.document.get(), &cache);
        view.SetAnimManager(&manager);
        view.resize(kViewWidth, kViewHeight);
        view.ZoomToCentreOn(2, FPPoint<std::int32_t>(5000, 4000));
    }

    void Paint(QImage& image)
    {
        view.Invalidate();
        view.render(&image);
    }

    ToolSampleWorld world{ScenarioDocument::Kind::Editor};
    GameAnimManager manager;
    MapOffscreenCache cache;
    FPMapViewOptions options;
    Win32ScenarioView view;
};

void BM_PausedPaintWithOverlay(benchmark::State& state)
{
    Application();
    ToolsBenchSetup& setup = ToolsBenchSetup::Get();
    setup.options.SetOverlay(static_cast<int>(state.range(0)));
    QImage image(kViewWidth, kViewHeight, QImage::Format_RGB32);
    setup.Paint(image);
    for (auto _ : state) {
        setup.Paint(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    setup.options.SetOverlay(0);
}
// 0 the plain paint, 4 influence, 7 and 8 movement, 9 control.
BENCHMARK(BM_PausedPaintWithOverlay)->Arg(0)->Arg(4)->Arg(7)->Arg(8)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_LineOfSightArea(benchmark::State& state)
{
    Application();
    ToolsBenchSetup::Get();
    ToolRecordingView view(nullptr, 2);
    ToolLOSArea tool;
    for (auto _ : state) {
        tool.OnLeftClickConfirmed(view.At(FPPoint<std::int32_t>(5000, 4000)));
        benchmark::DoNotOptimize(view.GetLOSAreaList().size());
    }
    state.counters["points"] = static_cast<double>(view.GetLOSAreaList().size());
}
BENCHMARK(BM_LineOfSightArea)->Unit(benchmark::kMillisecond);

// A path result over a large map: a route corner to corner and a search that
// visited a tenth of the cells.
class LargePath
{
public:
    LargePath()
    {
        grid.Reset(kLargeCells, kLargeCells, kCellSize);
        for (std::int32_t row = 0; row < kLargeCells; ++row)
            for (std::int32_t column = 0; column < kLargeCells; ++column)
                if ((row * 7 + column * 3) % 10 == 0 || std::abs(row - column) < 20)
                    grid.TryRecord(column, row, row + column);
        std::vector<FPPoint<std::int32_t>> route;
        for (std::int32_t i = 0; i < kLargeCells; ++i)
            route.emplace_back(i * kCellSize + kCellSize / 2, i * kCellSize + kCellSize / 2);
        display = std::make_unique<Win32ToolPathDisplay>(route, grid);
        background = QImage(kViewWidth, kViewHeight, QImage::Format_RGB32);
        background.fill(qRgb(0x52, 0x4D, 0x39));
    }
    MapSearchCostGrid grid;
    std::unique_ptr<Win32ToolPathDisplay> display;
    QImage background;
};

void BM_PathDisplayPaint(benchmark::State& state)
{
    Application();
    static LargePath path;
    FPMapViewOptions options;
    options.SetZoomLevel(static_cast<std::int16_t>(state.range(1)));
    QImage image(kViewWidth, kViewHeight, QImage::Format_RGB32);
    const bool withPath = state.range(0) != 0;
    for (auto _ : state) {
        QPainter painter(&image);
        painter.drawImage(0, 0, path.background);
        if (withPath) {
            // The view shows the middle of the map.
            Win32GameAnimRefreshContext context(&painter, QPoint(20000 >> state.range(1), 20000 >> state.range(1)),
                                                &options);
            path.display->Draw(context);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
// {without, with} the path at zoom levels 1 (large cells) and 6.
BENCHMARK(BM_PathDisplayPaint)->Args({0, 1})->Args({1, 1})->Args({0, 6})->Args({1, 6})->Unit(benchmark::kMillisecond);
} // namespace
