// Pictures of the sample game's map at three zoom levels by day and by
// night, saved to the build folder, with a few pixels held to the ground
// they lie on: what the rasteriser gives there, coloured by the ground's
// pattern and shaded by the light.
#include <gtest/gtest.h>

#include "GameWindowTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "anim/GameAnimBombardment.h"
#include "anim/GameAnimEffects.h"
#include "anim/GameAnimExplosion.h"
#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectVisitor.h"
#include "anim/GameAnimTask.h"
#include "anim/GameAnimWayPoint.h"
#include "anim/Win32ScenarioView.h"
#include "app/GameDocument.h"
#include "headless/HeadlessPlan.h"
#include "app/GameEventThread.h"
#include "estab/EstabForceIcon.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenIntelEnemyForce.h"
#include "mapview/Win32GameViewFrame.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPMapViewOptions.h"
#include "foundation/FPFileDialogImp.h"
#include "foundation/FPScriptedFileDialog.h"
#include "map/Map.h"
#include "mapview/MapOffscreenCache.h"
#include "mapview/MapPatternTable.h"
#include "mapview/Win32MapDrawLayers.h"
#include "mapview/Win32MapView.h"
#include "net/GNSinglePlayerGameLink.h"
#include "platform/TempFolder.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"
#include "shell/CGameControl.h"
#include "shell/FGStratMapControl.h"
#include "shell/FGGameControlsDialog.h"
#include "shell/FGGameWindow.h"
#include "tools/ToolSelections.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The ground a test point stands for: the terrain codes it may show.
enum class MapShotGround
{
    River,
    Woods,
    Road,
    Bridge,
    Town,
};

const char* MapShotGroundName(MapShotGround ground)
{
    switch (ground) {
    case MapShotGround::River:
        return "river";
    case MapShotGround::Woods:
        return "woods";
    case MapShotGround::Road:
        return "road";
    case MapShotGround::Bridge:
        return "bridge";
    case MapShotGround::Town:
        return "town";
    }
    return "";
}

bool MapShotIsGround(std::uint8_t code, MapShotGround ground)
{
    switch (ground) {
    case MapShotGround::River:
        return code == 241;
    case MapShotGround::Woods:
        return code < 240 && ((code & 0xF0) == 96 || (code & 0xF0) == 112);
    case MapShotGround::Road:
        return code == 249 || code == 250;
    case MapShotGround::Bridge:
        return code == 243;
    case MapShotGround::Town:
        return code < 240 && (code & 0xF0) == 192;
    }
    return false;
}

struct MapShotPlace
{
    MapShotGround ground;
    FPPoint<std::int32_t> point;
};

// Points of the sample map: the town's east side, a wood, the river south
// of the bridge, the road between the town and the bridge, the bridge.
const MapShotPlace kMapShotPlaces[] = {
    {MapShotGround::Town, {2800, 3700}},
    {MapShotGround::Woods, {7000, 6800}},
    {MapShotGround::River, {4862, 4500}},
    {MapShotGround::Road, {3500, 4000}},
    {MapShotGround::Bridge, {4800, 4000}},
};

// The codes of the 256-pixel tile that holds the zoomed pixel, as the view's
// rasteriser makes them.
std::uint8_t MapShotCodeAt(Map& map, int level, int x, int y)
{
    const int left = x / 256 * 256;
    const int top = y / 256 * 256;
    const int right = std::min(left + 256, map.GetSize().cx >> level);
    const int bottom = std::min(top + 256, map.GetSize().cy >> level);
    std::vector<std::uint8_t> codes(static_cast<std::size_t>((right - left) * (bottom - top)));
    Win32MapDrawLayers draw;
    draw.Render(map, level, left, top, right, bottom, codes.data(), 1);
    return codes[static_cast<std::size_t>((y - top) * (right - left) + (x - left))];
}

// The nearest zoomed pixel within two of the point's that shows the ground.
std::optional<QPoint> MapShotFindGround(Map& map, int level, const MapShotPlace& place)
{
    const QPoint centre(place.point.x >> level, place.point.y >> level);
    for (int radius = 0; radius <= 2; ++radius)
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const QPoint pixel = centre + QPoint(dx, dy);
                if (pixel.x() >= 0 && pixel.y() >= 0 &&
                    MapShotIsGround(MapShotCodeAt(map, level, pixel.x(), pixel.y()), place.ground))
                    return pixel;
            }
    return std::nullopt;
}

// The pattern's colour of the code at the zoomed pixel, shaded as the tiles
// shade it: the dither's parity alternates along rows and columns.
QRgb MapShotExpectedColour(MapPatternTable& patterns, int level, std::uint8_t code, const QPoint& pixel,
                           std::int32_t variant)
{
    const int cell = patterns.GetCellSize();
    const std::uint16_t* pattern = patterns.GetPattern(level, code);
    const std::uint16_t colour = pattern[(pixel.y() % cell) * cell + pixel.x() % cell];
    const int parity = ((pixel.x() ^ pixel.y()) & 1) ^ 1;
    return MapPatternTable::ToRgb32(MapPatternTable::Shade(colour, variant, parity)) | 0xFF000000u;
}

// How an icon's box is painted: pixels of the fill colour, and dark pixels
// (lines, the symbol, the name) of brightness below a quarter.
struct MapShotIconInk
{
    int fill = 0;
    int dark = 0;
};

MapShotIconInk MapShotCountIconInk(const QImage& picture, const QRect& box, FPColor fill)
{
    const QRgb fillRgb = qRgb(fill.GetRed(), fill.GetGreen(), fill.GetBlue());
    MapShotIconInk ink;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            if (!picture.valid(x, y))
                continue;
            const QRgb pixel = picture.pixel(x, y) | 0xFF000000u;
            ink.fill += pixel == (fillRgb | 0xFF000000u) ? 1 : 0;
            ink.dark += qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 3 * 64 ? 1 : 0;
        }
    return ink;
}

using MapScreenshotTest = game_window_test::ShellTest;

TEST_F(MapScreenshotTest, TheSampleMapShowsItsGroundAtThreeZoomLevelsByDayAndByNight)
{
    FGGameWindow* window = game_window_test::StartFirstScenario(*m_control);
    ASSERT_NE(window, nullptr);
    Win32MapView* view = window->GetMapView();
    ASSERT_NE(view, nullptr);
    Map* map = view->GetMap();
    ASSERT_NE(map, nullptr);
    MapPatternTable patterns;
    const std::string sheet = std::string(TARVEX_TEST_CONTENT_ROOT) + "/Graphics/Map/Default/Normal/MapPat";
    ASSERT_TRUE(patterns.Load(sheet + ".bmp", sheet + "A.bmp"));

    struct Shot
    {
        int level;
        FPPoint<std::int32_t> centre;
    };
    const Shot shots[] = {{2, {3800, 4200}}, {4, {5000, 4000}}, {6, {5000, 4000}}};
    // The ground alone: the units, and the crossing symbols on the bridge,
    // would cover the pixels held to it.
    FPMapViewOptions& options = window->GetMapFrame()->GetOptions();
    options.SetSwitch(FPMapViewOptions::kUnitsShownSwitch, false);
    auto* gameView = dynamic_cast<Win32ScenarioView*>(view);
    ASSERT_NE(gameView, nullptr);
    GameAnimManager nothingOver;
    gameView->SetAnimManager(&nothingOver);
    // The view takes the light of the scenario's hour on its first frame (the
    // sample starts before sunrise): draw that frame before choosing each light.
    window->grab();
    const char* const variantNames[] = {"day", "dusk", "night"};
    for (const Shot& shot : shots) {
        view->ZoomToCentreOn(shot.level, shot.centre);
        QImage day;
        for (const std::int32_t variant : {MapOffscreenCache::kDaylight, MapOffscreenCache::kNight}) {
            SCOPED_TRACE(std::string("level ") + std::to_string(shot.level) + " by " + variantNames[variant]);
            view->SetImageryVariant(variant);
            const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/map-level" + std::to_string(shot.level) +
                                     "-" + variantNames[variant] + ".png";
            EXPECT_TRUE(picture.save(QString::fromStdString(file), "PNG")) << file;
            if (variant == MapOffscreenCache::kDaylight)
                day = picture;
            else
                EXPECT_NE(picture, day) << "night looks like day";
            int checked = 0;
            for (const MapShotPlace& place : kMapShotPlaces) {
                const QPoint client = view->MapToClient(place.point);
                if (!view->rect().adjusted(2, 2, -3, -3).contains(client))
                    continue;
                SCOPED_TRACE(MapShotGroundName(place.ground));
                const std::optional<QPoint> pixel = MapShotFindGround(*map, shot.level, place);
                ASSERT_TRUE(pixel.has_value()) << "the rasteriser puts no such ground there";
                const std::uint8_t code = MapShotCodeAt(*map, shot.level, pixel->x(), pixel->y());
                const QPoint onWindow = view->mapTo(window, view->ZoomedToClient(*pixel));
                EXPECT_EQ(picture.pixel(onWindow), MapShotExpectedColour(patterns, shot.level, code, *pixel, variant))
                    << "code " << int(code) << " at zoomed pixel " << pixel->x() << ", " << pixel->y();
                ++checked;
            }
            EXPECT_GE(checked, 4);
        }
    }
    gameView->SetAnimManager(nullptr);
    options.SetSwitch(FPMapViewOptions::kUnitsShownSwitch, true);
    // The overview shows the terrain, and the player's units as green dots.
    ASSERT_NE(window->GetControlsDialog(), nullptr);
    FGStratMapControl* overviewControl = window->GetControlsDialog()->GetStratMap();
    const QImage overview = overviewControl->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(overview.save(QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) + "/map-overview.png"), "PNG"));
    EXPECT_NE(overview.pixel(64, 64), Win32StratMapBase::kBackgroundColour | 0xFF000000u);
    std::vector<FPPoint<std::int32_t>> units;
    {
        GameDocument* document = m_control->GetGameDocument();
        std::lock_guard<std::mutex> lock(document->GetEventThread()->GetStateLock());
        for (const CPodIDPtr<ScenRealForce>& entry : document->GetSide()->GetForces())
            if (entry.Get() != nullptr && entry.Get()->IsOnMap())
                units.push_back(entry.Get()->GetLocation());
    }
    ASSERT_FALSE(units.empty());
    int green = 0;
    for (const FPPoint<std::int32_t>& unit : units) {
        // Inside the control's one-pixel frame.
        const QPoint dot = overviewControl->MapToControl(unit) + QPoint(1, 1);
        green += overview.pixel(dot) == (Win32StratMapBase::kOwnForceColour | 0xFF000000u) ? 1 : 0;
    }
    EXPECT_GE(green * 2, static_cast<int>(units.size()));

    // In the enemy's perspective the player's units show only where the
    // enemy knows them.
    std::vector<FPPoint<std::int32_t>> known;
    {
        GameDocument* document = m_control->GetGameDocument();
        std::lock_guard<std::mutex> lock(document->GetEventThread()->GetStateLock());
        for (const CPodIDPtr<ScenIntelEnemyForce>& entry : document->GetSide()->GetEnemySide()->GetKnownEnemies())
            if (entry.Get() != nullptr && entry.Get()->IsOnMap())
                known.push_back(entry.Get()->GetLocation());
    }
    window->GetMapFrame()->GetOptions().SetPerspective(Win32StratMapBase::kEnemyPerspective);
    const QImage enemyView = overviewControl->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const FPPoint<std::int32_t>& unit : units) {
        const QPoint dot = overviewControl->MapToControl(unit) + QPoint(1, 1);
        bool nearKnown = false;
        for (const FPPoint<std::int32_t>& picture : known) {
            const QPoint seen = overviewControl->MapToControl(picture) + QPoint(1, 1);
            nearKnown = nearKnown || (std::abs(seen.x() - dot.x()) <= 2 && std::abs(seen.y() - dot.y()) <= 2);
        }
        if (!nearKnown) {
            EXPECT_NE(enemyView.pixel(dot), Win32StratMapBase::kOwnForceColour | 0xFF000000u)
                << "a unit the enemy does not know at " << unit.x << ", " << unit.y;
        }
    }
}
} // namespace

namespace
{
// The real program under a virtual X server, played to the sample game's map
// as a player would (clicks and keys through the X test extension); the
// map is pictured at 64, 16 and 4 metres a pixel into the build folder.
TEST(MapOfTheProgramUnderXvfbTest, TheGamesMapZoomsWithTheKeysAndIsSaved)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs it)";
    TempFolder home;
    const std::string prefix = std::string(TARVEX_BUILD_FOLDER) + "/program-map";
    const char* const levels[] = {"level6", "level4", "level2"};
    for (const char* level : levels)
        std::filesystem::remove(prefix + "-" + level + ".png");
    std::filesystem::remove(prefix + "-unselected.png");
    std::filesystem::remove(prefix + "-selected.png");
    const std::string command = "env -u QT_QPA_PLATFORM XDG_DATA_HOME='" + (home.Path() / "data").string() +
                                "' XDG_CONFIG_HOME='" + (home.Path() / "config").string() +
                                "' XDG_RUNTIME_DIR='" + home.Path().string() +
                                "' xvfb-run -a -s '-screen 0 1280x720x24' sh -c '\"" TARVEX_PROGRAM
                                "\" /resolution debug & p=$!; \"" TARVEX_MAP_GRAB "\" \"" + prefix +
                                "\" 30; r=$?; kill $p; wait $p; exit $r' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << prefix << "-failed.png";
    QImage pictures[3];
    for (int i = 0; i < 3; ++i) {
        pictures[i] = QImage(QString::fromStdString(prefix + "-" + levels[i] + ".png"))
                          .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(pictures[i].size(), QSize(1280, 720)) << levels[i];
    }
    const QRgb margin = Win32MapView::kMarginColour | 0xFF000000u;
    // The map left of the 220-pixel panel: at 64 m a pixel the whole map is
    // centred in its margin; at 4 m a pixel it fills the view.
    const QPoint viewCentre((1280 - FGGameWindow::kPanelWidth) / 2, 360);
    EXPECT_EQ(pictures[0].pixel(5, 5), margin);
    EXPECT_NE(pictures[0].pixel(viewCentre), margin);
    EXPECT_NE(pictures[2].pixel(5, 5), margin);
    EXPECT_NE(pictures[2].pixel(1000, 650), margin);
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
    // Last, the game window with one of the player's units clicked on at 16
    // metres a pixel (a unit without orders looks the same selected, so the
    // pictures are kept for a look, not compared).
    for (const char* name : {"-unselected.png", "-selected.png"})
        EXPECT_EQ(QImage(QString::fromStdString(prefix + name)).size(), QSize(1280, 720)) << name;
}
} // namespace

namespace
{
// A content root in the folder whose sample scenario gives its sides no
// tasks of their own, the other content copied from or linked to the built
// one: every headquarters then holds where the scenario puts it, in a
// standing mission.
std::filesystem::path MapShotContentWithoutSideTasks(const std::filesystem::path& folder)
{
    const std::filesystem::path built = TARVEX_TEST_CONTENT_ROOT;
    const std::filesystem::path root = folder / "standing-content";
    std::filesystem::create_directories(root / "Scenarios");
    // The map's ground art is looked up inside the content root, and a link
    // that leads out of the root is refused: the graphics are copied, the
    // other folders are opened through links.
    for (const auto& entry : std::filesystem::directory_iterator(built)) {
        const std::filesystem::path name = entry.path().filename();
        if (name == "Graphics")
            std::filesystem::copy(entry.path(), root / name, std::filesystem::copy_options::recursive);
        else if (name != "Scenarios")
            std::filesystem::create_directory_symlink(entry.path(), root / name);
    }
    for (const char* name : {"Sample.tvs", "Sample.bmp"})
        std::filesystem::copy_file(built / "Scenarios" / name, root / "Scenarios" / name);
    GameDocument document;
    document.OpenForPlay(root / "Scenarios" / "Sample.tvs");
    ScenScenario* scenario = document.GetScenario();
    if (scenario == nullptr)
        return {};
    for (std::int32_t index = 0; index < scenario->GetSideCount(); ++index) {
        ScenSide* side = scenario->GetSide(index);
        std::vector<ScenTask*> tasks;
        for (const CPodIDPtr<ScenTask>& entry : side->GetSideTasks())
            if (ScenTask* task = entry.Get())
                tasks.push_back(task);
        for (ScenTask* task : tasks) {
            for (const CPodIDPtr<ScenVictoryCondition>& entry : side->GetVictoryConditions())
                if (ScenVictoryCondition* condition = entry.Get(); condition != nullptr &&
                                                                    condition->GetObjective().Get() == task)
                    condition->SetObjective(nullptr);
            side->RemoveSideTask(task);
            task->Delete();
        }
    }
    return document.Save() ? root : std::filesystem::path();
}

// The battle of this seed is drawn with every ordered company on the map at
// four hours and each one's icon clear of the others' at the close view.
constexpr std::int32_t kOrderedCompaniesSeed = 2;

// The sample game played four hours on the sample plan (the infantry walks
// to the bridge at its pace on open ground): each ordered company's
// map object stands where the model has it, its icon is drawn there at two
// zoom levels (the pictures go to the build folder), and the companies that
// marched over the bridge are drawn beyond the river.
TEST_F(MapScreenshotTest, TheOrderedCompaniesAreDrawnAtTheirModelPositionsAfterFourHoursOnThePlan)
{
    // The defenders hold where the scenario puts them: the companies'
    // marches over the bridge are the picture, which the defenders'
    // missions at the bridge and the ford would stop short of it.
    const std::filesystem::path content = MapShotContentWithoutSideTasks(m_data.Path());
    ASSERT_FALSE(content.empty());
    FPContentFolders::SetContentRoot(content);
    // The program draws a new seed for every game; this picture is of one
    // battle, the same at every run.
    GameDocument::SetSinglePlayerOutletMaker([](GameDocument& game, std::int32_t, bool savedGame) {
        return std::unique_ptr<GameActionOutlet>(
            std::make_unique<GNSinglePlayerGameLink>(game, kOrderedCompaniesSeed, savedGame));
    });
    OpenFirstScenarioOnTheSamplePlan();
    FGGameWindow* window = m_window;
    GameDocument* document = m_document;
    ASSERT_NE(document, nullptr);
    GameEventThread* thread = document->GetEventThread();
    const std::uint32_t start = thread->GetRunState().gameMinutes;
    const char* const companies[] = {"1st Tank Company", "B Company", "D Company", "F Company"};
    // Each new game draws a seed of its own, so the four hours play out
    // differently from run to run: a company may get over the bridge and be
    // thrown back before the clock stops. The marches are seen as they go.
    std::set<std::string> crossed;
    const auto lookAtMarches = [&] {
        std::lock_guard<std::mutex> lock(thread->GetStateLock());
        for (const char* name : companies)
            for (const ScenRealForce* unit : HeadlessPlan::FindUnits(*document, name))
                if (unit->IsOnMap() && unit->GetLocation().x > 4950)
                    crossed.insert(name);
    };
    game_window_test::AskForSpeed(*window, 4);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            lookAtMarches();
            return thread->GetRunState().gameMinutes >= start + 240;
        },
        240000));
    game_window_test::AskForSpeed(*window, 0);
    ASSERT_TRUE(QTest::qWaitFor([thread] { return thread->GetRunState().speed == 0; }, 20000));
    // A pause may fall before the last leg's ticks have all been shown:
    // the rest of the minute is played out, as the running clock would.
    GameAnimManager& manager = GetGameAnimManager();
    for (int tick = 0; tick < thread->GetTicksPerMinute(); ++tick)
        manager.AnimateAll();

    Win32MapView* view = window->GetMapView();
    ASSERT_NE(view, nullptr);
    FPMapViewOptions& options = window->GetMapFrame()->GetOptions();
    // Bursts and explosions are drawn over the units whatever the units
    // switch says, so an icon under one cannot show as changed pixels.
    // The player's orders are drawn over the units too: where a company
    // stands at another's destination, that order's marker and the name of
    // the unit it went to lie over the company's icon.
    struct EffectPoints final : GameAnimObjectVisitor {
        std::vector<FPPoint<std::int32_t>> points;
        std::vector<std::pair<FPPoint<std::int32_t>, std::string>> orderEnds;
        bool Visit(GameAnimObject& object) override
        {
            if (const auto* burst = dynamic_cast<GameAnimBombardment*>(&object))
                points.push_back(burst->GetPoint());
            else if (const auto* explosion = dynamic_cast<GameAnimExplosion*>(&object))
                points.push_back(explosion->GetPoint());
            else if (const auto* route = dynamic_cast<GameAnimTask*>(&object);
                     route != nullptr && route->HasGameTask() && !route->GetWaypoints().empty())
                orderEnds.emplace_back(route->GetWaypoints().back()->GetData().location, route->GetTakerName());
            return false;
        }
    } effects;
    manager.Visit(effects, false);
    // Where each company stands: companies that meet the enemy halt and
    // fight, and may stand so close that their icons lie over each other.
    std::vector<FPPoint<std::int32_t>> standing;
    {
        std::lock_guard<std::mutex> lock(thread->GetStateLock());
        for (const char* name : companies)
            for (ScenRealForce* unit : HeadlessPlan::FindUnits(*document, name))
                standing.push_back(unit->GetLocation());
    }
    int beyondRiver = 0;
    int drawnCompanies = 0;
    for (const char* name : companies) {
        SCOPED_TRACE(name);
        const std::vector<ScenRealForce*> units = HeadlessPlan::FindUnits(*document, name);
        ASSERT_EQ(units.size(), 1u);
        FPPoint<std::int32_t> model;
        GameAnimForceObject* object = nullptr;
        FPColor fill;
        bool onMap = false;
        {
            std::lock_guard<std::mutex> lock(thread->GetStateLock());
            onMap = units[0]->GetStatus() == kScenForceOnMap;
            model = units[0]->GetLocation();
            object = dynamic_cast<GameAnimForceObject*>(units[0]->GetAnimForce());
            fill = units[0]->GetIcon().GetColour(0);
        }
        // F Company sets off with its morale low: in some battles it breaks
        // apart under fire before the four hours are up (the clock stops on
        // the minute the window's timer reaches), and a unit gone from the
        // map is drawn nowhere.
        if (!onMap)
            continue;
        ++drawnCompanies;
        ASSERT_NE(object, nullptr) << "no map object";
        EXPECT_EQ(object->GetDisplayLocation(), model);
        // The bridge's river runs near x 4862; the plan's last waypoints lie beyond it.
        beyondRiver += model.x > 4950 ? 1 : 0;
        for (const int level : {6, 2}) {
            SCOPED_TRACE(level);
            view->ZoomToCentreOn(level, model);
            // The last fire's markers stay for a few pictures, over icons
            // and ground alike: they are spent before the icons are looked at.
            for (int picture = 0; picture <= GameAnimEffects::kMarkerFrames; ++picture) {
                view->Invalidate();
                window->grab();
            }
            // The view keeps its frame until it is invalidated.
            options.SetSwitch(FPMapViewOptions::kUnitsShownSwitch, false);
            view->Invalidate();
            const QImage ground = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
            options.SetSwitch(FPMapViewOptions::kUnitsShownSwitch, true);
            view->Invalidate();
            const QImage drawn = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
            std::string file = std::string(TARVEX_BUILD_FOLDER) + "/units-" + name + "-level" + std::to_string(level) +
                               ".png";
            std::replace(file.begin(), file.end(), ' ', '-');
            EXPECT_TRUE(drawn.save(QString::fromStdString(file), "PNG")) << file;
            // The icon's box hangs from its corner, half an icon up and left
            // of the unit's view point.
            const QPoint point = view->mapTo(window, view->MapToClient(model));
            const QRect box(point - QPoint(18, 16), QSize(36, 33));
            int changed = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    changed += drawn.valid(x, y) && drawn.pixel(x, y) != ground.pixel(x, y) ? 1 : 0;
            bool underEffect = false;
            for (const FPPoint<std::int32_t>& effect : effects.points) {
                const QPoint effectPoint = view->mapTo(window, view->MapToClient(effect));
                underEffect = underEffect || box.intersects(QRect(effectPoint - QPoint(32, 32), QSize(64, 64)));
            }
            if (!underEffect) {
                EXPECT_GT(changed * 2, box.width() * box.height()) << "no icon at " << point.x() << ", " << point.y();
            }
            // A readable icon, not a blank box: its side's fill over much of
            // it, dark lines, symbol and name on a part of it only. At 64 m a
            // pixel the sample's units and their routes overlap, so only the
            // close view can show one icon on its own.
            if (level != 2)
                continue;
            // An icon under another company's icon cannot show its own fill.
            bool covered = false;
            for (const FPPoint<std::int32_t>& other : standing) {
                if (other == model)
                    continue;
                const QPoint otherPoint = view->mapTo(window, view->MapToClient(other));
                covered = covered || box.intersects(QRect(otherPoint - QPoint(18, 16), QSize(36, 33)));
            }
            // Another unit's order: its marker hangs from its end point, and
            // the taker's name lies to its right in bold 11-pixel letters.
            QFont routeFont = view->font();
            routeFont.setPixelSize(11);
            routeFont.setBold(true);
            const QFontMetrics routeMetrics(routeFont);
            for (const auto& [end, taker] : effects.orderEnds) {
                if (taker == name)
                    continue;
                const QPoint endPoint = view->mapTo(window, view->MapToClient(end));
                const int labelWidth = routeMetrics.horizontalAdvance(QString::fromStdString(taker)) + 6;
                const QRect drawnOver(endPoint - QPoint(8, 8), QSize(8 + 18 + labelWidth + 8, 8 + 18 + 8));
                covered = covered || box.intersects(drawnOver);
            }
            if (covered)
                continue;
            const int area = box.width() * box.height();
            const MapShotIconInk ink = MapShotCountIconInk(drawn, box, fill);
            EXPECT_GT(ink.fill * 4, area) << "too little of the fill colour: a blank box?";
            EXPECT_GE(ink.dark, 20) << "no lines, symbol or name";
            EXPECT_LT(ink.dark * 2, area) << "a dark box";
        }
    }
    EXPECT_GE(drawnCompanies, 3);
    // A march halts when it sees a threat ahead and may give ground under
    // fire: at least two of the companies got over the river in the four
    // hours, and one still stands there, drawn beyond it.
    EXPECT_GE(crossed.size(), 2U);
    EXPECT_GE(beyondRiver, 1);

    // With the icons scaled to the zoom level, the whole small map at 64
    // metres a pixel shows its ground: only the largest headquarters are
    // drawn there, and small.
    options.ToggleAutoscaleIcons();
    ASSERT_TRUE(options.IsAutoscaleIcons());
    view->ZoomToCentreOn(6, {5000, 4000});
    options.SetSwitch(FPMapViewOptions::kUnitsShownSwitch, false);
    view->Invalidate();
    const QImage ground = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    options.SetSwitch(FPMapViewOptions::kUnitsShownSwitch, true);
    view->Invalidate();
    const QImage scaled = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(scaled.save(QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) + "/units-autoscaled-level6.png"),
                            "PNG"));
    const QRect mapOnWindow(view->mapTo(window, view->MapToClient({0, 0})),
                            view->mapTo(window, view->MapToClient({view->GetMap()->GetSize().cx,
                                                                   view->GetMap()->GetSize().cy})));
    int covered = 0;
    for (int y = mapOnWindow.top(); y < mapOnWindow.bottom(); ++y)
        for (int x = mapOnWindow.left(); x < mapOnWindow.right(); ++x)
            covered += scaled.pixel(x, y) != ground.pixel(x, y) ? 1 : 0;
    const int mapArea = mapOnWindow.width() * mapOnWindow.height();
    EXPECT_GT(covered, 0) << "no headquarters drawn";
    // Where the companies stand after four hours differs with each game's
    // seed, and with it how much their icons and routes overlap: from a
    // twentieth of the map to over a tenth. Most of the ground still shows.
    EXPECT_LT(covered * 5, mapArea) << covered << " of " << mapArea << " map pixels under icons";
    options.ToggleAutoscaleIcons();
}
} // namespace

namespace
{
// The game runs on its own thread while the view repaints over and over, in
// every perspective and with destroyed units shown, a unit selected after
// another with its rings and links: the drawing reads only the units'
// snapshots and legs, so the thread sanitizer has nothing to report (this
// suite runs under it).
TEST_F(MapScreenshotTest, TheViewRepaintsAllTheWhileTheGameRuns)
{
    OpenFirstScenarioOnTheSamplePlan();
    FGGameWindow* window = m_window;
    GameDocument* document = m_document;
    ASSERT_NE(document, nullptr);
    GameEventThread* thread = document->GetEventThread();
    Win32MapView* view = window->GetMapView();
    ASSERT_NE(view, nullptr);
    FPMapViewOptions& options = window->GetMapFrame()->GetOptions();
    options.ToggleGraveSwitch();
    view->ZoomToCentreOn(2, {4800, 4000});

    // The player's units, to select one after another as the frames go.
    std::vector<GameAnimForceObject*> units;
    {
        std::lock_guard<std::mutex> lock(thread->GetStateLock());
        for (const CPodIDPtr<ScenRealForce>& entry : document->GetSide()->GetForces())
            if (auto* object = entry.Get() != nullptr ? dynamic_cast<GameAnimForceObject*>(entry.Get()->GetAnimForce())
                                                      : nullptr)
                units.push_back(object);
    }
    ASSERT_FALSE(units.empty());
    const std::uint32_t start = thread->GetRunState().gameMinutes;
    game_window_test::AskForSpeed(*window, 4);
    int frames = 0;
    QImage last;
    const auto running = [thread, start] { return thread->GetRunState().gameMinutes < start + 20; };
    QElapsedTimer clock;
    clock.start();
    // At least twenty battle minutes and sixty frames, whichever take longer;
    // the selection, its rings and its links change as they go.
    while ((running() || frames < 60) && clock.elapsed() < 180000) {
        options.SetPerspective(frames % 3);
        ToolSelections& selections = GetToolSelections();
        selections.ClearSelection(ToolSelectionKind::kAll);
        selections.Select(ToolSelectedForce(units[static_cast<std::size_t>(frames) % units.size()],
                                            ToolSelectionKind::kForce));
        selections.NotifyIfChanged();
        options.NextRangeRings();
        if (frames % 7 == 0)
            options.NextDisplayLines();
        view->Invalidate();
        last = window->grab().toImage();
        QApplication::processEvents();
        ++frames;
    }
    game_window_test::AskForSpeed(*window, 0);
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    GetToolSelections().NotifyIfChanged();
    ASSERT_TRUE(QTest::qWaitFor([thread] { return thread->GetRunState().speed == 0; }, 20000));
    EXPECT_FALSE(running()) << "the game stood still while the view was painted";
    EXPECT_GE(frames, 60);
    EXPECT_FALSE(last.isNull());
    options.SetPerspective(0);
    options.ToggleGraveSwitch();
}
} // namespace
