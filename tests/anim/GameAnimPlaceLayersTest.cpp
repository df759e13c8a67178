// The layers of places on the map: crossing points and supply entry points,
// drawn from copies of the model taken under the state lock, so that the
// simulation may change or delete them while the map draws.

#include "anim/GameAnimCrossingPoints.h"
#include "anim/GameAnimRefreshContext.h"
#include "anim/GameAnimSupplyEntryPoint.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenTestSupport.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A context that only keeps its drawing offset.
class OffsetContext final : public GameAnimRefreshContext {
public:
    OffsetContext() : GameAnimRefreshContext(nullptr) {}
    void SetDrawOffset(int x, int y) override { m_x = x, m_y = y; }
    void GetDrawOffset(int& x, int& y) const override { x = m_x, y = m_y; }
    // The drawing calls can stay empty because the recording layers below note each place in their
    // own override, before anything would be painted.
    void DrawRouteWhite(const GameAnimRoutePoints&) override {}
    void DrawRouteYellow(const GameAnimRoutePoints&) override {}
    void DrawRouteGreyOnBlue(const GameAnimRoutePoints&) override {}
    void DrawRouteOliveOnBlue(const GameAnimRoutePoints&) override {}
    void DrawRouteGrey(const GameAnimRoutePoints&) override {}
    void DrawRouteOlive(const GameAnimRoutePoints&) override {}
    void DrawRouteInColour(const GameAnimRoutePoints&, FPColor) override {}
    void DrawWaypointMarker(const GameAnimWayPointData&) override {}
    void DrawFootprintCircle(const GameAnimWayPointData&, const GameAnimTaskData&) override {}
    void DrawObjectiveCircle(const GameAnimWayPointData&) override {}
    void DrawWaypointMarkerSelected(const GameAnimWayPointData&) override {}
    void DrawWaypointOutline(const GameAnimWayPointData&) override {}
    void DrawTaskOutlineAt(const FPPoint<int32_t>&) override {}
    void DrawLine(const FPPoint<int32_t>&, const FPPoint<int32_t>&, const FPColor&, int) override {}
    void DrawCircle(const FPPoint<int32_t>&, uint32_t, const FPColor&, int) override {}
    void DrawLines(const GameAnimPackedPoints&, const FPColor&, int) override {}
    void DrawFilledCircleInPixels(const FPPoint<int32_t>&, const FPColor&, const FPColor&, int, int) override {}
    void DrawArc(const GameAnimPackedPoints&, const FPColor&, int) override {}
    void DrawEllipse(const GameAnimEllipseRecord&) override {}

    int m_x = 0;
    int m_y = 0;
};

// One place as it was drawn, with the offset in force at that moment. It holds plain values and no
// model pointer, so it can be read after the model object is deleted.
struct DrawnPlace {
    int32_t objectID;
    int offsetX;
    int offsetY;
    bool halfBuilt;
};

// Replaces just the drawing of a single crossing; the copying and the walk over the copies remain
// those of the base class.
class RecordingCrossings final : public GameAnimCrossingPoints {
public:
    using GameAnimCrossingPoints::GameAnimCrossingPoints;
    std::vector<DrawnPlace> drawn;

protected:
    void DrawCrossingPoint(GameAnimRefreshContext& context, const Crossing& crossing) override
    {
        int x = 0;
        int y = 0;
        context.GetDrawOffset(x, y);
        drawn.push_back({crossing.objectID, x, y, crossing.halfBuilt});
    }
};

class RecordingEntryPoints final : public GameAnimSupplyEntryPoint {
public:
    using GameAnimSupplyEntryPoint::GameAnimSupplyEntryPoint;
    std::vector<DrawnPlace> drawn;

protected:
    void DrawEntryPoint(GameAnimRefreshContext& context, const EntryPoint& point) override
    {
        int x = 0;
        int y = 0;
        context.GetDrawOffset(x, y);
        // Entry points have no building state, so the last field is a constant false.
        drawn.push_back({point.objectID, x, y, false});
    }
};

ScenCrossingPoint* AddCrossing(ScenTestScenario& fixture, int32_t crossingClass, int32_t work)
{
    auto* crossing = new ScenCrossingPoint();
    fixture.database->AddObject(crossing);
    crossing->SetCrossingClass(crossingClass);
    crossing->SetBridgingWork(work);
    return crossing;
}

// The comparison is strict. A light road bridge with 10000 is not half built but with 10001 it is,
// which puts its required work at 20000; a medium road bridge turns at 20001, so it needs 40000.
// The rail bridge is still below or at half with 99999.
TEST(GameAnimPlaceLayersTest, ACrossingCountsAsHalfBuiltOnlyPastHalfItsRequiredWork)
{
    // Without a line a crossing is 100 m long: its class's base work is all it needs.
    struct Case {
        int32_t crossingClass;
        int32_t work;
        bool halfBuilt;
    };
    const Case cases[] = {
        {ScenCrossingPoint::kLightRoadBridge, 10000, false}, {ScenCrossingPoint::kLightRoadBridge, 10001, true},
        {ScenCrossingPoint::kCrossingPoint, 5001, true},     {ScenCrossingPoint::kMediumRoadBridge, 20000, false},
        {ScenCrossingPoint::kMediumRoadBridge, 20001, true}, {ScenCrossingPoint::kRailBridge, 99999, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.crossingClass) + " with " + std::to_string(c.work));
        // A new scenario for each case keeps the crossings of earlier cases out, so the layer
        // holds exactly one and index 0 is the one under test.
        ScenTestScenario fixture;
        AddCrossing(fixture, c.crossingClass, c.work);
        RecordingCrossings layer(fixture.database.get(), nullptr);
        // Refresh alone fills the copies and works out halfBuilt, so nothing has to be drawn here.
        layer.Refresh();
        ASSERT_EQ(layer.GetCrossings().size(), 1u);
        EXPECT_EQ(layer.GetCrossings()[0].halfBuilt, c.halfBuilt);
    }
}

TEST(GameAnimPlaceLayersTest, CrossingsDrawFromTheirCopyCentredUntilTheMinutesEnd)
{
    ScenTestScenario fixture;
    ScenCrossingPoint* first = AddCrossing(fixture, ScenCrossingPoint::kFerry, 0);
    ScenCrossingPoint* second = AddCrossing(fixture, ScenCrossingPoint::kLightRoadBridge, 0);
    // The IDs are taken now because the ferry is deleted below and must not be read through its
    // pointer afterwards.
    const int32_t firstID = first->GetObjectID();
    const int32_t secondID = second->GetObjectID();
    RecordingCrossings layer(fixture.database.get(), nullptr);
    layer.Refresh();
    // The engineers build on and blow the ferry during the minute: the map
    // keeps showing what it copied, and reaches neither.
    second->SetBridgingWork(15000);
    first->Delete();
    OffsetContext context;
    layer.Draw(context);
    // Both crossings are still drawn, the deleted ferry among them, and neither as half built: the
    // bridge was copied with work 0, before it got 15000.
    ASSERT_EQ(layer.drawn.size(), 2u);
    for (const DrawnPlace& place : layer.drawn) {
        EXPECT_EQ(place.offsetX, -8);
        EXPECT_EQ(place.offsetY, -8);
        EXPECT_FALSE(place.halfBuilt);
    }
    // The layer sets its offset for the drawing and has to put back the one it found, here 0, or
    // whatever is drawn next with this context would be shifted.
    EXPECT_EQ(context.m_x, 0) << "the offset outlives the drawing";
    // The list grows with every Draw, so it is emptied before the second one is counted.
    layer.drawn.clear();
    // Reset stands for the minute's end and copies the model again. The ferry drops out, and the
    // bridge's 15000 now counts, being more than half of 20000.
    layer.Reset();
    layer.Draw(context);
    ASSERT_EQ(layer.drawn.size(), 1u);
    EXPECT_EQ(layer.drawn[0].objectID, secondID);
    EXPECT_TRUE(layer.drawn[0].halfBuilt);
    // Distinct IDs are what make the check on secondID above tell the bridge from the ferry.
    EXPECT_NE(firstID, secondID);
}

// The layer copies all entry points of the database but draws those on the side's list, as it was
// when the layer read it.
TEST(GameAnimPlaceLayersTest, OnlyTheEntryPointsTheSideStartsWithAreDrawn)
{
    ScenTestScenario fixture;
    auto* side = new ScenSide();
    fixture.database->AddObject(side);
    std::vector<ScenSupplyEntryPoint*> points;
    for (int i = 0; i < 3; ++i) {
        auto* point = new ScenSupplyEntryPoint();
        fixture.database->AddObject(point);
        // The points lie at x 0, 1000 and 2000, so their copies can be told apart by location too.
        point->SetLocation({1000 * i, 500});
        points.push_back(point);
    }
    // The middle point is left out, so a layer that ignored the side's list would draw three, and
    // one that merely took the first two would draw the wrong second point.
    side->AddEntryPoint(points[0]);
    side->AddEntryPoint(points[2]);
    RecordingEntryPoints layer(fixture.database.get(), side, nullptr);
    layer.Refresh();
    OffsetContext context;
    layer.Draw(context);
    ASSERT_EQ(layer.drawn.size(), 2u);
    EXPECT_EQ(layer.drawn[0].objectID, points[0]->GetObjectID());
    EXPECT_EQ(layer.drawn[1].objectID, points[2]->GetObjectID());
    EXPECT_EQ(layer.drawn[0].offsetX, -8);
    EXPECT_EQ(layer.drawn[0].offsetY, -8);
    // The side's list is read once: a point it gains later stays unknown,
    // while the known points' moves show after the minute.
    side->AddEntryPoint(points[1]);
    // This point is already known to the side, so its new location is expected in the copies after
    // the Reset.
    points[2]->SetLocation({7000, 7000});
    layer.Reset();
    layer.drawn.clear();
    layer.Draw(context);
    EXPECT_EQ(layer.drawn.size(), 2u);
    // Three copies but two drawings: the side's list limits what is drawn, not what is copied.
    // Index 2 is therefore the third point of the database, the one moved to (7000, 7000).
    ASSERT_EQ(layer.GetEntryPoints().size(), 3u);
    EXPECT_EQ(layer.GetEntryPoints()[2].location, (FPPoint<int32_t>(7000, 7000)));
}

}  // namespace
