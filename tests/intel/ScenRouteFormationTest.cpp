// A formation member's route derived from its lead's route on the open west
// bank of the river fixture: beside the lead by the sub-group's offset, on
// the lead's own points for a column, and the member's own route when the
// lead's route is too short to follow.

#include "intel/TaskRouteTestSupport.h"

#include "forcegroups/ScenFormationSubGroup.h"
#include "foundation/FPMath.h"
#include "intel/FPRouteOutput.h"
#include "planning/ScenMissionPlan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class ScenRouteFormationTest : public ::testing::Test
{
protected:
    // The lead moves east along row 10 from column 1.
    ScenTask* Lead(const RoutePoint& destination, std::int32_t formationType = 2)
    {
        ScenTask* lead = routes.AddTask(CellCentre(1, 10), TaskType::kMove, {destination});
        lead->SetFormationType(formationType);
        lead->PlanRoute();
        EXPECT_TRUE(lead->HasRoute());
        return lead;
    }

    ScenTask* Member(ScenTask* lead, const RoutePoint& start, const RoutePoint& location, std::int32_t role,
                     FPPolarCoord<std::int32_t> offset, std::int32_t formationType = 2)
    {
        ScenTask* member = routes.AddTask(start, TaskType::kMove, {location});
        auto* subGroup = routes.world.Add<ScenFormationSubGroup>();
        subGroup->SetRole(role);
        subGroup->SetOffset(offset);
        member->SetFormationSubGroup(subGroup);
        member->SetFormationType(formationType);
        auto* plan = routes.world.Add<ScenMissionPlan>();
        plan->SetBossTask(lead);
        member->SetMissionPlan(plan);
        return member;
    }

    static std::vector<std::string> Cells(const ScenTask& task)
    {
        return CellsOf(std::vector<RoutePoint>(task.GetRoutePoints().begin(), task.GetRoutePoints().end()));
    }
    static std::vector<std::int32_t> Leads(const ScenTask& task)
    {
        const auto& leads = task.GetRoute().GetLeadIndices();
        return std::vector<std::int32_t>(leads.begin(), leads.end());
    }

    TaskRouteWorld routes;
};

// Half a turn to the left of the lead's heading: two cells north of a lead heading east.
const FPPolarCoord<std::int32_t> kLeftOffset(FPPi / CPodFloat(2), 200);

TEST_F(ScenRouteFormationTest, AFlankGuardMovesBesideItsLeadByTheOffsetWithOneLeadIndexPerPoint)
{
    ScenTask* lead = Lead(CellCentre(8, 10));
    // Two cells north of its place beside the lead.
    ScenTask* member = Member(lead, CellCentre(1, 6), CellCentre(8, 8), ScenFormationSubGroup::kRoleLeftGuard,
                              kLeftOffset);
    member->PlanRoute();
    ASSERT_TRUE(member->HasRoute());
    EXPECT_EQ(member->GetRouteResultCode(), FPRouteOutput::kResultSuccess);
    // The approach ends beside the second offset point, which it stands for;
    // from there the member keeps two cells north of the lead's points.
    const std::vector<std::string> expected = {"1,6", "1,7", "1,8", "3,8", "4,8", "5,8", "6,8", "7,8", "8,8"};
    EXPECT_EQ(Cells(*member), expected);
    // The approach counts back from the join; none lies before the lead's first point.
    EXPECT_EQ(Leads(*member), (std::vector<std::int32_t>{0, 0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(member->GetRoute().GetRoute().GetFormationStartIndex(), 2);
    EXPECT_EQ(member->GetRoute().GetRoute().GetFormationEndIndex(), 8);
    EXPECT_GT(member->GetRoute().GetRoute().GetMoveLength(), 0);
}

TEST_F(ScenRouteFormationTest, AMemberStandingOnItsJoinPointStartsThere)
{
    ScenTask* lead = Lead(CellCentre(8, 10));
    ScenTask* member = Member(lead, CellCentre(2, 8), CellCentre(8, 8), ScenFormationSubGroup::kRoleLeftGuard,
                              kLeftOffset);
    member->PlanRoute();
    ASSERT_TRUE(member->HasRoute());
    const std::vector<std::string> expected = {"2,8", "3,8", "4,8", "5,8", "6,8", "7,8", "8,8"};
    EXPECT_EQ(Cells(*member), expected);
    EXPECT_EQ(Leads(*member), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ScenRouteFormationTest, AColumnMemberFollowsTheLeadsOwnPointsWithItsIndicesShifted)
{
    ScenTask* lead = Lead(CellCentre(8, 10), 1);
    // A main guard 200 m ahead in a road column runs two points ahead.
    ScenTask* member = Member(lead, CellCentre(3, 10), CellCentre(8, 10), ScenFormationSubGroup::kRoleMainGuard,
                              FPPolarCoord<std::int32_t>(CPodFloat(), 200), 1);
    EXPECT_EQ(GetFormationOffsetSteps(*member), -2);
    member->PlanRoute();
    ASSERT_TRUE(member->HasRoute());
    const std::vector<std::string> expected = {"3,10", "4,10", "5,10", "6,10", "7,10", "8,10"};
    EXPECT_EQ(Cells(*member), expected);
    EXPECT_EQ(Leads(*member), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(ScenRouteFormationTest, ALeadRouteOfTwoPointsLeavesTheMemberItsOwnRoute)
{
    ScenTask* lead = Lead(CellCentre(2, 10));
    ASSERT_EQ(lead->GetRoutePoints().size(), 2U);
    ScenTask* member = Member(lead, CellCentre(1, 8), CellCentre(6, 8), ScenFormationSubGroup::kRoleLeftGuard,
                              kLeftOffset);
    member->PlanRoute();
    ASSERT_TRUE(member->HasRoute());
    EXPECT_EQ(member->GetRoutePoints().front(), CellCentre(1, 8));
    EXPECT_EQ(member->GetRoutePoints().back(), CellCentre(6, 8));
    // One lead index per point, never before the lead's first.
    const std::vector<std::int32_t> leads = Leads(*member);
    ASSERT_EQ(leads.size(), member->GetRoutePoints().size());
    for (std::int32_t lead : leads)
        EXPECT_GE(lead, 0);
}

TEST_F(ScenRouteFormationTest, OffsetStepsByRoleAndBearing)
{
    ScenTask* lead = Lead(CellCentre(8, 10));
    struct Case
    {
        const char* name;
        CPodFloat bearing;
        std::int32_t distance;
        std::int32_t steps;
    } cases[] = {
        {"straight ahead", CPodFloat(), 240, -2},
        {"straight behind", CPodFloat(3.1415), 240, 2},
        {"to the left, ahead half", FPPi / CPodFloat(2), 360, -3},
        {"to the right, behind", CPodFloat(2.5), 500, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* member = Member(lead, CellCentre(1, 8), CellCentre(8, 8), ScenFormationSubGroup::kRoleLeftGuard,
                                  FPPolarCoord<std::int32_t>(c.bearing, c.distance));
        EXPECT_EQ(GetFormationOffsetSteps(*member), c.steps);
    }
}

TEST(FormationPathTest, NearestIndicesKeepTheirRangesAndBreaks)
{
    const RoutePath path = {CellCentre(0, 0), CellCentre(1, 0), CellCentre(2, 0), CellCentre(3, 0), CellCentre(4, 0)};
    EXPECT_EQ(FindNearestPathIndex(path, CellCentre(3, 1), 0, 4), 3);
    EXPECT_EQ(FindNearestPathIndex(path, CellCentre(3, 1), 0, 2), 2);
    EXPECT_EQ(FindNearestPathIndex(path, CellCentre(3, 1), 4, 4), 4);
    EXPECT_EQ(FindNearestPathIndexBeforeBreak(path, {1, 2}, CellCentre(4, 0), 0, 4), 1);
    EXPECT_EQ(FindNearestPathIndexBeforeBreak(path, {}, CellCentre(4, 0), 0, 4), 4);
}
} // namespace
