// The supply entry point's copy that the supply data window edits, and the
// rule that ties the off-map move type to how supply arrives.

#include "DataWindowSample.h"

#include "tools/SupplyDataValues.h"

#include <gtest/gtest.h>

// Each case gives an arrival and a move type to ChooseMoveTypes and checks what is shown and kept.
// A move type the arrival still allows is kept; otherwise the first one allowed replaces it:
// ground with air falls back to foot, and an air drop with foot becomes air.
TEST(SupplyDataValuesTest, TheArrivalDecidesWhichMoveTypesAreOfferedAndWhichIsKept)
{
    using V = SupplyDataValues;
    struct Case
    {
        const char* name;
        std::int32_t arrival;
        std::int32_t moveBefore;
        bool changes;
        bool foot, wheeled, air;
        std::int32_t moveAfter;
    };
    const Case cases[] = {
        {"ground after air", V::kGround, V::kAir, true, true, true, false, V::kFoot},
        {"ground keeps wheels", V::kGround, V::kWheeled, true, true, true, false, V::kWheeled},
        {"ground keeps foot", V::kGround, V::kFoot, true, true, true, false, V::kFoot},
        {"air drop after foot", V::kAirDrop, V::kFoot, true, false, false, true, V::kAir},
        {"air landing after wheels", V::kAirLanding, V::kWheeled, true, false, false, true, V::kAir},
        {"air drop keeps air", V::kAirDrop, V::kAir, true, false, false, true, V::kAir},
        {"an unknown arrival changes nothing", 7, V::kWheeled, false, true, true, true, V::kWheeled},
    };
    for (const Case& c : cases) {
        // Names the case in any failure below, since the same five checks run for all of them.
        SCOPED_TRACE(c.name);
        const V::MoveTypeChoice choice = V::ChooseMoveTypes(c.arrival, c.moveBefore);
        EXPECT_EQ(choice.changes, c.changes);
        EXPECT_EQ(choice.footShown, c.foot);
        EXPECT_EQ(choice.wheeledShown, c.wheeled);
        EXPECT_EQ(choice.airShown, c.air);
        EXPECT_EQ(choice.moveType, c.moveAfter);
    }
}

TEST(SupplyDataValuesTest, ApplyWritesTheThreeTypesAndKeepsTheUnshownValue)
{
    ToolSampleWorld world(ScenarioDocument::Kind::Editor);
    ScenSupplyEntryPoint* point = FirstEntryPoint(world.Scenario());
    ASSERT_NE(point, nullptr);
    // The share is set to a value of its own and never touched through the copy, so finding 0.3
    // again after Apply shows that it was left alone.
    point->SetShare(CPodFloat(0.3));
    SupplyDataValues values = SupplyDataValues::Load(*point);
    EXPECT_EQ(values.name, point->GetName());
    EXPECT_EQ(values.sideName, world.Scenario().GetSide(0)->GetName());
    EXPECT_FALSE(values.sideName.empty());

    // Read after SetShare, so that the rise checked at the end can come only from Apply.
    const std::int32_t modifications = point->GetModificationCount();
    // Only the copy changes here; the point itself keeps its old types until Apply.
    values.arrivalType = SupplyDataValues::kAirLanding;
    values.roadType = 2;
    values.moveType = SupplyDataValues::kAir;
    values.Apply(*point);
    EXPECT_EQ(point->GetArrivalType(), SupplyDataValues::kAirLanding);
    EXPECT_EQ(point->GetRoadType(), 2);
    EXPECT_EQ(point->GetOffMapMoveType(), SupplyDataValues::kAir);
    EXPECT_EQ(point->GetShare(), CPodFloat(0.3));
    EXPECT_GT(point->GetModificationCount(), modifications) << "the next save writes the point";
}
