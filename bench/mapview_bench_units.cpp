// Two costs of the units on the map.
//
// One frame of units on a 1920 x 1080 game view in the traditional style,
// against a plain baseline in the same program: blitting the same number of
// pre-rendered icon images (transparent where the icon is not) at the same
// places. Goals: a frame within 2 times
// the plain blits, and 1,000 units well inside a 60 Hz frame (16.7 ms) on one
// core. The icons read the force icon sheet the build draws into the content
// root.
//
// The snapshot refresh: the display records of every unit of both sides
// copied from the model after each battle minute of the headless sample on
// its plan, on the simulation thread between minutes, against the
// simulation's own time for the minute. Goal: below 2 % of it
// (counter snapshot_share_pct).

#include "mapview/ForceIconDrawParams.h"
#include "mapview/ForceIconUnitValues.h"
#include "mapview/MapViewGlobals.h"
#include "mapview/Win32ForceIcons.h"

#include "anim/GameAnimForceData.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessGame.h"
#include "headless/HeadlessPlan.h"
#include "net/GNSinglePlayerGameLink.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenScenario.h"

#include "foundation/FPContentFolders.h"
#include "foundation/FPMapViewOptions.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;

class UnitsBenchSetup
{
public:
    static UnitsBenchSetup& Get()
    {
        static UnitsBenchSetup setup;
        return setup;
    }

    // The top-left points of n icons spread over the view (a fixed sequence).
    static std::vector<QPoint> Places(int count)
    {
        std::vector<QPoint> places;
        std::uint32_t seed = 12345;
        for (int i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int x = static_cast<int>((seed >> 8) % (kViewWidth - 36));
            seed = seed * 1103515245u + 12345u;
            const int y = static_cast<int>((seed >> 8) % (kViewHeight - 33));
            places.emplace_back(x, y);
        }
        return places;
    }

    // A company-sized unit with a name, colours and the default combat-status marker.
    ForceIconUnitValues Unit(int index) const
    {
        ForceIconUnitValues unit;
        unit.colours = {FPColor(0x0040A040), FPColor(0x0080E080), FPColor(0x00205020), FPColor(0x00000000),
                        FPColor(0x00FFFFFF), FPColor(0x00000000)};
        unit.icon.SetValue(0, 3 + index % 4);
        unit.icon.SetValue(2, index % 30);
        unit.shortName = std::to_string(1 + index % 9) + "/" + std::to_string(10 + index % 80);
        unit.combatPowerClass = index % 10;
        unit.routStatus = index % 6;
        unit.recentActivity = index % 5;
        return unit;
    }

    FPMapViewOptions view;
    ForceIconDrawParams params;

private:
    UnitsBenchSetup()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_mapview_bench_units";
        static char* argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
        FPContentFolders::SetContentRoot(TARVEX_CONTENT_ROOT);
        params.viewOptions = &view;
        // Load the sheet once and make sure it is usable.
        QImage probe(40, 40, QImage::Format_RGB32);
        QPainter dc(&probe);
        MapViewGlobals::GetForceIcons().DrawIcon(dc, QPoint(0, 0), Unit(0), params);
        if (!MapViewGlobals::GetForceIcons().GetError().empty()) {
            std::fprintf(stderr, "%s\n", MapViewGlobals::GetForceIcons().GetError().c_str());
            std::exit(1);
        }
    }
};

// Every unit's traditional icon drawn in full, as the view draws it each frame.
void BM_UnitIconsFrame(benchmark::State& state)
{
    UnitsBenchSetup& setup = UnitsBenchSetup::Get();
    const int count = static_cast<int>(state.range(0));
    const std::vector<QPoint> places = UnitsBenchSetup::Places(count);
    std::vector<ForceIconUnitValues> units;
    for (int i = 0; i < count; ++i)
        units.push_back(setup.Unit(i));
    QImage frame(kViewWidth, kViewHeight, QImage::Format_RGB32);
    Win32ForceIcons& icons = MapViewGlobals::GetForceIcons();
    for (auto _ : state) {
        QPainter dc(&frame);
        for (int i = 0; i < count; ++i)
            icons.DrawIcon(dc, places[static_cast<std::size_t>(i)], units[static_cast<std::size_t>(i)], setup.params);
        dc.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UnitIconsFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The baseline: the same places, each a blit of an icon rendered beforehand,
// with its open corners transparent as the icon has them; and, for
// reference, the same blits of opaque images.
void PlainBlits(benchmark::State& state, QImage::Format format)
{
    UnitsBenchSetup& setup = UnitsBenchSetup::Get();
    const int count = static_cast<int>(state.range(0));
    const std::vector<QPoint> places = UnitsBenchSetup::Places(count);
    std::vector<QImage> images;
    for (int i = 0; i < 32; ++i) {
        QImage image(MapViewGlobals::kLargeIconSize, format);
        image.fill(Qt::transparent);
        QPainter dc(&image);
        MapViewGlobals::GetForceIcons().DrawIcon(dc, QPoint(0, 0), setup.Unit(i), setup.params);
        images.push_back(image);
    }
    QImage frame(kViewWidth, kViewHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter dc(&frame);
        for (int i = 0; i < count; ++i)
            dc.drawImage(places[static_cast<std::size_t>(i)], images[static_cast<std::size_t>(i % 32)]);
        dc.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
void BM_PlainIconBlits(benchmark::State& state)
{
    PlainBlits(state, QImage::Format_ARGB32_Premultiplied);
}
BENCHMARK(BM_PlainIconBlits)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_OpaqueImageBlits(benchmark::State& state)
{
    PlainBlits(state, QImage::Format_RGB32);
}
BENCHMARK(BM_OpaqueImageBlits)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The sample played for an hour on its plan; after each minute of the live
// game, every unit's display record is refreshed from the model.
void BM_SnapshotRefreshAfterMinute(benchmark::State& state)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mapview-bench-units-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    FPContentFolders::SetContentRoot(TARVEX_CONTENT_ROOT);
    FPContentFolders::SetUserDataRoot(folder / "data");
    GNSinglePlayerGameLink::Install();
    using Clock = std::chrono::steady_clock;
    double snapshotSeconds = 0.0;
    double minuteSeconds = 0.0;
    std::int64_t minutes = 0;
    std::int64_t units = 0;
    for (auto _ : state) {
        HeadlessGame::Settings settings;
        settings.scenario = std::filesystem::path(TARVEX_CONTENT_ROOT) / "Scenarios" / "Sample.tvs";
        settings.recording = folder / "bench.tvr";
        settings.minutes = 60;
        settings.plan = HeadlessPlan::Load(std::filesystem::path(TARVEX_SAMPLE_SOURCE) / "plan.json");
        bool live = true;
        Clock::time_point last{};
        std::vector<GameAnimForceData> records;
        settings.afterMinute = [&](ScenScenario& scenario) {
            const Clock::time_point begin = Clock::now();
            if (!live)
                return;
            std::size_t i = 0;
            for (CPodObjectIterator<ScenRealForce> it(scenario.GetDatabase()); !it.AtEnd(); it.Next(), ++i) {
                if (records.size() <= i)
                    records.emplace_back();
                records[i].CopyFromUnit(*it.Current(), nullptr, true);
            }
            const Clock::time_point end = Clock::now();
            if (last != Clock::time_point{}) {
                minuteSeconds += std::chrono::duration<double>(begin - last).count();
                snapshotSeconds += std::chrono::duration<double>(end - begin).count();
                ++minutes;
                units = static_cast<std::int64_t>(i);
            }
            last = Clock::now();
        };
        settings.afterLivePass = [&live](GameDocument&) { live = false; };
        HeadlessGame game;
        HeadlessGame::Summary summary;
        if (!game.PlayAndReplay(settings, summary)) {
            state.SkipWithError(summary.error.c_str());
            break;
        }
    }
    std::filesystem::remove_all(folder);
    if (minutes > 0 && minuteSeconds > 0.0) {
        state.counters["units"] = static_cast<double>(units);
        state.counters["snapshot_us_per_minute"] = snapshotSeconds * 1e6 / static_cast<double>(minutes);
        state.counters["minute_us"] = minuteSeconds * 1e6 / static_cast<double>(minutes);
        state.counters["snapshot_share_pct"] = 100.0 * snapshotSeconds / minuteSeconds;
    }
}
BENCHMARK(BM_SnapshotRefreshAfterMinute)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
