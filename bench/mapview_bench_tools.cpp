// The map tools' drawing on one core, each against a plain baseline in the
// same program: a paused paint of a 1920 x 1080 view of the sample with
// each overlay against the same paint without; a line-of-sight area of
// 10 km on the sample; a paint of a path result over a map of 1,000 x 1,000
// cells (its visited cells laid on the ground's kept tiles where they are a
// pixel or two, drawn one point each where larger) against the paint of the
// same ground without it.
// Goals: an overlay paint within 2 times the plain paint; the area in under
// 0.5 s; the path display within 1.2 times the plain paint.

#include "tools/ToolSampleWorld.h"

#include "anim/OverlayRenderer.h"
#include "anim/Win32GameAnimRefreshContext.h"
#include "anim/Win32ScenarioView.h"
#include "foundation/FPMapViewOptions.h"
#include "intel/MapSearchCostGrid.h"
#include "map/Map.h"
#include "map/MapBuilder.h"
#include "map/MapPodDatabase.h"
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
constexpr int kToolsViewWidth = 1920;
constexpr int kToolsViewHeight = 1080;
constexpr std::int32_t kLargeCells = 1000;
constexpr std::int32_t kToolsCellSize = 100;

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
        view.resize(kToolsViewWidth, kToolsViewHeight);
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
    QImage image(kToolsViewWidth, kToolsViewHeight, QImage::Format_RGB32);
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
// visited a tenth of the cells, shown over the ground of a map of the same
// size as a view draws it (its tiles, kept by the map's cache).
class LargePath
{
public:
    LargePath()
    {
        map = MapBuilder(&database).BuildNewMap(kToolsCellSize, 0);
        map->SetSize({kLargeCells * kToolsCellSize, kLargeCells * kToolsCellSize});
        cache.SetContentRoot(TARVEX_CONTENT_ROOT);
        cache.SetDrawFactory(std::make_unique<Win32MapDrawFactory>());
        cache.SetMap(map, false, MapOffscreenCache::GetGroundName(0));
        grid.Reset(kLargeCells, kLargeCells, kToolsCellSize);
        for (std::int32_t row = 0; row < kLargeCells; ++row)
            for (std::int32_t column = 0; column < kLargeCells; ++column)
                if ((row * 7 + column * 3) % 10 == 0 || std::abs(row - column) < 20)
                    grid.TryRecord(column, row, row + column);
        std::vector<FPPoint<std::int32_t>> route;
        for (std::int32_t i = 0; i < kLargeCells; ++i)
            route.emplace_back(i * kToolsCellSize + kToolsCellSize / 2, i * kToolsCellSize + kToolsCellSize / 2);
        display = std::make_unique<Win32ToolPathDisplay>(route, grid);
    }

    // The view's paint at the zoom level, its top-left over map metre
    // (20000, 20000): the map's ground from the cache's tiles, the margin
    // right of the map, and with the path its display (the cells laid on the
    // ground, the route over it).
    void Paint(QImage& image, int zoom, bool withPath)
    {
        const QPoint mapOrigin(-(20000 >> zoom), -(20000 >> zoom));
        const QRect visible =
            QRect(mapOrigin, QSize((kLargeCells * kToolsCellSize) >> zoom, (kLargeCells * kToolsCellSize) >> zoom))
                .intersected(image.rect());
        cache.SetGroundMarks(withPath ? display.get() : nullptr);
        QPainter painter(&image);
        if (visible.right() + 1 < image.width())
            painter.fillRect(QRect(visible.right() + 1, 0, image.width() - visible.right() - 1, image.height()),
                             QColor(0x40, 0x40, 0x40));
        cache.Draw(painter, visible.left(), visible.top(), QRect(visible.topLeft() - mapOrigin, visible.size()),
                   zoom);
        if (withPath) {
            FPMapViewOptions options;
            options.SetZoomLevel(static_cast<std::int16_t>(zoom));
            Win32GameAnimRefreshContext context(&painter, -mapOrigin, &options);
            context.SetGroundMarks(display.get());
            display->Draw(context);
        }
    }

    MapPodDatabase database;
    Map* map = nullptr;
    MapOffscreenCache cache;
    MapSearchCostGrid grid;
    std::unique_ptr<Win32ToolPathDisplay> display;
};

void BM_PathDisplayPaint(benchmark::State& state)
{
    Application();
    static LargePath* path = new LargePath;
    const int zoom = static_cast<int>(state.range(1));
    QImage image(kToolsViewWidth, kToolsViewHeight, QImage::Format_RGB32);
    const bool withPath = state.range(0) != 0;
    // The first paint makes the tiles (and with the path its marked ones).
    path->Paint(image, zoom, withPath);
    for (auto _ : state) {
        path->Paint(image, zoom, withPath);
        benchmark::DoNotOptimize(image.constBits());
    }
}
// {without, with} the path at zoom levels 1 (large cells) and 6.
BENCHMARK(BM_PathDisplayPaint)->Args({0, 1})->Args({1, 1})->Args({0, 6})->Args({1, 6})->Unit(benchmark::kMillisecond);
} // namespace
