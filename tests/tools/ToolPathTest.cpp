// The path tool over the built sample: which clicks start a route, which
// search and show one, what a failed search keeps, and that the route shown
// for a unit is the one its own move would take.

#include "ToolSampleWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "foundation/FPObserver.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "tools/ToolPath.h"
#include "tools/ToolPathDisplay.h"
#include "tools/Win32ToolPathDisplay.h"

#include <gtest/gtest.h>

#include <vector>

namespace tool_path_test
{
namespace K = ToolSelectionKind;
using Point = FPPoint<std::int32_t>;

class PathNotices final : public FPObserver
{
public:
    void Update(std::int32_t code, void*) override
    {
        if (code == ToolPath::kPathFoundCode)
            ++found;
    }
    int found = 0;
};

class ToolPathTest : public ::testing::Test
{
protected:
    void SetUp() override { GetToolSubject().Attach(&notices); }
    void TearDown() override { GetToolSubject().Detach(&notices); }

    ToolPath& Path()
    {
        auto* path = dynamic_cast<ToolPath*>(GetActiveTool());
        EXPECT_NE(path, nullptr);
        return *path;
    }
    const ToolPathDisplay* Shown() const { return GetToolSelections().GetPathDisplay(); }

    // Floods the cells around the point into a lake no unit can enter (the
    // sample's own ground is all passable) and returns the point, or the
    // null point when the flood did not close it to the movement type.
    Point MakeLake(Point centre, std::int32_t movementType)
    {
        constexpr std::int32_t kLake = 9;
        MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
        const std::int32_t cell = terrain->GetCellSize();
        for (std::int32_t dy = -2; dy <= 2; ++dy)
            for (std::int32_t dx = -2; dx <= 2; ++dx)
                terrain->SetCellLayer(terrain->GetCellIndexAt(Point(centre.x + dx * cell, centre.y + dy * cell)),
                                      kLake, 100);
        terrain->DiscardMovementTables();
        return terrain->GetMovementTable(movementType, 0)->GetValueAt(centre) == 0 ? centre : FPNullPoint;
    }

    ToolSampleWorld world{ScenarioDocument::Kind::Editor};
    ToolRecordingView view{nullptr, 1};
    PathNotices notices;
};

TEST_F(ToolPathTest, TheFirstClickStartsTheSecondShowsAndTheThirdStartsAgain)
{
    SelectPathTool(0, 1);
    ASSERT_EQ(GetActiveTool()->GetToolId(), ToolId::kPath);
    struct Step
    {
        Point click;
        bool haveStart;
        bool shown;
        int notices;
    };
    const Step steps[] = {{Point(3000, 3000), true, false, 0},
                          {Point(6000, 2500), false, true, 1},
                          {Point(3000, 5000), true, false, 1},
                          {Point(3000, 6000), false, true, 2}};
    for (const Step& step : steps) {
        Path().OnLeftClick(view.At(step.click));
        EXPECT_EQ(Path().HasStart(), step.haveStart) << step.click.x << "," << step.click.y;
        EXPECT_EQ(Shown() != nullptr, step.shown) << step.click.x << "," << step.click.y;
        EXPECT_EQ(notices.found, step.notices) << step.click.x << "," << step.click.y;
    }
    // The route runs from the start to the clicked point, and its time on
    // foot is what the estimate gives at 6 km/h.
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->GetRoute().back(), Point(3000, 6000));
    EXPECT_EQ(ToolPath::GetLastPathDuration(), Path().GetRoute().GetTravelTime(CPodFloat(6)));
    EXPECT_GT(ToolPath::GetLastPathDuration().GetMinutes(), 0);
}

TEST_F(ToolPathTest, ClicksThatMustNotSearch)
{
    SelectPathTool(0, 1);
    // Off the map: ignored, no start.
    Path().OnLeftClick(view.At(Point(-400, 3000)));
    EXPECT_FALSE(Path().HasStart());
    Path().OnLeftClick(view.At(Point(12000, 3000)));
    EXPECT_FALSE(Path().HasStart());
    // On the start itself: no search, the start stays.
    Path().OnLeftClick(view.At(Point(3000, 3000)));
    Path().OnLeftClick(view.At(Point(3000, 3000)));
    EXPECT_TRUE(Path().HasStart());
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(notices.found, 0);
}

TEST_F(ToolPathTest, AFailedSearchKeepsWhatTheModeKeeps)
{
    const Point blocked = MakeLake(Point(4000, 1000), 5);
    ASSERT_NE(blocked, FPNullPoint);
    // Mode 0: the click that set the start removed the old route; a failed
    // search shows none and the next click starts again.
    SelectPathTool(0, 5);
    Path().OnLeftClick(view.At(Point(3000, 3000)));
    Path().OnLeftClick(view.At(blocked));
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_FALSE(Path().HasStart());
    EXPECT_EQ(notices.found, 0);

    // Mode 3: a route shown stays when the next search fails.
    world.BuildAnimation();
    GameAnimForceObject* company = world.FindAnimUnit(world.FindUnit("A Company"));
    ASSERT_NE(company, nullptr);
    GetToolSelections().Select(ToolSelectedForce(company));
    SelectPathTool(3, 1);
    Path().OnLeftClick(view.At(Point(3000, 5000)));
    ASSERT_NE(Shown(), nullptr);
    const std::vector<Point> before = Shown()->GetRoute();
    Path().OnLeftClick(view.At(blocked));
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->GetRoute(), before);
    EXPECT_EQ(notices.found, 1);
    EXPECT_TRUE(Path().HasStart());
}

TEST_F(ToolPathTest, FromAUnitEveryClickRoutesFromItAndAnotherSelectionRemovesTheRoute)
{
    world.BuildAnimation();
    GameAnimForceObject* company = world.FindAnimUnit(world.FindUnit("A Company"));
    GameAnimForceObject* other = world.FindAnimUnit(world.FindUnit("B Company"));
    ASSERT_NE(company, nullptr);
    ASSERT_NE(other, nullptr);
    GetToolSelections().Select(ToolSelectedForce(company));
    SelectPathTool(3, 5);
    // The unit's own movement type replaces the one given.
    EXPECT_EQ(Path().GetValue(), company->GetData().GetMoveType());
    const Point from = company->GetData().GetLocation();
    for (const Point& target : {Point(3000, 5000), Point(2000, 1000), Point(6000, 2500)}) {
        Path().OnLeftClick(view.At(target));
        ASSERT_NE(Shown(), nullptr);
        EXPECT_EQ(Path().GetRequest().GetStartPoint(), from);
        EXPECT_EQ(Shown()->GetRoute().back(), target);
        EXPECT_TRUE(Path().HasStart());
    }
    EXPECT_EQ(notices.found, 3);
    // A click on the unit itself searches nothing.
    Path().OnLeftClick(view.At(from));
    EXPECT_EQ(notices.found, 3);

    GetToolSelections().Select(ToolSelectedForce(other));
    EXPECT_EQ(Shown(), nullptr);
}

TEST_F(ToolPathTest, TheRouteShownForACompanyIsTheRouteItsOwnMoveTakes)
{
    world.BuildAnimation();
    ScenRealForce* unit = world.FindUnit("A Company");
    GameAnimForceObject* company = world.FindAnimUnit(unit);
    ASSERT_NE(company, nullptr);
    GetToolSelections().Select(ToolSelectedForce(company));
    SelectPathTool(3, 1);
    // Across the river to the light woods on the far bank.
    const Point target(5800, 2200);
    Path().OnLeftClick(view.At(target));
    ASSERT_NE(Shown(), nullptr);

    ScenForceGroup group;
    group.SetRootForce(unit);
    FPRouteOutput own;
    RouteAlongWaypointsRequest request;
    request.searchMode = 0;
    request.forceGroup = &group;
    request.output = &own;
    request.start = company->GetData().GetLocation();
    request.waypoints = {target};
    ASSERT_TRUE(PlanRouteAlongWaypoints(request));
    const std::vector<Point> expected(own.GetPoints().begin(), own.GetPoints().end());
    EXPECT_EQ(Shown()->GetRoute(), expected);
    EXPECT_EQ(ToolPath::GetLastPathDuration(),
              Path().GetRoute().GetTravelTime(CPodFloat(ToolPath::GetEstimateSpeed(Path().GetRequest()))));
    // The search's visited cells are kept with the result.
    const auto* desktop = dynamic_cast<const Win32ToolPathDisplay*>(Shown());
    ASSERT_NE(desktop, nullptr);
    EXPECT_GE(desktop->GetVisitedCount(), static_cast<std::int32_t>(expected.size()));
}

TEST(ToolPathWithoutTerrainTest, NoPathOrSightToolIsMadeWithoutAUsableTerrainTable)
{
    // No scenario, so no terrain table to search or sight over.
    ASSERT_EQ(ScenScenario::GetTerrainTable(), nullptr);
    SelectTool(ToolId::kArrow);
    for (const std::int32_t id : {ToolId::kLOS, ToolId::kLOSArea, ToolId::kUnitLOS})
        SelectTool(id);
    SelectPathTool(0, 1);
    SelectPathTool(3, 5);
    EXPECT_EQ(GetActiveTool()->GetToolId(), ToolId::kArrow);
    // The tools that need no terrain are made all the same.
    SelectTool(ToolId::kMag);
    EXPECT_EQ(GetActiveTool()->GetToolId(), ToolId::kMag);
    SelectTool(ToolId::kDrag);
    EXPECT_EQ(GetActiveTool()->GetToolId(), ToolId::kDrag);
    ReleaseTools();
    DeleteRetiredTools();
}
} // namespace tool_path_test
