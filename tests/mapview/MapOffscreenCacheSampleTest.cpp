#include "map/Map.h"
#include "map/MapPodDatabase.h"
#include "mapview/MapOffscreenCache.h"
#include "mapview/MapPatternTable.h"
#include "mapview/Win32MapDrawFactory.h"
#include "mapview/Win32MapDrawLayers.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QRect>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// The built sample map in the built patterns: the whole map at one zoom level
// by day and by night, written to the build folder to be looked at.
class MapOffscreenCacheSampleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string path = std::string(TARVEX_TEST_CONTENT_ROOT) + "/Maps/Sample.tvp";
        ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly)) << path;
        map = database.GetMap();
        ASSERT_NE(map, nullptr);
        cache.SetContentRoot(TARVEX_TEST_CONTENT_ROOT);
        cache.SetDrawFactory(std::make_unique<Win32MapDrawFactory>());
        cache.SetMap(map, true, MapOffscreenCache::GetGroundName(0));
        ASSERT_NE(cache.GetPatternTable(), nullptr);
        ASSERT_TRUE(cache.GetPatternTable()->IsLoaded());
        ASSERT_TRUE(patterns.Load(std::string(TARVEX_TEST_CONTENT_ROOT) + "/Graphics/Map/Default/Normal/MapPat.bmp",
                                  std::string(TARVEX_TEST_CONTENT_ROOT) + "/Graphics/Map/Default/Normal/MapPatA.bmp"));
    }

    QImage DrawWhole(int zoom, std::int32_t variant)
    {
        cache.SetImageryVariant(variant);
        const QRect source(0, 0, map->GetSize().cx >> zoom, map->GetSize().cy >> zoom);
        QImage picture(source.size(), QImage::Format_RGB32);
        QPainter dc(&picture);
        cache.Draw(dc, 0, 0, source, zoom);
        return picture;
    }

    // The colour of a code under the map point (metres) at the zoom level.
    QRgb Expected(int zoom, int code, int mx, int my, std::int32_t variant)
    {
        const int x = mx >> zoom;
        const int y = my >> zoom;
        const int cell = patterns.GetCellSize();
        const std::uint16_t colour = patterns.GetPattern(zoom, code)[(y % cell) * cell + x % cell];
        return MapPatternTable::ToRgb32(MapPatternTable::Shade(colour, variant, (x + y + 1) & 1));
    }

    MapPodDatabase database;
    Map* map = nullptr;
    MapOffscreenCache cache;
    MapPatternTable patterns;
};

TEST_F(MapOffscreenCacheSampleTest, SampleMapShowsItsGroundByDayAndNight)
{
    struct Spot
    {
        const char* ground;
        int x;
        int y;
        int code;
    };
    // Woods in band 0; the town off its roads; the minor road north of the
    // town; the river at a bend; open ground on the hill of the sample's third
    // band (its lowest band is the ground of code 0).
    const Spot spots[] = {{"woods", 1200, 1200, 96},
                          {"town", 2200, 3700, 192},
                          {"road", 2500, 2000, 249},
                          {"river", 5050, 1500, 241},
                          {"open ground of the third band", 8700, 1700, 2}};
    for (int zoom : {3, 5}) {
        for (std::int32_t variant : {MapOffscreenCache::kDaylight, MapOffscreenCache::kNight}) {
            const QImage picture = DrawWhole(zoom, variant);
            const std::string name = std::string(TARVEX_BUILD_FOLDER) + "/mapview-sample-zoom" +
                                     std::to_string(zoom) + (variant == 0 ? "-day" : "-night") + ".png";
            EXPECT_TRUE(picture.save(QString::fromStdString(name)));
            for (const Spot& spot : spots) {
                SCOPED_TRACE(std::string(spot.ground) + " at zoom " + std::to_string(zoom));
                std::uint8_t code = 0;
                Win32MapDrawLayers().Render(*map, zoom, spot.x >> zoom, spot.y >> zoom, (spot.x >> zoom) + 1,
                                            (spot.y >> zoom) + 1, &code, 1);
                EXPECT_EQ(code, spot.code);
                EXPECT_EQ(picture.pixel(spot.x >> zoom, spot.y >> zoom),
                          Expected(zoom, spot.code, spot.x, spot.y, variant));
            }
        }
    }
}

} // namespace
