// The line-of-sight, magnifier and supply entry point tools over the built
// sample: what each leaves in the view for the map's sight rules to draw.

#include "ToolSampleWorld.h"

#include "map/Map.h"
#include "map/MapSightLine.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenSide.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tools/ToolLOS.h"
#include "tools/ToolMag.h"
#include "tools/ToolSep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tool_sight_test
{
using Point = FPPoint<std::int32_t>;

class ToolSightTest : public ::testing::Test
{
protected:
    ToolSampleWorld world{ScenarioDocument::Kind::Editor};
    ToolRecordingView view{nullptr, 1};
};

TEST_F(ToolSightTest, TheLineAnswersWhatTheMapsSightRulesAnswerAtEveryPointItDraws)
{
    SelectTool(ToolId::kLOS);
    ToolState* tool = GetActiveTool();
    ASSERT_EQ(tool->GetToolId(), ToolId::kLOS);
    // From the town over the river to the ridge.
    const Point from(2600, 4000);
    const Point to(7400, 3000);
    tool->OnLeftDragStart(view.At(from));
    tool->OnLeftDrag(view.At(to));
    const ToolView::SightList& shown = view.GetLOSList();
    ASSERT_FALSE(shown.empty());

    MapTerrainTable& terrain = *ScenScenario::GetTerrainTable();
    const Point* cells = nullptr;
    std::int32_t count = 0;
    terrain.TraceSightLine(from, to, cells, count);
    const std::vector<Point> expectedCells(cells, cells + count);
    ASSERT_EQ(shown.size(), expectedCells.size());
    // A target moving in the open, both footprints 150 m, the editor's
    // standard weather.
    MapSightLine query(from, from);
    ToolLOS::ReadSightConditions(query);
    query.targetKind = 0;
    query.targetPosture = 1;
    query.visibilitySlot = 1;
    query.targetFormation = 1;
    bool someSeen = false;
    bool someHidden = false;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        query.target = expectedCells[i];
        EXPECT_EQ(shown[i].point, expectedCells[i]) << i;
        EXPECT_EQ(shown[i].value, terrain.GetSightProbability(query, 150, 150)) << i;
        someSeen = someSeen || shown[i].value > CPodFloat(0);
        someHidden = someHidden || shown[i].value < CPodFloat(1);
    }
    EXPECT_TRUE(someSeen);
    // Letting go clears the line; a double click goes back to the arrow.
    tool->OnLeftDragEnd(view.At(to));
    EXPECT_TRUE(view.GetLOSList().empty());
    tool->OnLeftDoubleClick(view.At(to));
    DeleteRetiredTools();
    EXPECT_EQ(GetActiveTool()->GetToolId(), ToolId::kArrow);
}

TEST_F(ToolSightTest, ALongLineShowsAtMostAHundredPointsAndADragOffTheMapStopsAtItsEdge)
{
    SelectTool(ToolId::kLOS);
    ToolState* tool = GetActiveTool();
    tool->OnLeftDragStart(view.At(Point(50, 50)));
    tool->OnLeftDrag(view.At(Point(20000, 16000)));
    ASSERT_EQ(view.GetLOSList().size(), static_cast<std::size_t>(ToolLOS::kMaxSamples));
    // Every point lies on the map: the target was drawn back onto it.
    const FPSize<std::int32_t> size = world.document->GetMap()->GetSize();
    for (const SightProfilePoint& p : view.GetLOSList()) {
        EXPECT_GE(p.point.x, 0);
        EXPECT_LT(p.point.x, size.cx);
        EXPECT_LT(p.point.y, size.cy);
    }
}

TEST_F(ToolSightTest, TheAreaShowsWhatThePointSeesAndGoesWithTheTool)
{
    SelectTool(ToolId::kLOSArea);
    ToolState* tool = GetActiveTool();
    ASSERT_EQ(tool->GetToolId(), ToolId::kLOSArea);
    // Off the map: a beep and nothing shown.
    tool->OnLeftClickConfirmed(view.At(Point(-200, 4000)));
    EXPECT_TRUE(view.GetLOSAreaList().empty());
    const Point ridge(8700, 1700);
    tool->OnLeftClickConfirmed(view.At(ridge));
    const ToolView::SightList& area = view.GetLOSAreaList();
    ASSERT_FALSE(area.empty());
    bool hasCentre = false;
    for (const SightProfilePoint& p : area) {
        hasCentre = hasCentre || p.point == ridge;
        if (p.point != ridge) {
            EXPECT_GT(p.value, CPodFloat(0));
        }
    }
    EXPECT_TRUE(hasCentre);
    // Fewer than every grid point within 10 km: some ground is hidden.
    std::vector<Point> all;
    ScenScenario::GetTerrainTable()->GetGridPointsInRadius(ridge, ToolLOS::kAreaRadius, all);
    EXPECT_LT(area.size(), all.size());
    SelectTool(ToolId::kArrow);
    DeleteRetiredTools();
    EXPECT_TRUE(view.GetLOSAreaList().empty());
}

TEST_F(ToolSightTest, TheUnitsLineShowsNothingWithoutAUnit)
{
    ReleaseToolSelections();
    SelectTool(ToolId::kUnitLOS);
    ToolState* tool = GetActiveTool();
    ASSERT_EQ(tool->GetToolId(), ToolId::kUnitLOS);
    tool->OnLeftDragStart(view.At(Point(3000, 3000)));
    tool->OnLeftDrag(view.At(Point(6000, 3000)));
    EXPECT_TRUE(view.GetLOSList().empty());

    // With a unit selected the line runs from where the unit is shown.
    world.BuildAnimation();
    GameAnimForceObject* company = world.FindAnimUnit(world.FindUnit("A Company"));
    ASSERT_NE(company, nullptr);
    GetToolSelections().Select(ToolSelectedForce(company));
    tool->OnLeftDragStart(view.At(Point(6000, 3000)));
    ASSERT_FALSE(view.GetLOSList().empty());
    EXPECT_EQ(view.GetLOSList().front().point, company->GetData().GetLocation());
}

TEST_F(ToolSightTest, TheMagnifierStopsAtTheInnermostAndOutermostLevels)
{
    struct Case
    {
        std::int32_t zoom;
        bool left;
        std::vector<ToolRecordingView::ZoomRequest> requests;
    };
    // On a 64 m step, so that the event's point is this one at every level.
    const Point at(4032, 3008);
    const Case cases[] = {{1, true, {}},
                          {2, true, {{1, at}}},
                          {6, true, {{5, at}}},
                          {6, false, {}},
                          {5, false, {{6, at}}},
                          {1, false, {{2, at}}}};
    for (const Case& c : cases) {
        ToolRecordingView zoomed(nullptr, c.zoom);
        ToolMag mag;
        const ToolEvent event = zoomed.At(at);
        if (c.left)
            mag.OnLeftClick(event);
        else
            mag.OnRightClick(event);
        EXPECT_EQ(zoomed.zoomRequests, c.requests) << c.zoom << (c.left ? " left" : " right");
    }
}

TEST_F(ToolSightTest, TheEntryPointToolNamesTheNewPointAfterTheSidesCount)
{
    ScenSide* side = world.Scenario().GetSide(0);
    ASSERT_NE(side, nullptr);
    // The sample gives the side entry points of its own; new ones count on.
    const std::size_t before = side->GetAllEntryPoints().size();
    ASSERT_GE(before, 1u);
    GetToolSelections().Select(ToolSelectedSide(side));
    SelectTool(ToolId::kSep);
    auto* tool = dynamic_cast<ToolSep*>(GetActiveTool());
    ASSERT_NE(tool, nullptr);
    // Shift keeps the tool for the next point.
    tool->OnLeftClick(view.At(Point(200, 3000), true));
    ASSERT_NE(tool->GetLastMade(), nullptr);
    EXPECT_EQ(tool->GetLastMade()->GetName(), "SEP " + std::to_string(before + 1));
    GetToolSelections().Select(ToolSelectedSide(side));
    tool->OnLeftClick(view.At(Point(200, 5000)));
    DeleteRetiredTools();
    ASSERT_EQ(side->GetAllEntryPoints().size(), before + 2);
    const ScenSupplyEntryPoint* made = side->GetAllEntryPoints().back().Get();
    EXPECT_EQ(made->GetName(), "SEP " + std::to_string(before + 2));
    EXPECT_EQ(made->GetSide(), side);
    EXPECT_EQ(GetToolSelections().GetSelectedSupplyEntryPoint(), made->GetObjectID());
    // Without Shift the tool went back to the arrow.
    EXPECT_EQ(GetActiveTool()->GetToolId(), ToolId::kArrow);
}

TEST(ToolSepInGameTest, ARunningGameNeverMakesTheEntryPointTool)
{
    ToolSampleWorld world(ScenarioDocument::Kind::Game);
    SelectTool(ToolId::kArrow);
    SelectTool(ToolId::kSep);
    EXPECT_EQ(GetActiveTool()->GetToolId(), ToolId::kArrow);
    EXPECT_EQ(GetToolFactory().CreateSep(), nullptr);
}
} // namespace tool_sight_test
