// The map view's tiles on one core, each against a plain baseline in the same
// program: a tile made by the rasteriser and by the tile file, and its codes
// coloured by the patterns, against colouring the same code bytes through a
// 256-entry palette into an image; a full repaint of a 1920 x 1080 view from
// the cached tiles against plain copies of the same images. Goals: colouring
// within 1.5 times the palette, the repaint within 1.2 times the plain copies.
// The memory the pattern table holds at the sample's cell size is printed, with
// the number of zoom levels built (only those in use are).

#include "mapview/MapViewTestSupport.h"

#include "map/Map.h"
#include "map/MapPodDatabase.h"
#include "mapview/MapOffscreenCache.h"
#include "mapview/MapPatternTable.h"
#include "mapview/Win32MapDrawFactory.h"
#include "mapview/Win32MapDrawLayers.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kZoom = 2; // the sample (10 x 8 km) is 10 x 8 tiles at 4 m a pixel
constexpr int kBlock = 4; // tiles made per iteration: a block of 4 x 4
constexpr int kTilesViewWidth = 1920;
constexpr int kTilesViewHeight = 1080;

// Everything the benchmarks share, made once: the sample map, a tile file
// beside a copy of it holding every tile of the zoom level, and the patterns.
class TilesBenchSetup
{
public:
    static TilesBenchSetup& Get()
    {
        static TilesBenchSetup setup;
        return setup;
    }

    const std::string root = TARVEX_CONTENT_ROOT;
    MapPodDatabase database;
    Map* map = nullptr;
    std::string tileFilePath;
    MapPatternTable patterns;
    std::vector<std::uint8_t> tileCodes;

private:
    TilesBenchSetup()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_mapview_bench_tiles";
        static char* argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
        if (!database.Open(root + "/Maps/Sample.tvp", CPodDatabase::kModeReadOnly) ||
            (map = database.GetMap()) == nullptr) {
            std::fprintf(stderr, "cannot open the sample map under %s\n", root.c_str());
            std::exit(1);
        }
        const std::string sheet = root + "/Graphics/Map/Default/Normal/MapPat";
        if (!patterns.Load(sheet + ".bmp", sheet + "A.bmp")) {
            std::fprintf(stderr, "cannot load the patterns under %s\n", root.c_str());
            std::exit(1);
        }
        // The tile file of a map named like the sample, in a folder of its own.
        std::string folder = (std::filesystem::temp_directory_path() / "tarvex-bench-tiles-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr)
            std::exit(1);
        tileFilePath = folder + "/Sample.tvp";
        MapViewTileFileWriter writer;
        const int columns = ((map->GetSize().cx >> kZoom) + 255) / 256;
        const int rows = ((map->GetSize().cy >> kZoom) + 255) / 256;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                std::vector<std::uint8_t> codes(65536);
                Win32MapDrawLayers().Render(*map, kZoom, column * 256, row * 256, column * 256 + 256, row * 256 + 256,
                                            codes.data(), 1);
                writer.AddTile(MapTileKey{kZoom, 1, column, row}, codes);
                if (row == 1 && column == 1)
                    tileCodes = codes;
            }
        }
        writer.Write(MapDiskCache::GetCachePath(tileFilePath));
    }
};

std::unique_ptr<MapOffscreenCache> MakeCache(bool disk)
{
    TilesBenchSetup& setup = TilesBenchSetup::Get();
    auto cache = std::make_unique<MapOffscreenCache>();
    cache->SetContentRoot(setup.root);
    cache->SetDrawFactory(std::make_unique<Win32MapDrawFactory>());
    cache->SetAntialias(false);
    cache->SetMap(setup.map, disk, "Normal", true, setup.tileFilePath);
    return cache;
}

void MakeBlock(benchmark::State& state, MapOffscreenCache& cache)
{
    const QRect block(256, 256, kBlock * 256, kBlock * 256);
    QImage surface(block.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        cache.Flush();
        QPainter dc(&surface);
        cache.Draw(dc, 0, 0, block, kZoom);
    }
    state.SetItemsProcessed(state.iterations() * kBlock * kBlock);
    state.counters["tiles/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kBlock * kBlock),
                                                   benchmark::Counter::kIsRate);
}

void BM_TilesFromRasteriser(benchmark::State& state)
{
    auto cache = MakeCache(false);
    MakeBlock(state, *cache);
    if (cache->GetDiskTileCount() != 0)
        state.SkipWithError("tiles came from the tile file");
}
BENCHMARK(BM_TilesFromRasteriser)->Unit(benchmark::kMillisecond);

void BM_TilesFromDiskCache(benchmark::State& state)
{
    auto cache = MakeCache(true);
    if (!cache->HasDiskCache()) {
        state.SkipWithError("the tile file did not open");
        return;
    }
    MakeBlock(state, *cache);
    if (cache->GetRasterisedTileCount() != 0)
        state.SkipWithError("tiles were rasterised");
}
BENCHMARK(BM_TilesFromDiskCache)->Unit(benchmark::kMillisecond);

// The baseline of colouring: the same code bytes through a 256-entry palette.
void BM_PlainPaletteConversion(benchmark::State& state)
{
    TilesBenchSetup& setup = TilesBenchSetup::Get();
    std::array<QRgb, 256> palette{};
    for (int i = 0; i < 256; ++i)
        palette[static_cast<std::size_t>(i)] = qRgb(i, 255 - i, (i * 7) & 255);
    QImage tile(256, 256, QImage::Format_RGB32);
    for (auto _ : state) {
        for (int y = 0; y < 256; ++y) {
            const std::uint8_t* codes = setup.tileCodes.data() + static_cast<std::size_t>(y) * 256;
            auto* out = reinterpret_cast<QRgb*>(tile.scanLine(y));
            for (int x = 0; x < 256; ++x)
                out[x] = palette[codes[x]];
        }
        benchmark::DoNotOptimize(tile.constBits());
    }
    state.counters["tiles/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainPaletteConversion)->Unit(benchmark::kMicrosecond);

// The tiles' own colouring of the same codes: patterns by position, shading by light.
void BM_PatternColouring(benchmark::State& state)
{
    TilesBenchSetup& setup = TilesBenchSetup::Get();
    const auto variant = static_cast<std::int32_t>(state.range(0));
    // The sample's tile, or (second argument 1) a tile whose code changes at
    // every pixel: the worst case of patterned ground.
    std::vector<std::uint8_t> codes = setup.tileCodes;
    if (state.range(1) == 1) {
        for (std::size_t i = 0; i < codes.size(); ++i)
            codes[i] = static_cast<std::uint8_t>((i * 37 + i / 256) % 253);
    }
    QImage tile(256, 256, QImage::Format_RGB32);
    const QRect rect(256, 256, 256, 256);
    for (auto _ : state) {
        setup.patterns.ConvertCodesToRgb32(kZoom, rect, codes.data(), 256,
                                           reinterpret_cast<std::uint32_t*>(tile.bits()),
                                           static_cast<int>(tile.bytesPerLine() / 4), variant);
        benchmark::DoNotOptimize(tile.constBits());
    }
    state.counters["tiles/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pattern bytes"] = static_cast<double>(setup.patterns.GetBuiltBytes());
    state.counters["levels built"] = setup.patterns.GetBuiltLevelCount();
    state.counters["cell"] = setup.patterns.GetCellSize();
}
BENCHMARK(BM_PatternColouring)->Args({0, 0})->Args({2, 0})->Args({0, 1})->Unit(benchmark::kMicrosecond);

QRect ViewSource()
{
    return QRect(100, 60, kTilesViewWidth, kTilesViewHeight);
}

// A full repaint of the view from warm tiles.
void BM_RepaintFromCache(benchmark::State& state)
{
    auto cache = MakeCache(false);
    QImage view(kTilesViewWidth, kTilesViewHeight, QImage::Format_RGB32);
    {
        QPainter dc(&view);
        cache->Draw(dc, 0, 0, ViewSource(), kZoom);
    }
    const std::int64_t rasterised = cache->GetRasterisedTileCount();
    for (auto _ : state) {
        QPainter dc(&view);
        cache->Draw(dc, 0, 0, ViewSource(), kZoom);
    }
    if (cache->GetRasterisedTileCount() != rasterised)
        state.SkipWithError("tiles were made again");
    state.counters["tiles"] = static_cast<double>(rasterised);
    const MapPatternTable* patterns = cache->GetPatternTable();
    state.counters["pattern bytes"] = static_cast<double>(patterns->GetBuiltBytes());
    state.counters["levels built"] = patterns->GetBuiltLevelCount();
}
BENCHMARK(BM_RepaintFromCache)->Unit(benchmark::kMicrosecond);

// The baseline: the same tile images copied to the same places.
void BM_PlainBlits(benchmark::State& state)
{
    auto cache = MakeCache(false);
    const QRect source = ViewSource();
    std::vector<std::pair<QPoint, QImage>> tiles;
    for (int column = source.left() / 256; column * 256 < source.left() + source.width(); ++column) {
        for (int row = source.top() / 256; row * 256 < source.top() + source.height(); ++row) {
            if (const QImage* tile = cache->GetTile(kZoom, column, row))
                tiles.emplace_back(QPoint(column * 256 - source.left(), row * 256 - source.top()), *tile);
        }
    }
    QImage view(kTilesViewWidth, kTilesViewHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter dc(&view);
        dc.setCompositionMode(QPainter::CompositionMode_Source);
        for (const auto& [at, image] : tiles)
            dc.drawImage(at, image);
    }
    state.counters["tiles"] = static_cast<double>(tiles.size());
}
BENCHMARK(BM_PlainBlits)->Unit(benchmark::kMicrosecond);

} // namespace
