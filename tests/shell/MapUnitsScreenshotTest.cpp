// The units of the sample game on the map: the display records the window
// keeps hold what the model holds, minute by minute of the battle; and
// pictures, each saved to the build folder at the two window sizes and held
// to a few pixels, of a selected battalion headquarters with its command
// links, range rings and order, of an old sighting's marker, of the side's
// objectives and of a defending company's footprint.

#include <gtest/gtest.h>

#include "GameWindowTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimManager.h"
#include "anim/Win32GameAnimForce.h"
#include "anim/Win32GameAnimRefreshContext.h"
#include "anim/Win32ScenarioView.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GamePlan.h"
#include "app/GameSpeedManager.h"
#include "app/GameSpeedManager.h"
#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPMapViewOptions.h"
#include "foundation/FPNotificationQueue.h"
#include "foundation/ThreadResource.h"
#include "headless/HeadlessPlan.h"
#include "intel/ScenIntelEnemyForce.h"
#include "mapview/Win32GameViewFrame.h"
#include "mapview/Win32MapView.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "shell/FGGameWindow.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"
#include "tools/ToolSelections.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace
{
using MapUnitsTest = game_window_test::ShellTest;
using Point = FPPoint<std::int32_t>;

// Runs the game to the minute and stands there with every notification delivered.
void MapUnitsPlayUntil(GameDocument& document, std::uint32_t minutes)
{
    GameEventThread* thread = document.GetEventThread();
    if (thread->GetRunState().gameMinutes >= minutes)
        return;
    document.SetLocalRunUntil(FPDateTime::FromMinutes(minutes));
    document.SetLocalSpeed(GameSpeedManager::kMaxSpeed);
    ASSERT_TRUE(QTest::qWaitFor(
        [thread, &document] { return thread->GetRunState().speed == 0 && document.GetLocalSpeed() == 0; }, 240000));
    ASSERT_EQ(thread->GetRunState().gameMinutes, minutes);
    // The game pauses without waiting for its last notifications: they are
    // delivered here, as the window's next turn of its loop would.
    DeliverPendingUpdates();
    QApplication::processEvents();
}

GameAnimForceObject* MapUnitsObjectOf(const ScenBaseForce* unit)
{
    return unit != nullptr ? dynamic_cast<GameAnimForceObject*>(unit->GetAnimForce()) : nullptr;
}

// The window's record of every unit on the map against the model, and of
// every picture of the player's side against the picture, read while the
// game stands.
void MapUnitsExpectRecordsHoldTheModel(GameDocument& document, std::uint32_t minute)
{
    SCOPED_TRACE("minute " + std::to_string(minute));
    std::lock_guard<std::mutex> lock(document.GetEventThread()->GetStateLock());
    // The fresh copies stand outside the game (they must not take the marks
    // the window's copies read) and so leave out its lead times and supply.
    GameAnimForceData::Context context;
    context.playerSide = document.GetSide();
    context.plan = &document.GetGamePlan();
    context.game = false;
    int units = 0;
    for (ScenSide* side : {document.GetSide(), document.GetSide()->GetEnemySide()}) {
        for (const CPodIDPtr<ScenRealForce>& entry : side->GetForces()) {
            ScenRealForce* unit = entry.Get();
            if (unit == nullptr || !unit->IsOnMap())
                continue;
            SCOPED_TRACE(unit->GetName());
            const GameAnimForceObject* object = MapUnitsObjectOf(unit);
            ASSERT_NE(object, nullptr);
            const GameAnimForceData& data = object->GetData();
            GameAnimForceData fresh(nullptr, true);
            fresh.CopyFromForce(*unit, context);
            EXPECT_TRUE(data.IsRealUnit());
            EXPECT_EQ(data.GetLocation(), unit->GetLocation());
            EXPECT_EQ(data.GetStrength(), unit->GetPersonnelRatio());
            EXPECT_EQ(data.GetPersonnel(), unit->GetPersonnel());
            EXPECT_STREQ(data.GetActivityText(), fresh.GetActivityText());
            EXPECT_EQ(data.GetSupplyLevel(), fresh.GetSupplyLevel());
            EXPECT_EQ(data.GetSuperiorLink().objectID,
                      unit->GetSuperior() != nullptr ? unit->GetSuperior()->GetObjectID() : 0);
            ++units;
        }
    }
    EXPECT_GT(units, 20);
    // The pictures: what the side believes, never what the unit is.
    int pictures = 0;
    for (const CPodIDPtr<ScenIntelEnemyForce>& entry : document.GetSide()->GetKnownEnemies()) {
        ScenIntelEnemyForce* picture = entry.Get();
        if (picture == nullptr || !picture->IsOnMap())
            continue;
        SCOPED_TRACE(picture->GetName());
        const GameAnimForceObject* object = MapUnitsObjectOf(picture);
        ASSERT_NE(object, nullptr);
        const GameAnimForceData& data = object->GetData();
        EXPECT_FALSE(data.IsRealUnit());
        EXPECT_EQ(data.GetLocation(), Point()) << "a picture's record holds no location";
        EXPECT_EQ(object->GetDisplayLocation(), picture->GetLocation());
        // An old picture keeps what it showed when last seen; one of a unit
        // not yet identified (no establishment) shows its header alone.
        if (data.GetInfoAgeBand() == 2 || picture->GetEstab() == nullptr)
            continue;
        GameAnimForceData fresh(nullptr, false);
        fresh.CopyFromForce(*picture, context);
        EXPECT_STREQ(data.GetActivityText(), fresh.GetActivityText());
        EXPECT_EQ(data.GetSuperiorAnim(), nullptr);
        EXPECT_EQ(data.GetInitialPersonnel(), 0);
        EXPECT_EQ(data.GetCombatPowerClass(), 0);
        // Field by field: the picture's value, whatever the unit's.
        const ScenRealForce* real = picture->GetRealForce();
        struct Field {
            const char* name;
            std::int64_t shown;
            std::int64_t believed;
            std::int64_t actual;
        } const fields[] = {
            {"strength", data.GetStrength().GetRaw(), picture->GetPersonnelRatio().GetRaw(),
             real != nullptr ? real->GetPersonnelRatio().GetRaw() : 0},
            {"personnel", data.GetPersonnel(), picture->GetPersonnel(), real != nullptr ? real->GetPersonnel() : 0},
            {"cohesion", data.GetCohesion().GetRaw(), picture->GetCohesion().GetRaw(),
             real != nullptr ? real->GetCohesion().GetRaw() : 0},
            {"morale", data.GetMorale().GetRaw(), picture->GetMorale().GetRaw(),
             real != nullptr ? real->GetMorale().GetRaw() : 0},
            {"rout status", data.GetRoutStatus(), picture->GetRoutStatus(), real != nullptr ? real->GetRoutStatus() : 0},
            {"deployment", data.GetDeployment(), picture->GetDeployment(), real != nullptr ? real->GetDeployment() : 0},
            {"formation", data.GetFormation(), picture->GetFormation(), real != nullptr ? real->GetFormation() : 0},
            {"frontage", data.GetFrontage(), picture->GetFrontage(), real != nullptr ? real->GetFrontage() : 0},
            {"facing", data.GetFacing().GetRaw(), picture->GetFacing().GetRaw(),
             real != nullptr ? real->GetFacing().GetRaw() : 0},
            {"ammunition", data.GetAmmoLevel().GetRaw(), picture->GetAmmoLevel().GetRaw(),
             real != nullptr ? real->GetAmmoLevel().GetRaw() : 0},
            {"AFVs", data.GetAFVCount(), picture->GetAFVCount(), real != nullptr ? real->GetAFVCount() : 0},
            {"mission", data.GetMissionTaskType(), picture->GetMissionTaskType(),
             real != nullptr ? real->GetMissionTaskType() : 0},
        };
        for (const Field& field : fields)
            EXPECT_EQ(field.shown, field.believed)
                << field.name << " (the unit itself: " << field.actual << ")";
        ++pictures;
    }
    ::testing::Test::RecordProperty("pictures at minute " + std::to_string(minute), pictures);
}

// The sample battle played on the battle plan: at its start, after an hour
// and after four, every record the window keeps holds the model's values.
TEST_F(MapUnitsTest, TheWindowsRecordsHoldTheModelsValuesThroughTheSampleBattle)
{
    OpenFirstScenario();
    ASSERT_NE(m_document, nullptr);
    HeadlessPlan::Load(std::filesystem::path(TARVEX_SAMPLE_SOURCE) / "battle.json").Send(*m_document);
    GameEventThread* thread = m_document->GetEventThread();
    const std::uint32_t start = thread->GetRunState().gameMinutes;
    for (const std::uint32_t minute : {start, start + 60, start + 240}) {
        MapUnitsPlayUntil(*m_document, minute);
        MapUnitsExpectRecordsHoldTheModel(*m_document, minute - start);
    }
}

// Selects a unit as the map tools do.
void MapUnitsSelect(GameAnimForceObject* object)
{
    ToolSelections& selections = GetToolSelections();
    selections.ClearSelection(ToolSelectionKind::kAll);
    if (object != nullptr)
        selections.Select(ToolSelectedForce(object, ToolSelectionKind::kForce));
    selections.NotifyIfChanged();
}

struct MapUnitsShot {
    QImage picture;
    QPoint at; // the view's client origin in the picture
};

// The window at the size, the view centred on the point at the zoom level.
MapUnitsShot MapUnitsTakeShot(CGameControl& control, FGGameWindow& window, QSize size, int level, const Point& centre,
              const std::string& name)
{
    control.resize(size);
    window.resize(size);
    EXPECT_TRUE(QTest::qWaitFor([&window, size] { return window.size() == size; }, 5000));
    QTest::qWait(50);
    Win32MapView* view = window.GetMapView();
    view->ZoomToCentreOn(level, centre);
    view->Invalidate();
    MapUnitsShot shot;
    shot.picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.at = view->mapTo(&window, QPoint(0, 0));
    const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/" + name + "-" + std::to_string(size.width()) +
                             "x" + std::to_string(size.height()) + ".png";
    EXPECT_TRUE(shot.picture.save(QString::fromStdString(file), "PNG")) << file;
    return shot;
}

bool MapUnitsNearColour(const QImage& image, QPoint p, QRgb colour, int reach)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (image.valid(p + QPoint(dx, dy)) && (image.pixel(p + QPoint(dx, dy)) | 0xFF000000u) == (colour | 0xFF000000u))
                return true;
    return false;
}

// A battalion headquarters selected: a light green line to each of its
// companies, its range rings in their colours and the white legs of its
// order, over the map at both window sizes.
TEST_F(MapUnitsTest, ASelectedBattalionHeadquartersShowsItsLinksRingsAndOrder)
{
    OpenFirstScenario();
    GameDocument& document = *m_document;
    const std::vector<ScenRealForce*> found = HeadlessPlan::FindUnits(document, "1st Battalion HQ");
    ASSERT_EQ(found.size(), 1u);
    ScenRealForce* hq = found[0];
    std::vector<ScenRealForce*> companies;
    Point order{};
    {
        std::lock_guard<std::mutex> lock(document.GetEventThread()->GetStateLock());
        for (const auto& entry : hq->GetSubordinates())
            if (ScenRealForce* company = entry.Get(); company != nullptr && company->IsOnMap())
                companies.push_back(company);
        // The battalion ordered east, as the player would with the new-task tool.
        order = Point(hq->GetLocation().x + 1500, hq->GetLocation().y + 300);
        ASSERT_NE(document.GetGamePlan().NewTask(TaskType::kMove, order, {hq}, {}, false), nullptr);
    }
    ASSERT_GE(companies.size(), 3u);
    FPMapViewOptions& options = m_window->GetMapFrame()->GetOptions();
    while (options.GetRangeRings() != 0)
        options.NextRangeRings();
    GameAnimForceObject* object = MapUnitsObjectOf(hq);
    ASSERT_NE(object, nullptr);
    MapUnitsSelect(object);
    ASSERT_TRUE(object->GetData().GetRingRanges().valid);
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        const MapUnitsShot shot = MapUnitsTakeShot(*m_control, *m_window, size, 3, object->GetDisplayLocation(), "selected-battalion");
        Win32MapView* view = m_window->GetMapView();
        const auto onPicture = [&](const Point& p) { return shot.at + view->MapToClient(p); };
        const Point at = object->GetDisplayLocation();
        // The light line of each link, halfway to the subordinate: the
        // companies the player's orders hold under the battalion.
        const std::vector<GameAnimForceObject*> linked =
            object->GetData().GetSubordinatesOfKind(options.GetCommandLevel(), object->GetContext());
        EXPECT_GE(linked.size(), 3u);
        // Names are written over everything: a link is looked for where no name lies.
        const auto* scenarioView = dynamic_cast<const Win32ScenarioView*>(view);
        ASSERT_NE(scenarioView, nullptr);
        const auto underName = [&](const Point& p) {
            const QPoint inView = view->MapToClient(p);
            for (const auto& [place, text] : scenarioView->GetLastNameLabels())
                if (place.adjusted(-2, -2, 2, 2).contains(inView))
                    return true;
            return false;
        };
        for (const GameAnimForceObject* company : linked) {
            const Point to = company->GetDisplayLocation();
            // A company next to the battalion has its link under the icons.
            const QPoint apart = onPicture(to) - onPicture(at);
            if (std::abs(apart.x()) < 48 && std::abs(apart.y()) < 44)
                continue;
            Point middle((at.x + to.x) / 2, (at.y + to.y) / 2);
            for (const int part : {2, 4})
                if (underName(middle))
                    middle = Point(at.x + (to.x - at.x) * part / 6, at.y + (to.y - at.y) * part / 6);
            ASSERT_FALSE(underName(middle)) << "the link to " << company->GetData().GetShortName() << " lies under names";
            EXPECT_TRUE(MapUnitsNearColour(shot.picture, onPicture(middle), qRgb(64, 192, 64), 1))
                << "no link to " << company->GetData().GetShortName();
        }
        // Each ring crosses the row through the headquarters at its radius.
        const std::vector<GameAnimForceObject::Ring> rings =
            object->ComputeRangeRings(0, -1, 2 << options.GetZoomLevel());
        ASSERT_FALSE(rings.empty());
        int ringsSeen = 0;
        for (const GameAnimForceObject::Ring& ring : rings) {
            const QPoint p = onPicture(Point(at.x, at.y - ring.radius));
            if (!QRect(shot.at, view->size()).contains(p))
                continue;
            const QRgb colour = qRgb(ring.colour.GetRed(), ring.colour.GetGreen(), ring.colour.GetBlue());
            ringsSeen += MapUnitsNearColour(shot.picture, p, colour, 1) ? 1 : 0;
        }
        EXPECT_GE(ringsSeen, 1);
        // The order's leg from the battalion: white over black.
        const Point leg((at.x + order.x) / 2, (at.y + order.y) / 2);
        EXPECT_TRUE(MapUnitsNearColour(shot.picture, onPicture(leg), qRgb(255, 255, 255), 1)) << "no order route";
    }
    MapUnitsSelect(nullptr);
}

// After the sample's first hour an enemy the side has not seen for a while
// shows as a sighting marker while the view draws old sightings so, and as a
// symbol while it draws every picture.
TEST_F(MapUnitsTest, AnOldSightingShowsAsAMarker)
{
    OpenFirstScenarioOnTheSamplePlan();
    GameDocument& document = *m_document;
    const std::uint32_t start = document.GetEventThread()->GetRunState().gameMinutes;
    ScenIntelEnemyForce* old = nullptr;
    for (std::uint32_t minute = start + 10; minute <= start + 120 && old == nullptr; minute += 10) {
        MapUnitsPlayUntil(document, minute);
        std::lock_guard<std::mutex> lock(document.GetEventThread()->GetStateLock());
        for (const CPodIDPtr<ScenIntelEnemyForce>& entry : document.GetSide()->GetKnownEnemies())
            if (ScenIntelEnemyForce* picture = entry.Get(); picture != nullptr && picture->IsOnMap())
                if (const GameAnimForceObject* object = MapUnitsObjectOf(picture);
                    object != nullptr && object->GetData().GetInfoAgeClass() == 1)
                    old = picture;
    }
    ASSERT_NE(old, nullptr) << "no sighting older than five minutes in two hours";
    FPMapViewOptions& options = m_window->GetMapFrame()->GetOptions();
    const Point at = MapUnitsObjectOf(old)->GetDisplayLocation();
    const auto shoot = [&](int32_t filter, QSize size) {
        while (options.GetIntelFilter() != filter)
            options.NextIntelFilter();
        return MapUnitsTakeShot(*m_control, *m_window, size, 2, at, "old-sighting-filter" + std::to_string(filter));
    };
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        const MapUnitsShot none = shoot(0, size);
        const MapUnitsShot marker = shoot(1, size);
        const MapUnitsShot symbol = shoot(3, size);
        const QPoint centre = marker.at + m_window->GetMapView()->MapToClient(at);
        int markerInk = 0;
        int symbolInk = 0;
        int changedInside = 0;
        for (int dy = -20; dy <= 20; ++dy)
            for (int dx = -22; dx <= 22; ++dx) {
                const QPoint p = centre + QPoint(dx, dy);
                markerInk += marker.picture.pixel(p) != none.picture.pixel(p) ? 1 : 0;
                symbolInk += symbol.picture.pixel(p) != none.picture.pixel(p) ? 1 : 0;
                if (std::abs(dx) < 6 && std::abs(dy) < 5)
                    changedInside += marker.picture.pixel(p) != none.picture.pixel(p) ? 1 : 0;
            }
        EXPECT_GT(markerInk, 20) << "no marker";
        EXPECT_GT(symbolInk, markerInk) << "the marker is no lighter than a symbol";
        EXPECT_LT(changedInside, 10) << "the marker is an outline, open in the middle";
    }
    while (options.GetIntelFilter() != 3)
        options.NextIntelFilter();
}

// The side's objectives worth points are marked where they lie while the
// view shows them.
TEST_F(MapUnitsTest, TheSamplesObjectivesAreMarked)
{
    OpenFirstScenario();
    GameDocument& document = *m_document;
    std::vector<Point> objectives;
    {
        std::lock_guard<std::mutex> lock(document.GetEventThread()->GetStateLock());
        ScenSide* side = document.GetSide();
        for (const CPodIDPtr<ScenVictoryCondition>& entry : side->GetVictoryConditions())
            if (ScenVictoryCondition* condition = entry.Get())
                if (const ScenTask* task = condition->GetObjective().Get();
                    task != nullptr && side->IsScoringObjective(task) && task->GetWaypointCount() > 0)
                    objectives.push_back(task->GetLocation());
    }
    ASSERT_GE(objectives.size(), 1u);
    FPMapViewOptions& options = m_window->GetMapFrame()->GetOptions();
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        options.SetSwitch(FPMapViewOptions::kVictoryObjectivesSwitch, false);
        const MapUnitsShot plain = MapUnitsTakeShot(*m_control, *m_window, size, 4, Point(5000, 4000), "objectives-hidden");
        options.SetSwitch(FPMapViewOptions::kVictoryObjectivesSwitch, true);
        const MapUnitsShot marked = MapUnitsTakeShot(*m_control, *m_window, size, 4, Point(5000, 4000), "objectives");
        for (const Point& objective : objectives) {
            const QPoint p = marked.at + m_window->GetMapView()->MapToClient(objective);
            int changed = 0;
            for (int dy = -8; dy <= 8; ++dy)
                for (int dx = -8; dx <= 8; ++dx)
                    changed += marked.picture.pixel(p + QPoint(dx, dy)) != plain.picture.pixel(p + QPoint(dx, dy)) ? 1 : 0;
            EXPECT_GE(changed, 20) << "no marker at " << objective.x << ", " << objective.y;
        }
    }
}

// A defending company's footprint tinted cell by cell in blue, turned with
// its facing, over the map.
TEST_F(MapUnitsTest, ADefendingCompanysFootprintIsTintedCellByCell)
{
    OpenFirstScenario();
    GameDocument& document = *m_document;
    const std::vector<ScenRealForce*> found = HeadlessPlan::FindUnits(document, "E Company");
    ASSERT_EQ(found.size(), 1u);
    // Ordered to defend where it stands: the order comes down, the company's
    // staff plans the defence, and within the hour it is defending.
    HeadlessPlan::Parse(R"({"orders": [{"unit": "E Company", "task": "Defend", "waypoints": [[3800, 5400]]}]})",
                        "defend.json")
        .Send(document);
    MapUnitsPlayUntil(document, document.GetEventThread()->GetRunState().gameMinutes + 60);
    auto* object = dynamic_cast<Win32GameAnimForce*>(MapUnitsObjectOf(found[0]));
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->GetData().GetActivityText(), "Defending");
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        MapUnitsShot shot = MapUnitsTakeShot(*m_control, *m_window, size, 2, object->GetDisplayLocation(), "footprint-plain");
        Win32MapView* view = m_window->GetMapView();
        const QImage before = shot.picture;
        {
            QPainter painter(&shot.picture);
            painter.translate(shot.at);
            painter.setClipRect(QRect(QPoint(0, 0), view->size()));
            std::lock_guard<ThreadResource> guard(GetGameAnimManager().GetLock());
            Win32GameAnimRefreshContext context(&painter, -view->GetMapOrigin(), &m_window->GetMapFrame()->GetOptions());
            object->DrawFootprintTiles(context);
        }
        const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/footprint-tiles-" +
                                 std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".png";
        EXPECT_TRUE(shot.picture.save(QString::fromStdString(file), "PNG")) << file;
        // Inside the footprint the ground turns bluer, about as much of it as
        // the footprint covers at 4 metres a pixel; well outside it is untouched.
        const QPoint centre = shot.at + view->MapToClient(object->GetDisplayLocation());
        int bluer = 0;
        for (int dy = -60; dy <= 60; ++dy)
            for (int dx = -60; dx <= 60; ++dx) {
                const QPoint p = centre + QPoint(dx, dy);
                bluer += qBlue(shot.picture.pixel(p)) > qBlue(before.pixel(p)) + 40 ? 1 : 0;
            }
        const int covered = (object->GetData().GetFrontage() >> 2) * (object->GetData().GetDepth() >> 2);
        EXPECT_GE(bluer, covered / 2);
        EXPECT_LE(bluer, covered * 2);
        const int far = (object->GetData().GetFrontage() + object->GetData().GetDepth()) / 4 + 400;
        const QPoint outside = centre + QPoint(far >> 2, far >> 2);
        EXPECT_EQ(shot.picture.pixel(outside), before.pixel(outside));
    }
}
} // namespace
