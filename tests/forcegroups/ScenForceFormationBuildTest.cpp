/*
 * Checks how a division's force group is laid out as a formation and how that layout is fitted to
 * the size its task asks for. The fixture supplies one world with fixed unit positions and a
 * factory for tasks. Some tests run Build from end to end, while others set up sub-groups or
 * sub-forces by hand and call ScaleToTask or MarkSubForces directly. Whether a task keeps a size
 * of its own depends on its mission plan, so the tests that scale to a wanted size attach a plan
 * first.
 */
#include "FormationTestWorld.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenFormationSlot.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forcegroups/ScenSubForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "foundation/FPMath.h"
#include "intel/FPRouteOutput.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
using Role = ScenFormationSubGroup::Role;
using Point = FPPoint<std::int32_t>;

// Google Test constructs a new fixture for each test, so changes to locations, facings or the
// start time end with the test that made them. Cases looped over inside one test share the same
// world, and each pass has to set again whatever an earlier one changed.
class ScenForceFormationBuildTest : public ::testing::Test
{
protected:
    ScenForceFormationBuildTest()
    {
        world.UseMap();
        // The types are stepped through as plain integers, so the range covers whatever values lie
        // between the two ends. One metre of frontage against two of depth per man keeps the two
        // measures from being mistaken for each other.
        for (std::int32_t type = kScenFormationRoadColumn; type <= kScenFormationAllRoundDefense; ++type)
            world.SetEffects(type, CPodFloat(1), CPodFloat(2));
        // Seen from the task point (5000, 5000), a larger y lies to the rear and a smaller x to
        // the left when bearing 0 is straight ahead. The 1st brigade is therefore 200 to the right
        // and 600 behind, and the 2nd mirrors it on the left.
        world.division->SetLocation(Point(5000, 5400));
        world.brigade1->SetLocation(Point(5200, 5600));
        world.brigade2->SetLocation(Point(4800, 5600));
        world.infantry->SetLocation(Point(5200, 5700));
        world.tanks->SetLocation(Point(5300, 5700));
        world.battery->SetLocation(Point(4800, 5800));
    }

    ScenTask* NewTask(std::int32_t type, std::int32_t formationType)
    {
        // The group is filled from the division's subordinates here, so a test that adds a unit
        // subordinates it before asking for the task.
        ScenTask* task = world.NewTask(world.division, type, formationType, true);
        task->SetLocation(Point(5000, 5000));
        task->SetFormationFlag(true);
        return task;
    }

    // A mission plan whose mission task asks for these sizes in the same
    // type and formation, so that the task keeps its own.
    void KeepOwnSizes(ScenTask* task, std::int32_t frontage, std::int32_t depth)
    {
        auto* mission = world.Add<ScenTask>();
        // Type and formation type are read from the task, so both must be set on it before this
        // helper runs.
        mission->SetType(task->GetType());
        mission->SetFormationType(task->GetFormationType());
        mission->SetFrontage(frontage);
        mission->SetDepth(depth);
        auto* plan = world.Add<ScenMissionPlan>();
        plan->SetMissionTask(mission);
        task->SetMissionPlan(plan);
        task->SetFrontage(frontage);
        task->SetDepth(depth);
    }

    FormationTestWorld world;
};

TEST_F(ScenForceFormationBuildTest, InSituGivesEachSubordinateAFillerOfNoSizeWhereItStands)
{
    // This second battery stands directly under the division, while world.battery stays under the
    // 2nd brigade and travels in that brigade's sub-group. Seven units thus give three sub-groups,
    // one for each direct subordinate.
    ScenRealForce* battery = world.NewUnit(world.builder.GetArtilleryBattery(), "Second Battery", 100);
    battery->SetLocation(Point(5000, 4700));
    ForceGroupTestWorld::Subordinate(world.division, battery);
    ScenTask* task = NewTask(TaskType::kDefend, kScenFormationInSitu);
    task->SetFacing(CPodFloat(1));
    ScenForceFormation* formation = world.NewFormation(task, kScenFormationInSitu);
    formation->Build(task);

    ASSERT_EQ(formation->GetSubGroupCount(), 3);
    // Gathering the heads in a set leaves the order of the sub-groups open, and comparing it with
    // three units shows that no unit heads two of them.
    std::set<const ScenRealForce*> heads;
    for (std::int32_t i = 0; i < 3; ++i) {
        const ScenFormationSubGroup* g = formation->GetSubGroup(i);
        const ScenRealForce* head = g->GetHead();
        heads.insert(head);
        EXPECT_EQ(g->GetRole(), head->IsHQ() ? Role::kRoleLineFiller : Role::kRoleSupportFiller);
        // The offset runs from the task point to the unit: the second battery at (5000, 4700)
        // gives (0, -300), straight ahead, and the 1st brigade gives (200, 600).
        const FPSize<std::int32_t> v = head->GetLocation() - task->GetLocation();
        EXPECT_EQ(g->GetDistance(), ScenForceFormation::ToPolar(v.cx, v.cy).distance);
        EXPECT_EQ(g->GetBearing(), ScenForceFormation::ToPolar(v.cx, v.cy).bearing);
        EXPECT_EQ(g->GetFrontage(), 0);
        EXPECT_EQ(g->GetDepth(), 0);
        EXPECT_EQ(g->GetFacing(), CPodFloat(1));
        EXPECT_EQ(g->GetFormation(), formation);
    }
    EXPECT_EQ(heads, (std::set<const ScenRealForce*>{world.brigade1, world.brigade2, battery}));
    // Two brigade HQs as line fillers and one battery as support filler, in whatever order they
    // come.
    EXPECT_EQ(formation->GetSubGroup(0)->GetRole() + formation->GetSubGroup(1)->GetRole() +
                  formation->GetSubGroup(2)->GetRole(),
              7 + 7 + 8);
    EXPECT_EQ(formation->GetFrontage(), 0);
    EXPECT_EQ(formation->GetDepth(), 0);
    EXPECT_EQ(formation->GetForwardExtent(), 0);
    EXPECT_EQ(formation->GetMarchOrderCount(), 0) << "units in place march nowhere";
}

// An In-Situ layout leaves each unit facing as it stands when the task's
// facing is the unit's to choose and the battle is under way; otherwise all
// face the task's way.
TEST_F(ScenForceFormationBuildTest, InSituKeepsTheUnitsOwnFacingsOnlyForAnAutomaticFacingOnceTheBattleRuns)
{
    struct Case
    {
        const char* name;
        bool automatic;
        bool started;
        bool ownFacings;
    };
    const Case cases[] = {
        {"automatic, under way", true, true, true},
        {"automatic, at the start", true, false, false},
        {"set by hand, under way", false, true, false},
    };
    // The values differ from each other and from the task's facing of 1, so a facing taken from
    // the wrong source shows up. They are set once and serve the three cases.
    world.brigade1->SetFacing(CPodFloat(2));
    world.brigade2->SetFacing(CPodFloat(3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Moving the start back ten minutes puts the battle under way without touching the current
        // time; moving it by zero makes the start and the present the same moment.
        world.scenario->SetStartTime(world.scenario->GetCurrentTime() - FPDuration::FromMinutes(c.started ? 10 : 0));
        ScenTask* task = NewTask(TaskType::kDefend, kScenFormationInSitu);
        task->SetFacingAuto(c.automatic);
        task->SetFacing(CPodFloat(1));
        ScenForceFormation* formation = world.NewFormation(task, kScenFormationInSitu);
        formation->Build(task);
        ASSERT_EQ(formation->GetSubGroupCount(), 2);
        for (std::int32_t i = 0; i < 2; ++i) {
            const ScenFormationSubGroup* g = formation->GetSubGroup(i);
            EXPECT_EQ(g->GetFacing(), c.ownFacings ? g->GetHead()->GetFacing() : CPodFloat(1))
                << g->GetHead()->GetName();
        }
    }
}

// A task its mission plan lists among its own tasks is sized afresh, even
// when it follows its mission task.
TEST_F(ScenForceFormationBuildTest, ATaskListedInItsMissionPlanDoesNotKeepItsOwnSize)
{
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed);
        ScenTask* task = NewTask(TaskType::kDefend, kScenFormationLine);
        KeepOwnSizes(task, 400, 300);
        task->SetTaskClass(TaskClass::kPlanTask);
        if (listed)
            task->GetMissionPlan()->AddPlanTask(task);
        // Confirms the premise of the case: the two passes differ in whether the plan lists the
        // task, not in the sizes it asks for.
        ASSERT_EQ(task->IsInPlanLists(), listed);
        ScenForceFormation* formation = world.NewFormation(task, kScenFormationLine);
        // The measured 800 is twice the 400 the task wants, so keeping its own size and dropping
        // it lead to different results.
        std::int32_t frontage = 800;
        std::int32_t depth = 300;
        std::int32_t extent = 150;
        formation->ScaleToTask(task, frontage, depth, extent);
        EXPECT_EQ(task->GetFrontage(), listed ? 0 : 400);
        EXPECT_EQ(task->GetDepth(), listed ? 0 : 300);
    }
}

TEST_F(ScenForceFormationBuildTest, ALineBuildFillsItsFlankGuardsSizesTheTaskAndOrdersTheMarch)
{
    ScenTask* task = NewTask(TaskType::kDefend, kScenFormationLine);
    ScenForceFormation* formation = world.NewFormation(task, kScenFormationLine);
    formation->Build(task);

    // Two subordinate HQs under an HQ: the brigade with Line units leads a
    // flank guard; the one without any cannot lead a guard that wants them
    // and fills the line instead; the guard left empty is dropped.
    ASSERT_EQ(formation->GetSubGroupCount(), 2);
    std::set<std::int32_t> roles;
    for (std::int32_t i = 0; i < 2; ++i) {
        const ScenFormationSubGroup* g = formation->GetSubGroup(i);
        ASSERT_NE(g->GetHead(), nullptr);
        if (g->GetHead() == world.brigade1) {
            // Either flank is accepted, because the test fixes which brigade leads a guard but not
            // the side it goes to.
            EXPECT_TRUE(g->GetRole() == Role::kRoleLeftGuard || g->GetRole() == Role::kRoleRightGuard);
            EXPECT_GT(g->GetFrontage(), 0);
            EXPECT_GT(g->GetDepth(), 0);
        } else {
            EXPECT_EQ(g->GetHead(), world.brigade2);
            EXPECT_EQ(g->GetRole(), Role::kRoleLineFiller);
        }
        roles.insert(g->GetRole());
    }
    EXPECT_EQ(roles.size(), 2U);
    EXPECT_GE(formation->GetFrontage(), 1);
    EXPECT_GE(formation->GetDepth(), 1);
    EXPECT_EQ(task->GetFrontage(), formation->GetFrontage()) << "a task without a size of its own takes the built one";
    EXPECT_EQ(task->GetDepth(), formation->GetDepth());
    EXPECT_GT(world.division->GetFrontage(), 0);
    // The division HQ, the two brigade HQs and the three units below them each have a place in the
    // march.
    EXPECT_EQ(formation->GetMarchOrderCount(), 6);
}

TEST_F(ScenForceFormationBuildTest, AMoveWhoseHeadStandsAtTheDestinationLosesItsRoute)
{
    ScenTask* task = NewTask(TaskType::kMove, kScenFormationRoadColumn);
    // The fixture puts the division 400 behind the task point, so it has to be moved onto it to
    // create the situation under test.
    world.division->SetLocation(task->GetLocation());
    FPRouteOutput route;
    // A route of several points that ends exactly on the task's location, so it is the head's
    // position and not a broken route that makes it go.
    route.GetPoints().assign({Point(4000, 5000), Point(4500, 5000), Point(5000, 5000)});
    task->SetRoute(route);
    ScenForceFormation* formation = world.NewFormation(task, kScenFormationRoadColumn);
    formation->Build(task);
    EXPECT_FALSE(task->HasRoute());
}

TEST_F(ScenForceFormationBuildTest, ALineTooWideIsSqueezedAcrossAndLosesItsFullFrontage)
{
    ScenTask* task = NewTask(TaskType::kDefend, kScenFormationLine);
    KeepOwnSizes(task, 400, 300);
    ScenForceFormation* formation = world.NewFormation(task, kScenFormationLine);
    ScenFormationSubGroup* left = world.NewSubGroup(formation, Role::kRoleLeftGuard, world.brigade1);
    ScenFormationSubGroup* right = world.NewSubGroup(formation, Role::kRoleRightGuard, world.brigade2);
    // Each guard is 200 wide and stands 300 from the centre, so the line reaches 300 + 100 to
    // either side, which is the 800 handed to ScaleToTask below.
    for (ScenFormationSubGroup* g : {left, right}) {
        g->SetFrontage(200);
        g->SetDepth(300);
        g->SetForwardExtent(150);
        g->SetFullFrontage(true);
    }
    left->SetOffset(ScenForceFormation::ToPolar(-300, 0));
    right->SetOffset(ScenForceFormation::ToPolar(300, 0));

    std::int32_t frontage = 800;
    std::int32_t depth = 300;
    std::int32_t extent = 150;
    formation->ScaleToTask(task, frontage, depth, extent);
    EXPECT_EQ(task->GetFrontage(), 400) << "the task follows its mission task and keeps its size";
    // The wanted 400 over the measured 800 gives 0.5 across. The wanted depth equals the measured
    // 300, so the depth scales stay at 1 and the depths below are unchanged.
    EXPECT_EQ(formation->GetFrontageScale(), CPodFloat(0.5));
    EXPECT_EQ(formation->GetDepthScale(), CPodFloat(1));
    EXPECT_EQ(formation->GetDepthScale2(), CPodFloat(1));
    for (ScenFormationSubGroup* g : {left, right}) {
        EXPECT_EQ(g->GetFrontage(), 100);
        // A sub-group squeezed from 200 to 100 no longer has its full width, so the flag set above
        // must be cleared.
        EXPECT_FALSE(g->GetFullFrontage());
        EXPECT_EQ(g->GetDepth(), 300);
    }
    EXPECT_EQ(left->GetDistance(), 150);
    EXPECT_EQ(right->GetDistance(), 150);
    EXPECT_GE(frontage, 400) << "measured again: 150 + 50 each side at the least";
}

TEST_F(ScenForceFormationBuildTest, ARoadColumnScalesOnlyItsOffsetDistances)
{
    ScenTask* task = NewTask(TaskType::kMove, kScenFormationRoadColumn);
    KeepOwnSizes(task, 20, 500);
    ScenForceFormation* formation = world.NewFormation(task, kScenFormationRoadColumn);
    ScenFormationSubGroup* advance = world.NewSubGroup(formation, Role::kRoleAdvanceGuard, world.brigade1);
    advance->SetOffset(FPPolarCoord<std::int32_t>(CPodFloat(0.3), 400));
    advance->SetFrontage(20);
    std::int32_t frontage = 20;
    // Frontage already matches the wanted 20, so depth alone calls for scaling: 500 over 1000
    // gives 0.5, which takes the guard's distance from 400 to 200.
    std::int32_t depth = 1000;
    std::int32_t extent = 500;
    formation->ScaleToTask(task, frontage, depth, extent);
    EXPECT_EQ(formation->GetDepthScale(), CPodFloat(0.5));
    EXPECT_EQ(advance->GetDistance(), 200);
    EXPECT_EQ(advance->GetBearing(), CPodFloat(0.3)) << "the bearing is kept as it was";
}

TEST_F(ScenForceFormationBuildTest, ATaskWithoutAMissionTaskDropsItsOwnSizesInsteadOfFailing)
{
    ScenTask* task = NewTask(TaskType::kDefend, kScenFormationLine);
    task->SetFrontage(400);
    task->SetDepth(300);
    ScenForceFormation* formation = world.NewFormation(task, kScenFormationLine);
    std::int32_t frontage = 800;
    std::int32_t depth = 300;
    std::int32_t extent = 150;
    formation->ScaleToTask(task, frontage, depth, extent);
    EXPECT_EQ(task->GetFrontage(), 0);
    EXPECT_EQ(task->GetDepth(), 0);
    // The formation has no sub-groups here, and its frontage, depth and extent must still come out
    // as at least 1.
    EXPECT_GE(frontage, 1);
    EXPECT_GE(depth, 1);
    EXPECT_GE(extent, 1);

    // A mission plan without its mission task is the same.
    task->SetMissionPlan(world.Add<ScenMissionPlan>());
    // The first call reset the frontage to 0, so it is set again to give the second call something
    // to drop.
    task->SetFrontage(400);
    formation->ScaleToTask(task, frontage, depth, extent);
    EXPECT_EQ(task->GetFrontage(), 0);
}

TEST_F(ScenForceFormationBuildTest, DugInSubForcesHoldTheirPositionUnlessTheTaskMovesThem)
{
    struct Case
    {
        std::int32_t taskType;
        bool unitFlag;
        std::int32_t deployment;
        // What MarkSubForces is expected to record for both brigades' sub-forces.
        bool holds;
    };
    // The first two rows hold. The others each change one thing from a dug-in defence: the
    // deployment, the task type or the flag on the division.
    const std::vector<Case> cases = {
        {TaskType::kDefend, false, kScenDeploymentDugIn, true},
        {TaskType::kHold, false, kScenDeploymentDugIn, true},
        {TaskType::kDefend, false, kScenDeploymentDeployed, false},
        {TaskType::kMove, false, kScenDeploymentDugIn, false},
        {TaskType::kAssault, false, kScenDeploymentDugIn, false},
        {TaskType::kReorg, false, kScenDeploymentDugIn, false},
        {TaskType::kDefend, true, kScenDeploymentDugIn, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.taskType << ", flag " << c.unitFlag);
        // The units inside a brigade share its deployment, so a sub-force is not partly dug in.
        // The division HQ is left out, as it belongs to neither sub-force.
        for (ScenRealForce* unit : {world.brigade1, world.brigade2, world.infantry, world.tanks, world.battery})
            unit->SetDeployment(c.deployment);
        world.division->SetPlayerOrdersFlag(c.unitFlag);
        ScenTask* task = NewTask(c.taskType, kScenFormationLine);
        ScenForceFormation* formation = world.NewFormation(task, kScenFormationLine);
        std::vector<CPodPtr<ScenSubForceGroup>> subForces;
        // Splitting the division's group yields one sub-force for each brigade with its units, and
        // these are marked directly without a full Build.
        SplitIntoSubForces(*task->GetForceGroup(), subForces);
        ASSERT_EQ(subForces.size(), 2u);
        formation->MarkSubForces(subForces, task);
        for (const CPodPtr<ScenSubForceGroup>& subForce : subForces)
            EXPECT_EQ(subForce->GetHoldsPosition() != 0, c.holds);
    }
    // The last case leaves the flag set on the division, so it is put back here.
    world.division->SetPlayerOrdersFlag(false);
}
} // namespace
