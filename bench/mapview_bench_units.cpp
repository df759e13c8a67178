// Five costs of the units on the map.
//
// One frame of units on a 1920 x 1080 game view in the traditional style,
// against a plain baseline in the same program: blitting the same number of
// pre-rendered icon images (transparent where the icon is not) at the same
// places. Goals: a frame within 2 times
// the plain blits, and 1,000 units well inside a 60 Hz frame (16.7 ms) on one
// core. The icons read the force icon sheet the build draws into the content
// root.
//
// The symbol styles: one frame of 100 and 1,000 units on the same view in
// each modern style ("NATO (APP-6)" and "2525C", at the normal size with
// their tiles and labels) against the traditional style in the same program
// (its icons, and the names the unit drawing writes under them).
// Goals: a modern frame within 1.5 times the traditional one (counter
// modern_ratio), and 1,000 units inside 16 ms on one core.
//
// The snapshot refresh: the full display record of every unit of both sides
// (units and pictures) copied from the model after each battle minute of the
// headless sample and of its copy sixteen times over (about 1,000 units), on
// the simulation thread between minutes, as the map's handlers refresh them
// at a minute's end (only the units the model says changed, and those whose
// record the clock changes, are visited); against the simulation's own time
// for the minute (both in the simulation thread's CPU time), and against the
// short record the map once kept, copied for every unit in the same program.
// Three games of each; the counters are those of the game whose share is the
// median, with the lowest and highest shares beside them.
// Goal: the full refresh below 2 % of the minute (counter full_share_pct).
//
// The selection: one frame of the sample's map after an hour on its plan
// with 20 of the player's units selected (each with its range rings and the
// routes of its tasks and orders), and with one headquarters selected (its
// command links), against the same frame with nothing selected, in the
// painting thread's CPU time; each selection's first ten frames, and for the
// twenty units ten more of the same selection (twenty_settled_ratio). A
// frame is what the view draws of the units: the objects, then the names.
// Goal: the selected frames within 1.3 times the plain one (counters
// *_ratio).
//
// The range rings alone: the kept runs of twenty units' rings of four sizes
// written into a freshly filled frame of the same view, the part of a
// selected frame that the selection bench's frames cannot tell apart from
// their noise. No goal of its own; it shows whether a change to the writing
// pays.

#include "mapview/ForceIconDrawParams.h"
#include "mapview/ForceIconUnitValues.h"
#include "mapview/MapViewGlobals.h"
#include "mapview/OutlinedTextRenderer.h"
#include "mapview/Win32ForceIcons.h"

#include "anim/ForceIconRendererModern.h"
#include "anim/ForceIconStyleSelector.h"
#include "anim/ForceIconTraditionalDrawing.h"
#include "anim/GameAnimEnemyForceHandler.h"
#include "anim/GameAnimForceData.h"
#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectBuilder.h"
#include "anim/GameAnimRealForceHandler.h"
#include "anim/Win32GameAnimRefreshContext.h"
#include "anim/Win32RingRuns.h"
#include "app/GameDocument.h"
#include "app/GamePlan.h"
#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenSide.h"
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
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <time.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The calling thread's own CPU time. The refresh and the minute it is set
// against both run on the simulation thread; timed by this clock, a machine
// busy with other programs does not lend either of them its waits.
struct ThreadCpuClock
{
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadCpuClock>;
    static constexpr bool is_steady = true;
    static time_point now()
    {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return time_point(duration(static_cast<rep>(now.tv_sec) * 1000000000 + now.tv_nsec));
    }
};

constexpr int kUnitsViewWidth = 1920;
constexpr int kUnitsViewHeight = 1080;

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
            const int x = static_cast<int>((seed >> 8) % (kUnitsViewWidth - 36));
            seed = seed * 1103515245u + 12345u;
            const int y = static_cast<int>((seed >> 8) % (kUnitsViewHeight - 33));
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
    QImage frame(kUnitsViewWidth, kUnitsViewHeight, QImage::Format_RGB32);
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
    QImage frame(kUnitsViewWidth, kUnitsViewHeight, QImage::Format_RGB32);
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

// One frame of the units in a style through its renderer, the view's
// origin at the map's corner at 16 metres a pixel: 0 traditional, 1 and 2
// the modern sets. Returns the frame's time in milliseconds.
double StyleFrame(UnitsBenchSetup& setup, int style, const std::vector<QPoint>& places,
                  const std::vector<ForceIconUnitValues>& units, QImage& frame)
{
    constexpr int kZoom = 4;
    setup.view.SetZoomLevel(kZoom);
    ForceIconRendererModern& modern = ForceIconStyleSelector::GetModernRenderer();
    modern.SetSymbolSet(style);
    const auto start = std::chrono::steady_clock::now();
    QPainter dc(&frame);
    Win32GameAnimRefreshContext context(&dc, QPoint(0, 0), &setup.view);
    for (std::size_t i = 0; i < units.size(); ++i) {
        // The icon's centre, in map metres.
        const QPoint centre = places[i] + QPoint(18, 16);
        const FPPoint<int32_t> location(centre.x() << kZoom, centre.y() << kZoom);
        if (style == 0) {
            // The traditional icon, and the name the unit drawing writes
            // under it from 16 metres a pixel in (the modern icons carry
            // their names themselves).
            ForceIconTraditionalDrawing::DrawIcon(context, units[i], location, setup.params,
                                                  ForceIconTraditionalDrawing::IconForm::Normal);
            QFont font = dc.font();
            font.setPixelSize(11);
            font.setBold(true);
            const QString text = QString::fromStdString(units[i].shortName);
            const int width = QFontMetrics(font).horizontalAdvance(text) + 4;
            const QRectF place(centre.x() - width / 2, centre.y() + 34, width, 14);
            dc.save();
            dc.setRenderHint(QPainter::Antialiasing, true);
            D2D::OutlinedTextRenderer(dc, QBrush(Qt::white), QBrush(Qt::black)).DrawText(text, font, place);
            dc.restore();
        } else {
            modern.DrawIcon(context, units[i], location, setup.params, ForceIconRendererModern::Size::Normal);
        }
    }
    dc.end();
    benchmark::DoNotOptimize(frame.constBits());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_UnitStyleFrame(benchmark::State& state)
{
    UnitsBenchSetup& setup = UnitsBenchSetup::Get();
    const int count = static_cast<int>(state.range(0));
    const int style = static_cast<int>(state.range(1));
    const std::vector<QPoint> places = UnitsBenchSetup::Places(count);
    std::vector<ForceIconUnitValues> units;
    for (int i = 0; i < count; ++i) {
        units.push_back(setup.Unit(i));
        units.back().longName = "Unit " + std::to_string(i);
        units.back().isRealUnit = i % 3 != 0;
    }
    QImage frame(kUnitsViewWidth, kUnitsViewHeight, QImage::Format_RGB32);
    frame.fill(Qt::darkGreen);
    // The traditional frame of the same units, measured between the modern
    // ones so that both see the same machine.
    double modern = 0.0;
    double traditional = 0.0;
    // Both styles keep each unit's composed icon until its values change:
    // the frames measured are those of a view showing the same units again.
    StyleFrame(setup, style, places, units, frame);
    StyleFrame(setup, 0, places, units, frame);
    for (auto _ : state) {
        modern += StyleFrame(setup, style, places, units, frame);
        state.PauseTiming();
        traditional += StyleFrame(setup, 0, places, units, frame);
        state.ResumeTiming();
    }
    state.counters["modern_ratio"] = traditional > 0.0 ? modern / traditional : 0.0;
    state.counters["frame_ms"] = modern / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UnitStyleFrame)
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({100, 2})
    ->Args({1000, 2})
    ->Unit(benchmark::kMillisecond);

// The display record as the map kept it before it held every field group:
// about forty values, copied as that record copied them.
struct ShortRecord
{
    EstabForceIcon icon;
    std::string shortName;
    std::string longName;
    FPColor primary;
    FPColor secondary;
    ScenSide* side = nullptr;
    EstabForce* estab = nullptr;
    int32_t status = 0;
    FPDateTime copyTime;
    bool canBombard = false;
    int32_t bridges = 0;
    bool recentAction = false;
    FPPoint<int32_t> location;
    bool playerSide = false;
    int32_t infoAgeBand = 0;
    int32_t infoAgeClass = 0;
    CPodFloat infoQuality;
    int32_t superiorDepth = 0;
    CPodFloat strength;
    int32_t personnel = 0;
    CPodFloat cohesion;
    CPodFloat fatigue;
    CPodFloat morale;
    int32_t routStatus = 0;
    CPodFloat facing;
    int32_t frontage = 0;
    int32_t depth = 0;
    int32_t deployment = 0;
    int32_t formation = 0;
    CPodFloat ammo;
    CPodFloat fuel;
    CPodFloat basics;

    void Copy(const ScenBaseForce& model, const ScenSide* player)
    {
        const auto* real = model.IsRealForce() ? static_cast<const ScenRealForce*>(&model) : nullptr;
        const auto* picture = model.IsIntelForce() ? static_cast<const ScenIntelEnemyForce*>(&model) : nullptr;
        icon = model.GetIcon();
        shortName = model.GetName();
        longName = model.GetSecondName();
        if (const ScenCommand* command = model.GetCommand()) {
            primary = command->GetPrimaryColour();
            secondary = command->GetSecondaryColour();
        }
        side = model.GetSide();
        estab = model.GetEstab();
        status = model.GetStatus();
        const FPDateTime now = ScenScenario::GetCurrentScenario()->GetCurrentTime();
        copyTime = now;
        canBombard = model.CanBombard();
        bridges = 0;
        recentAction = false;
        if (real != nullptr) {
            bridges = real->GetBridgeCount();
            const UnitActionHistory& history = real->GetActionHistory();
            for (int32_t i = 0; i < history.GetCount() && !recentAction; ++i) {
                const FPDateTime logged = history.GetEntry(i).time;
                recentAction = logged > now || (now - logged).GetMinutes() < 60;
            }
            location = real->GetLocation();
            playerSide = side == player;
            infoQuality = CPodFloat(1);
            int32_t steps = 0;
            for (const ScenRealForce* up = real->GetSuperior(); up != nullptr && steps < 64; up = up->GetSuperior())
                ++steps;
            superiorDepth = steps;
        } else if (picture != nullptr) {
            infoAgeBand = picture->GetInfoAgeBand();
            infoQuality = picture->GetIntelQuality();
            const FPDateTime seen = picture->GetLastSeenTime();
            const uint64_t age = seen < now ? (now - seen).GetMinutes() : 0;
            infoAgeClass = age <= 5 ? 0 : (age < 60 ? 1 : 2);
        }
        strength = model.GetPersonnelRatio();
        personnel = model.GetPersonnel();
        cohesion = model.GetCohesion();
        fatigue = model.GetFatigue();
        morale = model.GetMorale();
        routStatus = model.GetRoutStatus();
        facing = model.GetFacing();
        frontage = model.GetFrontage();
        depth = model.GetDepth();
        deployment = model.GetDeployment();
        formation = model.GetFormation();
        ammo = model.GetAmmoLevel();
        fuel = estab != nullptr ? model.GetFuelLevelIfUsed() : CPodFloat(-1);
        basics = model.GetBasicsLevel();
    }
};

// The map's layers of a game, built on the simulation thread in a seam of
// the headless game (nothing else runs then), or once it has stopped.
struct BenchLayers
{
    void Build(GameDocument& document)
    {
        manager = std::make_unique<GameAnimManager>();
        GameAnimForceData::Context context;
        context.plan = &document.GetGamePlan();
        context.playerSide = document.GetSide();
        GameAnimObjectBuilder builder(document.GetSide(), nullptr, context);
        builder.Build(*manager);
        for (GameAnimUnitHandler* handler : std::initializer_list<GameAnimUnitHandler*>{
                 builder.GetPlayerForces(), builder.GetPlayerPictures(), builder.GetOtherForces(),
                 builder.GetOtherPictures()})
            if (handler != nullptr)
                handlers.push_back(handler);
        playerForces = builder.GetPlayerForces();
        playerSide = document.GetSide();
    }

    std::unique_ptr<GameAnimManager> manager;
    std::vector<GameAnimUnitHandler*> handlers;
    GameAnimRealForceHandler* playerForces = nullptr;
    ScenSide* playerSide = nullptr;
};

// Each minute of the live game: every record refreshed as a minute's end
// refreshes it, and the same units copied into the short record.
void BM_SnapshotRefreshAfterMinute(benchmark::State& state)
{
    const int copies = static_cast<int>(state.range(0));
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mapview-bench-units-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    FPContentFolders::SetContentRoot(TARVEX_CONTENT_ROOT);
    FPContentFolders::SetUserDataRoot(folder / "data");
    GNSinglePlayerGameLink::Install();
    using Clock = ThreadCpuClock;
    // Each pass is a game of its own; the counters are the median pass's by
    // the full refresh's share, as one pass moves by a fifth on a busy machine.
    struct Pass
    {
        double fullSeconds = 0.0;
        double shortSeconds = 0.0;
        double minuteSeconds = 0.0;
        std::int64_t minutes = 0;
        std::int64_t units = 0;
        std::int64_t visited = 0;
        double FullShare() const { return minuteSeconds > 0.0 ? 100.0 * fullSeconds / minuteSeconds : 0.0; }
    };
    std::vector<Pass> passes;
    for (auto _ : state) {
        Pass pass;
        HeadlessGame::Settings settings;
        settings.scenario = std::filesystem::path(TARVEX_CONTENT_ROOT) / "Scenarios" /
                            (copies == 1 ? std::string("Sample.tvs") : "Sample-" + std::to_string(copies) + "x.tvs");
        settings.recording = folder / "bench.tvr";
        settings.minutes = 60;
        if (copies == 1)
            settings.plan = HeadlessPlan::Load(std::filesystem::path(TARVEX_SAMPLE_SOURCE) / "plan.json");
        bool live = true;
        GameDocument* playing = nullptr;
        BenchLayers layers;
        std::vector<ShortRecord> records;
        Clock::time_point last{};
        settings.beforeStart = [&playing](GameDocument& document) { playing = &document; };
        settings.afterMinute = [&](ScenScenario&) {
            const Clock::time_point begin = Clock::now();
            if (!live || playing == nullptr)
                return;
            if (!layers.manager) {
                layers.Build(*playing);
                last = Clock::now();
                return;
            }
            for (GameAnimUnitHandler* handler : layers.handlers)
                handler->Reset();
            const Clock::time_point full = Clock::now();
            for (GameAnimUnitHandler* handler : layers.handlers)
                pass.visited += static_cast<std::int64_t>(handler->GetLastRefreshed().size());
            std::size_t i = 0;
            for (GameAnimUnitHandler* handler : layers.handlers)
                handler->ForEachObject([&](GameAnimForceObject& object) {
                    if (records.size() <= i)
                        records.emplace_back();
                    records[i++].Copy(*object.GetForce(), layers.playerSide);
                });
            const Clock::time_point end = Clock::now();
            pass.minuteSeconds += std::chrono::duration<double>(begin - last).count();
            pass.fullSeconds += std::chrono::duration<double>(full - begin).count();
            pass.shortSeconds += std::chrono::duration<double>(end - full).count();
            ++pass.minutes;
            pass.units = static_cast<std::int64_t>(i);
            last = Clock::now();
        };
        settings.afterLivePass = [&](GameDocument&) {
            live = false;
            layers = BenchLayers();
        };
        HeadlessGame game;
        HeadlessGame::Summary summary;
        if (!game.PlayAndReplay(settings, summary)) {
            state.SkipWithError(summary.error.c_str());
            break;
        }
        if (pass.minutes > 0 && pass.minuteSeconds > 0.0)
            passes.push_back(pass);
    }
    std::filesystem::remove_all(folder);
    if (!passes.empty()) {
        std::sort(passes.begin(), passes.end(),
                  [](const Pass& a, const Pass& b) { return a.FullShare() < b.FullShare(); });
        const Pass& median = passes[passes.size() / 2];
        const auto minutes = static_cast<double>(median.minutes);
        state.counters["passes"] = static_cast<double>(passes.size());
        state.counters["full_share_pct_lowest"] = passes.front().FullShare();
        state.counters["full_share_pct_highest"] = passes.back().FullShare();
        state.counters["units"] = static_cast<double>(median.units);
        // The records the refresh copied again, a minute on average: the
        // units that changed, the selected ones and those the clock changed.
        state.counters["visited_per_minute"] = static_cast<double>(median.visited) / minutes;
        state.counters["full_us_per_minute"] = median.fullSeconds * 1e6 / minutes;
        state.counters["short_us_per_minute"] = median.shortSeconds * 1e6 / minutes;
        state.counters["minute_us"] = median.minuteSeconds * 1e6 / minutes;
        state.counters["full_share_pct"] = median.FullShare();
        state.counters["short_share_pct"] = 100.0 * median.shortSeconds / median.minuteSeconds;
    }
}
BENCHMARK(BM_SnapshotRefreshAfterMinute)->Arg(1)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);

// Frames of the whole map's units (zoom 3) after an hour of the sample on its
// plan: nothing selected, 20 units selected with every kind of ring, the same
// 20 with one kind (anti-personnel), one headquarters selected.
void BM_SelectionFrame(benchmark::State& state)
{
    UnitsBenchSetup::Get();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mapview-bench-selection-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    FPContentFolders::SetContentRoot(TARVEX_CONTENT_ROOT);
    FPContentFolders::SetUserDataRoot(folder / "data");
    GNSinglePlayerGameLink::Install();
    // The painting thread's own CPU time, as for the refresh: a machine busy
    // with other programs lends neither frame its waits.
    using Clock = ThreadCpuClock;
    constexpr int kFrames = 10;
    constexpr int kRounds = 6;
    double plain = 0.0;
    double twenty = 0.0;
    double twentySettled = 0.0;
    double twentyOneKind = 0.0;
    double single = 0.0;
    for (auto _ : state) {
        HeadlessGame::Settings settings;
        settings.scenario = std::filesystem::path(TARVEX_CONTENT_ROOT) / "Scenarios" / "Sample.tvs";
        settings.recording = folder / "bench.tvr";
        settings.minutes = 60;
        settings.plan = HeadlessPlan::Load(std::filesystem::path(TARVEX_SAMPLE_SOURCE) / "plan.json");
        settings.afterLivePass = [&](GameDocument& document) {
            BenchLayers layers;
            layers.Build(document);
            FPMapViewOptions options;
            options.SetZoomLevel(3);
            const auto ringsShown = [&options](int32_t mode) {
                while (options.GetRangeRings() != mode)
                    options.NextRangeRings();
            };
            ringsShown(0); // every ring
            QImage frame(kUnitsViewWidth, kUnitsViewHeight, QImage::Format_RGB32);
            // One frame first, so that the icons' caches are filled.
            {
                QPainter dc(&frame);
                Win32GameAnimRefreshContext context(&dc, QPoint(0, 0), &options);
                layers.manager->DrawAll(context);
                context.DrawNameLabels();
            }
            const auto paint = [&] {
                const Clock::time_point begin = Clock::now();
                for (int i = 0; i < kFrames; ++i) {
                    frame.fill(Qt::darkGreen);
                    QPainter dc(&frame);
                    Win32GameAnimRefreshContext context(&dc, QPoint(0, 0), &options);
                    layers.manager->DrawAll(context);
                    // The units' names, laid out and drawn once every icon is, as the view draws them.
                    context.DrawNameLabels();
                }
                return std::chrono::duration<double>(Clock::now() - begin).count() / kFrames;
            };
            std::vector<GameAnimForceObject*> own;
            layers.playerForces->ForEachObject([&own](GameAnimForceObject& object) {
                if (object.GetData().GetStatus() == GameAnimForceObject::kShown)
                    own.push_back(&object);
            });
            const auto select = [&own](std::size_t count, bool headquarters) {
                std::size_t chosen = 0;
                for (GameAnimForceObject* object : own) {
                    const EstabForce* estab = object->GetData().GetEstab();
                    const bool isHQ = estab != nullptr && estab->GetRole() == kEstabRoleHQ;
                    const bool pick = chosen < count && (!headquarters || isHQ);
                    object->SetSelected(pick);
                    if (pick) {
                        object->SyncFromModelLocked(false, true);
                        ++chosen;
                    }
                }
            };
            // The three frames take turns over several rounds, and each keeps its fastest round, so that a
            // busy machine's pauses fall on none of them in particular.
            const auto fastest = [](double& kept, double measured) {
                if (kept == 0.0 || measured < kept)
                    kept = measured;
            };
            for (int round = 0; round < kRounds; ++round) {
                select(0, false);
                fastest(plain, paint());
                select(20, false);
                fastest(twenty, paint());
                // The same selection painted again: what a paused game shows
                // while the selection stays.
                fastest(twentySettled, paint());
                ringsShown(1);
                fastest(twentyOneKind, paint());
                ringsShown(0);
                select(1, true);
                fastest(single, paint());
            }
            select(0, false);
        };
        HeadlessGame game;
        HeadlessGame::Summary summary;
        if (!game.PlayAndReplay(settings, summary)) {
            state.SkipWithError(summary.error.c_str());
            break;
        }
    }
    std::filesystem::remove_all(folder);
    if (plain > 0.0) {
        state.counters["plain_ms"] = plain * 1e3;
        state.counters["twenty_selected_ms"] = twenty * 1e3;
        state.counters["headquarters_selected_ms"] = single * 1e3;
        state.counters["twenty_one_ring_kind_ms"] = twentyOneKind * 1e3;
        state.counters["twenty_ratio"] = twenty / plain;
        state.counters["twenty_settled_ratio"] = twentySettled / plain;
        state.counters["twenty_one_ring_kind_ratio"] = twentyOneKind / plain;
        state.counters["headquarters_ratio"] = single / plain;
    }
}
BENCHMARK(BM_SelectionFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// Twenty units some hundreds of pixels apart in the middle of the view, each
// with rings of radius about 120, 250, 400 and 650 pixels: most rows of the
// frame cross a few dozen rings.
void BM_RingRunsWrite(benchmark::State& state)
{
    const QSize device(kUnitsViewWidth, kUnitsViewHeight);
    Win32RingRuns rings;
    rings.Begin(device);
    std::mt19937 placing(7);
    constexpr int kRadii[] = {120, 250, 400, 650};
    for (int unit = 0; unit < 20; ++unit) {
        const int x = 700 + static_cast<int>(placing() % 500);
        const int y = 350 + static_cast<int>(placing() % 380);
        for (int kind = 0; kind < 4; ++kind) {
            const int radius = kRadii[kind] + static_cast<int>(placing() % 30);
            rings.Add(QRect(x - radius, y - radius, 2 * radius, 2 * radius), qRgb(60 * kind, 200, 10 * unit));
        }
    }
    rings.Finish();
    QImage frame(device, QImage::Format_RGB32);
    for (auto _ : state) {
        state.PauseTiming();
        frame.fill(Qt::darkGreen);
        state.ResumeTiming();
        rings.Write(frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["runs"] = static_cast<double>(rings.GetRunCount());
}
BENCHMARK(BM_RingRunsWrite)->Unit(benchmark::kMicrosecond);

} // namespace
